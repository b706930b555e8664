#include "platform/Log.h"

#include <cstdio>

namespace qf {

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::add(LogLevel level, std::string text) {
    if (echo_ && int(level) >= int(echoLevel_)) std::fprintf(stderr, "[%s] %s\n", toString(level), text.c_str());
    entries_.push_back({frame_, level, std::move(text)});
}

bool Log::contains(LogLevel level, const std::string& fragment) const {
    for (const auto& e : entries_)
        if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace qf
