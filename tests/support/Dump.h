// Reading the game's state dump in scenario tests.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace qftest {

// The dumped object at `path`, or nullptr.
inline const nlohmann::json* dumpObject(const nlohmann::json& dump, const std::string& path) {
    for (const nlohmann::json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

}  // namespace qftest
