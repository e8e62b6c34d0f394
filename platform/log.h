#pragma once
// The platform log: information, error and debug lines to stderr, plus sinks
// that tests (and the app's QA scripts) can read.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

enum class LogLevel { Debug, Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void Info(const std::string& text) { Write(LogLevel::Info, text); }
    static void Error(const std::string& text) { Write(LogLevel::Error, text); }
    static void Debug(const std::string& text) { Write(LogLevel::Debug, text); }
    // Safe from any thread: the ad SDK logs from its own callback thread.
    static void Write(LogLevel level, const std::string& text);
    // When false, nothing goes to stderr (sinks still get every line).
    static void SetEchoToStderr(bool echo);
};

// Collects every line written while it exists; for tests.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts() const;
    bool Contains(const std::string& fragment) const;
    void Clear();

  private:
    friend class Log;
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace plat
