/*
 * Stores log entries and echoes those at or above the echo level to stderr, where a run of
 * identical lines is printed once and its repeats are counted. The count is written when a
 * different line is echoed, or by the destructor if the run is still open. The two functions at
 * the top turn a level and a float into text.
 */
#include "platform/Log.h"

#include <charconv>
#include <cstdio>

namespace qf {

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

// Gives the shortest decimal that reads back as the same float, so 0.1f becomes "0.1". to_chars
// writes no terminating NUL, hence the string ends at res.ptr.
std::string floatText(float v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

Log::~Log() {
    if (repeats_ > 0)
        std::fprintf(stderr, "  (the line above repeated %lld more times)\n", (long long)repeats_);
}

void Log::add(LogLevel level, std::string text) {
    if (echo_ && int(level) >= int(echoLevel_)) {
        std::string line = std::string("[") + toString(level) + "] " + text;
        if (line == lastEcho_) {
            ++repeats_;
        } else {
            if (repeats_ > 0)
                std::fprintf(stderr, "  (the line above repeated %lld more times)\n", (long long)repeats_);
            std::fprintf(stderr, "%s\n", line.c_str());
            lastEcho_ = std::move(line);
            repeats_ = 0;
        }
    }
    // Entries below the echo level and repeated lines are stored too, so contains() still finds
    // them.
    entries_.push_back({frame_, level, std::move(text)});
}

bool Log::contains(LogLevel level, const std::string& fragment) const {
    for (const auto& e : entries_)
        if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::warningOnce(const std::string& text) {
    if (once_.insert(text).second) warning(text);
}

}  // namespace qf
