#include "platform/save_store.h"

#include <fcntl.h>
#include <unistd.h>
#include "platform/errno_text.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

namespace plat {
namespace {
namespace fs = std::filesystem;
using Kind = SaveStoreError::Kind;

std::mutex g_folderMutex;
std::optional<fs::path> g_folder;

bool IsKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// Closes the descriptor and removes the temporary file unless the write went through.
class TempFile {
  public:
    explicit TempFile(const fs::path& folder, const std::string& key) {
        std::string pattern = (folder / ("." + key + ".json.XXXXXX")).string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        fd_ = ::mkstemp(buffer.data());
        if (fd_ < 0) Fail("cannot create a temporary file in " + folder.string());
        path_ = buffer.data();
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void WriteAll(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) Fail("cannot write " + path_.string());
            done += static_cast<std::size_t>(n);
        }
        if (::fsync(fd_) != 0) Fail("cannot flush " + path_.string() + " to disk");
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) Fail("cannot close " + path_.string());
    }

    void RenameTo(const fs::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0)
            Fail("cannot replace " + target.string() + " with " + path_.string());
        committed_ = true;
    }

  private:
    [[noreturn]] static void Fail(const std::string& what) {
        throw SaveStoreError(Kind::WriteFailed, "save store: " + what + ": " + ErrnoText(errno));
    }

    int fd_ = -1;
    fs::path path_;
    bool committed_ = false;
};

// The rename is only durable once the folder's own entry list is on disk.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = fd < 0 ? errno : (::fsync(fd) == 0 ? 0 : errno);
    if (fd >= 0) ::close(fd);
    if (error != 0 && error != EINVAL)
        throw SaveStoreError(Kind::WriteFailed,
                             "save store: wrote into " + folder.string() +
                                 " but cannot sync the folder: " + ErrnoText(error));
}
}  // namespace

fs::path SaveStore::Folder() {
    std::lock_guard lock(g_folderMutex);
    if (g_folder) return *g_folder;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return fs::path(data) / "spotdiff";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "spotdiff";
    throw std::runtime_error("save store: no save folder: XDG_DATA_HOME and HOME are not set");
}

void SaveStore::SetFolder(const fs::path& folder) {
    std::lock_guard lock(g_folderMutex);
    g_folder = folder.empty() ? std::nullopt : std::optional(folder);
}

fs::path SaveStore::PathOf(const std::string& key) {
    bool valid = !key.empty() && key.front() != '.';
    for (char c : key) valid = valid && IsKeyChar(c);
    if (!valid) throw std::invalid_argument("save store: invalid key '" + key + "'");
    return Folder() / (key + ".json");
}

void SaveStore::WriteJson(const std::string& key, const nlohmann::json& value) {
    const fs::path target = PathOf(key);
    const fs::path folder = target.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        throw SaveStoreError(Kind::WriteFailed,
                             "save store: cannot create " + folder.string() + ": " + ec.message());
    TempFile temp(folder, key);
    temp.WriteAll(value.dump(2) + "\n");
    temp.RenameTo(target);
    SyncFolder(folder);
}

nlohmann::json SaveStore::ReadJson(const std::string& key) {
    const fs::path path = PathOf(key);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            throw SaveStoreError(Kind::Missing, "save store: nothing stored under '" + key +
                                                    "' (no file " + path.string() + ")");
        throw SaveStoreError(Kind::Unreadable,
                             "save store: cannot open " + path.string() + ": " + ErrnoText(error));
    }
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw SaveStoreError(Kind::Unreadable, "save store: cannot read " + path.string() +
                                                       ": " + ErrnoText(error));
        }
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw SaveStoreError(Kind::Unreadable,
                             "save store: " + path.string() + " is not valid JSON: " + e.what());
    }
}

std::optional<fs::path> SaveStore::KeepAside(const std::string& key) {
    const fs::path path = PathOf(key);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return std::nullopt;
    for (int n = 1; n <= 1000; ++n) {
        const fs::path aside =
            path.parent_path() / (key + ".unreadable-" + std::to_string(n) + ".json");
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        if (::rename(path.c_str(), aside.c_str()) != 0)
            throw SaveStoreError(Kind::WriteFailed, "save store: cannot move " + path.string() +
                                                        " aside: " + ErrnoText(errno));
        return aside;
    }
    throw SaveStoreError(Kind::WriteFailed,
                         "save store: no free name beside " + path.string() + " to keep it");
}

}  // namespace plat
