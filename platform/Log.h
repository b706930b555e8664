// The diagnostic log: info, warning and error lines, kept for tests and the state dump.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace qf {

enum class LogLevel { Info, Warning, Error };

// A float as the shortest decimal that reads back as the same float: 100 as "100", 0.1f as "0.1". Log
// lines carry bare values in this form.
std::string floatText(float v);
const char* toString(LogLevel level);

struct LogEntry {
    int64_t frame = 0;
    LogLevel level = LogLevel::Info;
    std::string text;
};

class Log {
public:
    Log() = default;
    Log(const Log&) = delete;
    ~Log();
    void info(std::string text) { add(LogLevel::Info, std::move(text)); }
    void warning(std::string text) { add(LogLevel::Warning, std::move(text)); }
    void error(std::string text) { add(LogLevel::Error, std::move(text)); }
    void add(LogLevel level, std::string text);
    // A warning the first time this text comes, and nothing after.
    void warningOnce(const std::string& text);

    const std::vector<LogEntry>& entries() const { return entries_; }
    bool contains(LogLevel level, const std::string& fragment) const;
    void clear() { entries_.clear(); }
    // Lines at or above this level are echoed to stderr.
    void setEcho(bool echo, LogLevel minimum = LogLevel::Info) {
        echo_ = echo;
        echoLevel_ = minimum;
    }
    void setFrame(int64_t frame) { frame_ = frame; }

private:
    std::vector<LogEntry> entries_;
    std::set<std::string> once_;
    int64_t frame_ = 0;
    bool echo_ = false;
    LogLevel echoLevel_ = LogLevel::Info;
    // The echo folds a line that repeats itself (a value logged every physics step) into one count.
    std::string lastEcho_;
    int64_t repeats_ = 0;
};

}  // namespace qf
