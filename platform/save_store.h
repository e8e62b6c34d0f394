#pragma once
// Key-value save store: each key is one JSON file "<key>.json" in the save
// folder. A write goes to a temporary file beside it and is renamed over the
// old one, so a crash or a full disk mid-write leaves the previous file whole.
// The first call of a run that touches a folder first removes the temporary
// files that interrupted writes of any key left there (".<key>.json.XXXXXX");
// every write is made within one call, so none of this run can be under way
// then. Main thread only.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/reflect.h"

namespace plat {

class SaveStoreError : public std::runtime_error {
  public:
    enum class Kind {
        Missing,       // nothing stored under the key
        Unreadable,    // a stored file was read but is no record: not JSON, not an object, a field
                       // of the wrong kind
        Inaccessible,  // a stored file is there but cannot be opened or read now (I/O error, no
                       // descriptors left, ...): it may well be whole
        WriteFailed    // the old file, if any, is left as it was
    };
    SaveStoreError(Kind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

class SaveStore {
  public:
    // A write that went through: the new file is in place. notDurable says why
    // it may not survive a power loss yet (the folder could not be synced).
    struct Written {
        std::optional<std::string> notDurable;
    };

    // Until set: $XDG_DATA_HOME/spotdiff, else $HOME/.local/share/spotdiff.
    // Throws std::runtime_error when neither variable is set.
    static std::filesystem::path Folder();
    // An empty path goes back to the default. The folder's next use is a run's first.
    static void SetFolder(const std::filesystem::path& folder);

    // Keys are letters, digits, '_', '-' and '.', not starting with '.'.
    // Throws std::invalid_argument for any other key.
    static std::filesystem::path PathOf(const std::string& key);

    // Replaces the whole stored object. Throws SaveStoreError (WriteFailed) with the reason.
    template <Reflected T>
    static Written Write(const std::string& key, const T& object) {
        return WriteJson(key, ToJson(object));
    }

    // Sets the fields of object from the stored one, in table order: keys that
    // name no field are skipped, a field without a key keeps its value, and a
    // text field stored as null (another writer's unset text) reads as empty. Throws
    // SaveStoreError (Missing, Inaccessible or Unreadable); fields set before a
    // field of the wrong kind stay set.
    template <Reflected T>
    static void ReadInto(const std::string& key, T& object) {
        nlohmann::json stored = ReadJson(key);
        if (stored.is_object()) {
            for (const Member<T>& field : FieldsOf<T>().fields) {
                const auto found = stored.find(field.name);
                if (found != stored.end() && found->is_null() &&
                    field.type == std::type_index(typeid(std::string)))
                    *found = "";
            }
        }
        try {
            FromJson(stored, object, MissingField::KeepValue, UnknownKey::Ignore);
        } catch (const std::exception& e) {
            throw SaveStoreError(SaveStoreError::Kind::Unreadable,
                                 "save store: record " + PathOf(key).string() + ": " + e.what());
        }
    }
    // The stored object read onto a fresh T the same way.
    template <Reflected T>
    static T Read(const std::string& key) {
        T object;
        ReadInto(key, object);
        return object;
    }

    // Throws SaveStoreError (WriteFailed) for a value that cannot be written as JSON.
    static Written WriteJson(const std::string& key, const nlohmann::json& value);
    static nlohmann::json ReadJson(const std::string& key);
    // The stored file as it is, for a record that reads a damaged file as far as it
    // goes. Throws SaveStoreError (Missing or Inaccessible). Every read comes here:
    // a file that cannot be opened or read for a reason that may pass (an I/O
    // error, no descriptors left, ...) is tried READ_TRIES times in all, with a
    // short pause before each retry, before it is Inaccessible.
    static std::string ReadText(const std::string& key);
    static constexpr int READ_TRIES = 4;

    // Moves the file of the key to a free name beside it ("save.json" to
    // "save.unreadable-1.json", ...; the count has no end) and returns where it
    // went; nothing when no file is stored. Throws SaveStoreError (WriteFailed)
    // when it cannot be moved.
    static std::optional<std::filesystem::path> KeepAside(const std::string& key);

    // Test seam: from this call on the store's file calls are named and
    // counted from 1, and call number `failing` (0: none) fails with errno
    // `error` instead of being made; when `lasting`, every later call of the
    // same name fails too. The pauses before a retry are counted as calls
    // ("pause before retry") and never waited out under the seam.
    static void FailFileCallForTest(int failing, int error, bool lasting = false);
    // Ends the seam and returns the names of the calls made under it, in order.
    static std::vector<std::string> EndFileCallTest();
};

}  // namespace plat
