// pack_pictures [--check] PATH...: stores the PNG files given, and those in the folders
// given, unfiltered for a cheap decode (tools/png_repack.h); with --check only tells
// which are not. Exit status: 0 all done (or all stored so), 1 otherwise, 2 usage.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tools/png_repack.h"

int main(int argc, char** argv) {
    bool check = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
                if (entry.path().extension() == ".png") files.push_back(entry.path().string());
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        std::cerr << "usage: pack_pictures [--check] FILE_OR_FOLDER...\n";
        return 2;
    }
    int failed = 0;
    for (const std::string& file : files) {
        const auto problem = tools::WhyNotUnfiltered(file);
        if (!problem) continue;
        std::string error;
        if (check) {
            std::cerr << file << ": " << *problem << "\n";
            ++failed;
        } else if (!tools::RepackUnfiltered(file, error)) {
            std::cerr << file << ": not repacked: " << error << "\n";
            ++failed;
        } else {
            std::cout << file << ": repacked\n";
        }
    }
    return failed ? 1 : 0;
}
