#pragma once
// Key-value save store: each key is one JSON file "<key>.json" in the save
// folder. A write goes to a temporary file beside it and is renamed over the
// old one, so a crash or a full disk mid-write leaves the previous file whole.
// Main thread only.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/reflect.h"

namespace plat {

class SaveStoreError : public std::runtime_error {
  public:
    enum class Kind {
        Missing,     // nothing stored under the key
        Unreadable,  // a stored file that cannot be read, is not JSON or lacks a field
        WriteFailed  // the old file, if any, is left as it was
    };
    SaveStoreError(Kind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

class SaveStore {
  public:
    // Until set: $XDG_DATA_HOME/spotdiff, else $HOME/.local/share/spotdiff.
    // Throws std::runtime_error when neither variable is set.
    static std::filesystem::path Folder();
    // An empty path goes back to the default.
    static void SetFolder(const std::filesystem::path& folder);

    // Keys are letters, digits, '_', '-' and '.', not starting with '.'.
    // Throws std::invalid_argument for any other key.
    static std::filesystem::path PathOf(const std::string& key);

    // Replaces the whole stored object. Throws SaveStoreError (WriteFailed) with the reason.
    template <Reflected T>
    static void Write(const std::string& key, const T& object) {
        WriteJson(key, ToJson(object));
    }

    // Every field of T must be stored. Throws SaveStoreError (Missing or Unreadable).
    template <Reflected T>
    static T Read(const std::string& key) {
        const nlohmann::json stored = ReadJson(key);
        T object;
        try {
            FromJson(stored, object, MissingField::Fail);
        } catch (const std::exception& e) {
            throw SaveStoreError(SaveStoreError::Kind::Unreadable,
                                 "save store: record " + PathOf(key).string() + ": " + e.what());
        }
        return object;
    }

    static void WriteJson(const std::string& key, const nlohmann::json& value);
    static nlohmann::json ReadJson(const std::string& key);

    // Moves the file of the key to a free name beside it ("save.json" to
    // "save.unreadable-1.json", ...) and returns where it went; nothing when no
    // file is stored. Throws SaveStoreError (WriteFailed) when it cannot be moved.
    static std::optional<std::filesystem::path> KeepAside(const std::string& key);
};

}  // namespace plat
