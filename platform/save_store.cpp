/*
 * Stores each record as a JSON file and replaces it in one step. A write turns the value into
 * text, fills and flushes a temporary file in the record's own folder, renames it over the record
 * and then syncs the folder, and that order keeps the old record whole until the new one is
 * complete. A read collects the whole file, tries again after errors that may pass, and only then
 * parses. Calls that take a key check it first and clear old temporary files before touching the
 * record. The chosen folder and the mark of the cleaned one are shared state behind one mutex.
 */
#include "platform/save_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/errno_text.h"
#include "platform/log.h"
#include "platform/save_sync.h"

namespace plat {
namespace {
namespace fs = std::filesystem;
using Kind = SaveStoreError::Kind;

// Guards the two paths below. It is not recursive and Folder() takes it, so neither Folder() nor
// PathOf() may be called while it is held.
std::mutex g_folderMutex;
// Empty means that Folder() works the default out from the environment on each call.
std::optional<fs::path> g_folder;
std::optional<fs::path> g_cleanedFolder;  // where this run has removed the leftovers

// With `on` set, FileCall adds each name to `made` and compares the new length with `failing`.
// Counting therefore starts at 1, and a `failing` of 0 matches no call.
struct FileCallSeam {
    bool on = false;
    int failing = 0;
    int error = 0;
    bool lasting = false;
    std::string failedName;  // the call that failed, once it has
    std::vector<std::string> made;
};
FileCallSeam g_seam;

// Every file call of the store goes through here. Under the test seam it is
// named, and the chosen one fails (-1 or a null pointer, with errno set) instead.
template <class Call>
std::invoke_result_t<Call> FileCall(const char* name, Call call) {
    // The name goes in before the comparison, so with `failing` at 3 the third call is recorded
    // and then fails without being made.
    if (g_seam.on) {
        g_seam.made.emplace_back(name);
        const bool chosen = static_cast<int>(g_seam.made.size()) == g_seam.failing;
        if (chosen) g_seam.failedName = name;
        // failedName stays empty until the chosen call is reached, so `lasting` affects only later
        // calls of that same name.
        if (chosen || (g_seam.lasting && g_seam.failedName == name)) {
            errno = g_seam.error;
            // Calls such as opendir report failure with a null pointer, the others with -1; the
            // callers' normal error checks thus work unchanged.
            if constexpr (std::is_pointer_v<std::invoke_result_t<Call>>)
                return nullptr;
            else
                return -1;
        }
    }
    return call();
}

bool IsKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

bool IsAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// With no slash allowed, a key always names a file directly in the save folder. The leading dot is
// kept for temporary files, so a record's file name cannot pass for a leftover. "a.b" is valid;
// "", ".a" and "a/b" are not.
bool IsValidKey(const std::string& key) {
    bool valid = !key.empty() && key.front() != '.';
    for (char c : key) valid = valid && IsKeyChar(c);
    return valid;
}

// The temporary files of a key are ".<key>.json." and six letters or digits (mkstemp's).
std::string TempPrefix(const std::string& key) {
    return "." + key + ".json.";
}

// Positions are counted from the end, because the key itself may contain dots. ".save.json.Ab12Cd"
// has 17 characters: keyEnd is 17 - 6 - 6 = 5, ".json." stands at 5, and the key is the 4
// characters from 1, "save".
bool IsLeftover(const std::string& name) {
    static const std::string middle = ".json.";
    constexpr std::size_t letters = 6;
    // Shorter names would make the unsigned subtraction below wrap around. A name of exactly 13
    // characters passes here but has an empty key, which IsValidKey turns down at the end.
    if (name.size() < 1 + middle.size() + letters || name.front() != '.') return false;
    const std::size_t keyEnd = name.size() - letters - middle.size();
    if (name.compare(keyEnd, middle.size(), middle) != 0) return false;
    for (std::size_t i = name.size() - letters; i < name.size(); ++i)
        if (!IsAlnum(name[i])) return false;
    return IsValidKey(name.substr(1, keyEnd - 1));
}

// A run's first call in a folder removes what interrupted writes of every key
// left there; one that cannot be removed stays for the next start.
void RemoveLeftoversOnce(const fs::path& folder) {
    {
        std::lock_guard lock(g_folderMutex);
        if (g_cleanedFolder == folder) return;
        // Marked before the listing, so a folder that cannot be opened counts as cleaned too and
        // is not tried on every call. SetFolder clears the mark.
        g_cleanedFolder = folder;
    }
    DIR* listing = FileCall("list folder", [&] { return ::opendir(folder.c_str()); });
    if (!listing) return;  // no folder yet, or none to be had now
    // The names are gathered first and the files removed after closedir, so the folder does not
    // change while readdir walks through it.
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(listing))
        if (IsLeftover(entry->d_name)) leftovers.emplace_back(entry->d_name);
    ::closedir(listing);
    int removed = 0;
    for (const std::string& name : leftovers) {
        const fs::path leftover = folder / name;
        if (FileCall("remove leftover", [&] { return ::unlink(leftover.c_str()); }) == 0) ++removed;
    }
    if (removed > 0)
        Log::Info("save store: removed " + std::to_string(removed) + " temporary " +
                  (removed == 1 ? "file" : "files") + " of interrupted writes from " +
                  folder.string());
}

// Closes the descriptor and removes the temporary file unless the write went through.
class TempFile {
  public:
    // The temporary file is made in the record's folder so that the later rename stays within one
    // file system. mkstemp writes the six letters over the X's, hence the writable buffer ending
    // in a null. If it fails, the constructor throws and the destructor does not run, with no file
    // to remove.
    explicit TempFile(const fs::path& folder, const std::string& key) {
        const std::string pattern = (folder / (TempPrefix(key) + "XXXXXX")).string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        fd_ = FileCall("create temporary", [&] { return ::mkstemp(buffer.data()); });
        if (fd_ < 0) Fail("cannot create a temporary file in " + folder.string());
        path_ = buffer.data();
    }
    // After a completed write fd_ is -1 and committed_ is true, so nothing happens here. When
    // WriteAll or RenameTo throws, this removes the partial file during unwinding.
    ~TempFile() {
        if (fd_ >= 0) FileCall("close temporary", [&] { return ::close(fd_); });
        // One left behind goes at the next start.
        if (!committed_) FileCall("remove temporary", [&] { return ::unlink(path_.c_str()); });
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void WriteAll(const std::string& text) {
        std::size_t done = 0;
        // write may take fewer bytes than asked. If 4096 of 10000 go through, the next round
        // starts at offset 4096 with 5904 left.
        while (done < text.size()) {
            const ssize_t n = FileCall("write temporary", [&] {
                return ::write(fd_, text.data() + done, text.size() - done);
            });
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) Fail("cannot write " + path_.string());
            done += static_cast<std::size_t>(n);
        }
        // The data must reach the disk before the rename; otherwise a power loss could leave the
        // record's name on a file with missing content.
        if (FileCall("fsync temporary", [&] { return ::fsync(fd_); }) != 0)
            Fail("cannot flush " + path_.string() + " to disk");
        const int fd = fd_;
        // Cleared before the close, so that the destructor does not close the same number again
        // when this close reports an error.
        fd_ = -1;
        if (FileCall("close temporary", [&] { return ::close(fd); }) != 0)
            Fail("cannot close " + path_.string());
    }

    // Call it after WriteAll, which has flushed and closed the file. rename replaces an existing
    // target in one step; if it fails, the old record stays and the destructor removes the
    // temporary file.
    void RenameTo(const fs::path& target) {
        if (FileCall("rename temporary", [&] { return ::rename(path_.c_str(), target.c_str()); }) !=
            0)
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
// Returns why that could not be made sure of.
std::optional<std::string> SyncFolder(const fs::path& folder) {
    // Runs after every completed rename, whatever the folder sync below gives.
    PersistSaveFiles();
    const int fd = FileCall(
        "open folder", [&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    // errno is copied here because the close that follows may overwrite it; 0 stands for success.
    const int error =
        fd < 0 ? errno : (FileCall("fsync folder", [&] { return ::fsync(fd); }) == 0 ? 0 : errno);
    if (fd >= 0) FileCall("close folder", [&] { return ::close(fd); });
    // EINVAL: a file system that has nothing to sync for folders.
    if (error == 0 || error == EINVAL) return std::nullopt;
    return "cannot sync the folder " + folder.string() + ": " + ErrnoText(error);
}

[[noreturn]] void FailRead(Kind kind, const std::string& what, int error) {
    throw SaveStoreError(kind, "save store: " + what + ": " + ErrnoText(error));
}

// Carries the errno value along with the text, since ReadText decides by it whether to retry,
// after other calls may have changed errno.
struct ReadFailure {
    int error;
    std::string what;
};

// The whole file into text, or why not.
std::optional<ReadFailure> ReadWholeFile(const fs::path& path, std::string& text) {
    // ReadText passes the same string on each try, so bytes from a try that failed halfway must go
    // first.
    text.clear();
    const int fd =
        FileCall("open record", [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0) return ReadFailure{errno, "cannot open " + path.string()};
    char chunk[4096];
    for (;;) {
        // A read of 0 bytes marks the end. A file of 5000 bytes usually takes three rounds: 4096,
        // 904 and 0.
        const ssize_t n = FileCall("read record", [&] { return ::read(fd, chunk, sizeof chunk); });
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            FileCall("close record", [&] { return ::close(fd); });
            return ReadFailure{error, "cannot read " + path.string()};
        }
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    // Everything is read: a failing close changes nothing of it.
    FileCall("close record", [&] { return ::close(fd); });
    return std::nullopt;
}

// Failures that a moment later may be gone: a flaky device, descriptors or memory in short supply.
bool MayPass(int error) {
    // Errors not listed here, such as a denied permission, end the read on the first try.
    return error == EIO || error == EMFILE || error == ENFILE || error == ENOMEM ||
           error == EAGAIN || error == EBUSY || error == EINTR;
}

// 10, 40, then 160 ms: a run gives up on a record after a fifth of a second.
void PauseBeforeRetry(int retry) {
    if (g_seam.on) {
        g_seam.made.emplace_back("pause before retry");
        return;
    }
    // The shift multiplies the wait by 4 each time: retry 3 gives 1 << 4 = 16, so 160 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(10) * (1 << (2 * (retry - 1))));
}
}  // namespace

// A folder set by SetFolder wins, then XDG_DATA_HOME, then HOME. A variable that is set but empty
// counts as not set.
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
    // Makes the next call sweep for leftovers again, even if the folder is the same as before.
    g_cleanedFolder.reset();
}

fs::path SaveStore::PathOf(const std::string& key) {
    if (!IsValidKey(key)) throw std::invalid_argument("save store: invalid key '" + key + "'");
    return Folder() / (key + ".json");
}

SaveStore::Written SaveStore::WriteJson(const std::string& key, const nlohmann::json& value) {
    const fs::path target = PathOf(key);
    const fs::path folder = target.parent_path();
    std::string text;
    // The text is complete before any file is touched, so a value that cannot be dumped leaves the
    // folder as it was.
    try {
        text = value.dump(2) + "\n";
    } catch (const nlohmann::json::exception& e) {  // text that is not UTF-8
        throw SaveStoreError(Kind::WriteFailed, "save store: cannot write " + target.string() +
                                                    " as JSON: " + e.what());
    }
    RemoveLeftoversOnce(folder);
    std::error_code ec;
    // create_directories returns false for a folder that already exists, so only ec tells a
    // failure. Under the test seam the lambda does not run and ec stays clear, which is why the
    // message falls back to errno.
    if (FileCall("create folder", [&] {
            fs::create_directories(folder, ec);
            return ec ? -1 : 0;
        }) != 0)
        throw SaveStoreError(Kind::WriteFailed, "save store: cannot create " + folder.string() +
                                                    ": " + (ec ? ec.message() : ErrnoText(errno)));
    TempFile temp(folder, key);
    temp.WriteAll(text);
    temp.RenameTo(target);
    // The new record is already in place here, so a failed folder sync is returned to the caller
    // and not thrown.
    return Written{SyncFolder(folder)};
}

std::string SaveStore::ReadText(const std::string& key) {
    const fs::path path = PathOf(key);
    RemoveLeftoversOnce(path.parent_path());
    std::string text;
    for (int tried = 1;; ++tried) {
        const std::optional<ReadFailure> failure = ReadWholeFile(path, text);
        if (!failure) break;
        // A missing file is an ordinary answer with a Kind of its own and is not retried.
        if (failure->error == ENOENT)
            throw SaveStoreError(Kind::Missing, "save store: nothing stored under '" + key +
                                                    "' (no file " + path.string() + ")");
        if (!MayPass(failure->error)) FailRead(Kind::Inaccessible, failure->what, failure->error);
        // Checked before the pause: with READ_TRIES at 4 there are three pauses, and the fourth
        // failure throws at once.
        if (tried == READ_TRIES)
            FailRead(Kind::Inaccessible,
                     failure->what + " (tried " + std::to_string(tried) + " times)",
                     failure->error);
        PauseBeforeRetry(tried);
    }
    return text;
}

// Any valid JSON value is returned, not only an object. An empty file is a parse error and so
// Unreadable, not Missing.
nlohmann::json SaveStore::ReadJson(const std::string& key) {
    const std::string text = ReadText(key);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // also numbers too large for a double
        throw SaveStoreError(Kind::Unreadable, "save store: " + PathOf(key).string() +
                                                   " is not valid JSON: " + e.what());
    }
}

std::optional<fs::path> SaveStore::KeepAside(const std::string& key) {
    const fs::path path = PathOf(key);
    RemoveLeftoversOnce(path.parent_path());
    struct stat info {};
    // lstat looks at the name itself, so a symbolic link counts as stored even when its target is
    // gone.
    if (FileCall("look up record", [&] { return ::lstat(path.c_str(), &info); }) != 0) {
        if (errno == ENOENT) return std::nullopt;
        throw SaveStoreError(Kind::WriteFailed, "save store: cannot look up " + path.string() +
                                                    ": " + ErrnoText(errno));
    }
    // Takes the first free number: with "save.unreadable-1.json" present, the file goes to
    // "save.unreadable-2.json". The part before ".json" is itself a valid key, so the moved file
    // can still be read through the store.
    for (std::uint64_t n = 1;; ++n) {
        const fs::path aside =
            path.parent_path() / (key + ".unreadable-" + std::to_string(n) + ".json");
        // rename would silently replace a file already at that name, so the name has to be found
        // free first.
        if (FileCall("look up aside name", [&] { return ::lstat(aside.c_str(), &info); }) == 0)
            continue;
        if (errno != ENOENT)
            throw SaveStoreError(Kind::WriteFailed, "save store: cannot look up " + aside.string() +
                                                        ": " + ErrnoText(errno));
        if (FileCall("rename aside", [&] { return ::rename(path.c_str(), aside.c_str()); }) != 0)
            throw SaveStoreError(Kind::WriteFailed, "save store: cannot move " + path.string() +
                                                        " aside: " + ErrnoText(errno));
        return aside;
    }
}

void SaveStore::FailFileCallForTest(int failing, int error, bool lasting) {
    // Replaces the whole state, so the count and the recorded names start afresh.
    g_seam = FileCallSeam{true, failing, error, lasting, {}, {}};
}

std::vector<std::string> SaveStore::EndFileCallTest() {
    // The names are moved out before the reset, which also lets file calls go through normally
    // again.
    std::vector<std::string> made = std::move(g_seam.made);
    g_seam = FileCallSeam{};
    return made;
}

}  // namespace plat
