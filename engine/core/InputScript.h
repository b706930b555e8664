// Input files: one JSON object a line, in frame order (format in docs/commandline.md).
#pragma once
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace qf {

struct ScriptEvent {
    int64_t frame = 0;
    int line = 0;      // line number in the file, from 1
    std::string kind;  // "touch", "press", "joystick", "key", "pad" or "call"
    nlohmann::json data;
    nlohmann::json args;  // for "call"
};

struct InputScript {
    std::optional<nlohmann::json> header;  // from a recording
    std::vector<ScriptEvent> events;
    std::map<int64_t, double> steps;  // recorded real step per frame
};

// Parses and checks every line; the error names the file and the line.
std::string parseInputScript(const std::string& path, InputScript& out);
std::string parseInputScriptText(const std::string& text, const std::string& name, InputScript& out);

// Plays the script's lines at their frames: "call" lines here, the others through the engine's systems.
class ScriptPlayer : public EngineSystem {
public:
    explicit ScriptPlayer(InputScript script) : script_(std::move(script)) {}
    void beginFrame(Engine& e) override;
    // The recorded real step of `frame`, when the script has one.
    std::optional<double> stepFor(int64_t frame) const;
    int errors() const { return errors_; }
    const InputScript& script() const { return script_; }

private:
    void call(Engine& e, const ScriptEvent& ev);
    InputScript script_;
    size_t next_ = 0;
    int errors_ = 0;
};

// Writes this run's input in the same format: a header line, then events stamped with their frame.
class Recorder : public EngineSystem {
public:
    Recorder(std::string path, nlohmann::json header, bool recordSteps);
    ~Recorder() override;
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    void beginFrame(Engine& e) override;
    // One event line for the current frame, e.g. {"touch": {...}}.
    void record(Engine& e, nlohmann::json line);
    void flush();

private:
    std::string path_;
    std::string buffer_;
    std::string error_;
    bool ok_ = true;
    bool recordSteps_;
};

// A hash of every file under the content folder (names and bytes), to tell a recording's content.
std::string contentHash(const std::string& contentDir);

}  // namespace qf
