/*
 * Sends each log line to stderr, unless that is turned off, and to every live capture. One global
 * lock covers both, so lines from several threads reach them in the same order. Captures join a
 * shared list when constructed and leave it when destroyed, and each guards its own lines with a
 * second lock.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdio>

namespace plat {
namespace {
std::mutex g_mutex;
std::vector<LogCapture*> g_captures;
bool g_echo = true;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, const std::string& text) {
    std::lock_guard lock(g_mutex);
    if (g_echo) std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
    for (LogCapture* capture : g_captures) {
        // Taken while g_mutex is held; the reading methods take only this one, so the two locks
        // are never acquired in opposite orders.
        std::lock_guard inner(capture->mutex_);
        capture->lines_.push_back({level, text});
    }
}

void Log::SetEchoToStderr(bool echo) {
    std::lock_guard lock(g_mutex);
    g_echo = echo;
}

LogCapture::LogCapture() {
    std::lock_guard lock(g_mutex);
    g_captures.push_back(this);
}

LogCapture::~LogCapture() {
    // Waits for a Write in progress, which may still be appending to this capture.
    std::lock_guard lock(g_mutex);
    g_captures.erase(std::remove(g_captures.begin(), g_captures.end(), this), g_captures.end());
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& line : lines_) texts.push_back(line.text);
    return texts;
}

bool LogCapture::Contains(const std::string& fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.text.find(fragment) != std::string::npos;
    });
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace plat
