// The quiverfell command line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qf {

struct PrefSetting {
    enum class Type { Int, Float, String } type;
    std::string key;
    std::string text;  // the value as given
    int i = 0;
    float f = 0;
};

struct Options {
    int scene = 0;
    std::string prefs;
    bool headless = false;
    int64_t frames = 0;  // 0: until quit
    uint64_t seed = 0;
    std::string input, record, screenshot, dump;
    std::string adResult = "finished";
    std::vector<PrefSetting> settings;
    std::optional<bool> fullscreen;
    std::string log;        // the log file; empty: "quiverfell.log" beside the save
    bool verbose = false;   // every log line on standard error, not only the engine's warnings and errors
    bool validate = false;  // check every scene's content and exit
    bool help = false, version = false;
};

// Parses argv. On bad usage returns false and sets `error` to a message that points to --help.
bool parseCommandLine(const std::vector<std::string>& args, Options& out, std::string& error);
const char* usageText();

}  // namespace qf
