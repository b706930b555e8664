// Running the game headless and reading its state dump in scenario tests.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "support/TestUtil.h"

namespace qftest {

// The dumped object at `path`, or nullptr.
inline const nlohmann::json* dumpObject(const nlohmann::json& dump, const std::string& path) {
    for (const nlohmann::json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

// The object at `path` was dumped and is active.
inline bool dumpedActive(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* o = dumpObject(dump, path);
    return o && o->at("active") == true;
}

// How many times the cue `name` played during the run.
inline int cueCount(const nlohmann::json& dump, const std::string& name) {
    int n = 0;
    for (const nlohmann::json& c : dump["cues"])
        if (c["name"] == name) ++n;
    return n;
}

struct GameRun {
    int code = -1;
    std::string output;
    nlohmann::json dump;  // discarded when the run wrote none
};

// Plays the game headless with a fresh save in its own folder `dirName` and reads the dump at exit.
inline GameRun playHeadless(const std::string& dirName, const std::string& args) {
    auto dir = freshDir(dirName);
    auto dump = dir / "dump.json";
    GameRun r;
    auto g = runGame("--headless --prefs " + (dir / "prefs.db").string() + " --dump " + dump.string() + " " +
                     args);
    r.code = g.code;
    r.output = g.output;
    r.dump = nlohmann::json::parse(readFile(dump), nullptr, false);
    return r;
}

}  // namespace qftest
