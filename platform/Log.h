// The diagnostic log: info, warning and error lines, kept for tests and the state dump.
#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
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
    // The newest entries kept for tests and the state dump; older ones are counted in dropped().
    static constexpr size_t kKeep = 100000;

    Log() = default;
    Log(const Log&) = delete;
    ~Log();
    void info(std::string text) { add(LogLevel::Info, std::move(text)); }
    void warning(std::string text) { add(LogLevel::Warning, std::move(text)); }
    void error(std::string text) { add(LogLevel::Error, std::move(text)); }
    void add(LogLevel level, std::string text) { add(level, std::move(text), false); }
    // The engine's own lines (saves, scenes, content found at run time): standard error shows their
    // warnings and errors even without --verbose.
    void engineWarning(std::string text) { add(LogLevel::Warning, std::move(text), true); }
    void engineError(std::string text) { add(LogLevel::Error, std::move(text), true); }
    void add(LogLevel level, std::string text, bool fromEngine);
    // Kept and written to the file but never echoed (the caller has already told standard error).
    void record(LogLevel level, std::string text);
    // A warning the first time this text comes, and nothing after.
    void warningOnce(const std::string& text);

    const std::deque<LogEntry>& entries() const { return entries_; }
    int64_t dropped() const { return dropped_; }
    bool contains(LogLevel level, const std::string& fragment) const;
    void clear() { entries_.clear(); }
    // Echo to stderr: off, the engine's own warnings and errors, or every line.
    enum class Echo { None, Engine, All };
    void setEcho(Echo echo) { echo_ = echo; }
    // Every line also goes to this file (owned by the log, closed with it); null stops that.
    void setFile(std::FILE* file);
    void setFrame(int64_t frame) { frame_ = frame; }

private:
    // A sink folds a line that repeats itself (a value logged every physics step) into one count.
    struct Sink {
        std::FILE* file = nullptr;
        std::string last;
        int64_t repeats = 0;
        void write(const std::string& line);
        void finish();
    };
    std::deque<LogEntry> entries_;
    int64_t dropped_ = 0;
    std::set<std::string> once_;
    int64_t frame_ = 0;
    Echo echo_ = Echo::None;
    Sink stderr_;
    Sink file_;
};

}  // namespace qf
