// The state dump written at exit: clocks, preferences, every object with its registered fields, the cue
// log, the diagnostic log and the opened URLs.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace qf {

class EngineCore;

nlohmann::json buildStateDump(EngineCore& engine);
// Writes the dump; returns an error message naming the path, or "".
std::string writeStateDump(EngineCore& engine, const std::string& path);
// Serialises JSON with floats written as the shortest decimal that reads back as the same float.
std::string dumpJson(const nlohmann::json& j);

}  // namespace qf
