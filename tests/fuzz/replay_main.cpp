// Replays seed files through a fuzz target without libFuzzer: the normal test
// run does this for every corpus. Arguments: files or folders of files.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Defined by the fuzz target this main is linked with.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
int Replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    // The iterators bypass the stream's state, so this catches a file that failed to open.
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    // Printed before the run, so if the target aborts, the last line names the seed.
    std::fprintf(stderr, "replay %s (%zu bytes)\n", file.c_str(), bytes.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    int failures = 0;
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        // A missing path also goes to Replay, which reports it as unreadable.
        if (!std::filesystem::is_directory(path)) {
            failures += Replay(path);
            ++replayed;
            continue;
        }
        std::vector<std::filesystem::path> files;
        // Subfolders are not entered.
        for (const auto& entry : std::filesystem::directory_iterator(path))
            if (entry.is_regular_file()) files.push_back(entry.path());
        // Directory order is unspecified; sorting keeps runs repeatable.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            failures += Replay(file);
            ++replayed;
        }
    }
    // An empty folder must fail the run, not pass with nothing tested.
    if (replayed == 0) {
        std::fprintf(stderr, "no seed files given\n");
        return 1;
    }
    std::fprintf(stderr, "%d seeds replayed\n", replayed);
    return failures == 0 ? 0 : 1;
}
