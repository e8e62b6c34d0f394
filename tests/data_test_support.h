#pragma once
// Small fixtures shared by the persistence and clock tests.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/save_store.h"
#include "temp_folder.h"

namespace testsupport {

// Sets (or, with nullptr, removes) an environment variable for a scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

// The device's time zone for a scope: "CST-8" is UTC+8, "UTC0" is UTC.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) : tz_("TZ", zone) { ::tzset(); }
    ~ScopedTimeZone() { ::tzset(); }

  private:
    ScopedEnv tz_;
};

// A fresh folder for the save store, removed afterwards; then the store is
// back on its default folder.
class TempSaveFolder {
  public:
    TempSaveFolder() { plat::SaveStore::SetFolder(folder_.path()); }
    ~TempSaveFolder() { plat::SaveStore::SetFolder({}); }
    TempSaveFolder(const TempSaveFolder&) = delete;
    TempSaveFolder& operator=(const TempSaveFolder&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }

  private:
    TempFolder folder_;
};

// The save store's file calls that `action` makes, by name, in order.
template <class Action>
std::vector<std::string> FileCallsOf(Action action) {
    plat::SaveStore::FailFileCallForTest(0, 0);
    action();
    return plat::SaveStore::EndFileCallTest();
}

// Runs `action` with the store's file call number `call` (from 1) failing with
// `error`; returns the calls made, by name.
template <class Action>
std::vector<std::string> WithFailingFileCall(int call, int error, Action action) {
    plat::SaveStore::FailFileCallForTest(call, error);
    action();
    return plat::SaveStore::EndFileCallTest();
}

// The same with every later call of that name failing too: a failure that does not pass.
template <class Action>
std::vector<std::string> WithLastingFailure(int call, int error, Action action) {
    plat::SaveStore::FailFileCallForTest(call, error, true);
    action();
    return plat::SaveStore::EndFileCallTest();
}

inline int CountOf(const std::vector<std::string>& calls, const std::string& name) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

// The number (from 1) of the first call of that name, 0 when there is none.
inline int FileCallNumber(const std::vector<std::string>& calls, const std::string& name) {
    const auto at = std::find(calls.begin(), calls.end(), name);
    return at == calls.end() ? 0 : static_cast<int>(at - calls.begin()) + 1;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace testsupport
