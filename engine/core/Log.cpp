#include "platform/Log.h"

#include <charconv>
#include <cstdio>
#include <utility>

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

std::string floatText(float v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

Log::~Log() {
    stderr_.finish();
    setFile(nullptr);
}

void Log::Sink::write(const std::string& line) {
    if (!file) return;
    if (line == last) {
        ++repeats;
        return;
    }
    finish();
    std::fprintf(file, "%s\n", line.c_str());
    last = line;
}

void Log::Sink::finish() {
    if (file && repeats > 0)
        std::fprintf(file, "  (the line above repeated %lld more times)\n", (long long)repeats);
    repeats = 0;
    last.clear();
}

void Log::setFile(std::FILE* file) {
    if (file_.file) {
        file_.finish();
        std::fclose(file_.file);
    }
    file_ = {};
    file_.file = file;
    // Line by line, so that a killed run leaves every line it wrote.
    if (file) std::setvbuf(file, nullptr, _IOLBF, 0);
}

void Log::record(LogLevel level, std::string text) {
    Echo echo = std::exchange(echo_, Echo::None);
    add(level, std::move(text), false);
    echo_ = echo;
}

void Log::add(LogLevel level, std::string text, bool fromEngine) {
    std::string line = std::string("[") + toString(level) + "] " + text;
    bool echo = echo_ == Echo::All || (echo_ == Echo::Engine && fromEngine && level != LogLevel::Info);
    if (echo) {
        stderr_.file = stderr;
        stderr_.write(line);
    }
    if (file_.file) file_.write("frame " + std::to_string(frame_) + " " + line);
    if (entries_.size() >= kKeep) {
        entries_.pop_front();
        ++dropped_;
    }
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
