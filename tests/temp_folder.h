#pragma once
// A fresh folder of a test's own under the system's temp folder, removed afterwards.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace testsupport {

class TempFolder {
  public:
    TempFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("spotdiff-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string root() const { return path_.string(); }
    std::string File(const std::string& relative) const { return (path_ / relative).string(); }
    // Writes `text` to a file below the folder, making its folders; returns the file's path.
    std::string Write(const std::string& relative, const std::string& text) const {
        const auto file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }

  private:
    std::filesystem::path path_;
};

}  // namespace testsupport
