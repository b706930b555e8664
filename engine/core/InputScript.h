// Input files: one JSON object a line, in frame order (format in docs/commandline.md).
#pragma once
#include <cstdint>
#include <deque>
#include <istream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace qf {

struct ScriptEvent {
    int64_t frame = 0;
    int line = 0;      // line number in the file, from 1
    std::string kind;  // "touch", "press", "joystick", "key", "wheel", "pad" or "call"
    nlohmann::json data;
    nlohmann::json args;  // for "call"
};

// A checked input file. The lines stay in the file (or the text) and are read again as play reaches
// them, so a long recording costs no more memory than a short one.
struct InputScript {
    std::optional<nlohmann::json> header;  // from a recording
    std::string name;                      // for messages: the file's path
    std::string path;                      // the file, or empty when the lines came as text
    std::string text;
    int64_t lines = 0;
};

// Reads a script's lines one at a time, checking each; blank lines are skipped, the header is kept.
class InputLines {
public:
    explicit InputLines(const InputScript& script);
    // The next event ("dt" lines too); false at the end or on a bad line (error() says which).
    bool next(ScriptEvent& ev);
    const std::string& error() const { return error_; }
    const std::optional<nlohmann::json>& header() const { return header_; }

private:
    std::unique_ptr<std::istream> in_;
    std::string name_;
    std::string error_;
    std::optional<nlohmann::json> header_;
    int line_ = 0;
    int64_t lastFrame_ = 0;
    bool seenEvent_ = false;
};

// Checks every line (one at a time); the error names the file and the line.
std::string parseInputScript(const std::string& path, InputScript& out);
std::string parseInputScriptText(const std::string& text, const std::string& name, InputScript& out);

// Plays the script's lines at their frames: "call" lines here, the others through the engine's systems.
class ScriptPlayer : public EngineSystem {
public:
    explicit ScriptPlayer(const InputScript& script) : lines_(script) {}
    void beginFrame(EngineCore& e) override;
    // The recorded real step of `frame`, when the script has one.
    std::optional<double> stepFor(int64_t frame);
    int errors() const { return errors_; }

private:
    // Reads lines until one lies beyond `frame` (it waits in ahead_).
    void readThrough(int64_t frame);
    void call(EngineCore& e, const ScriptEvent& ev);
    InputLines lines_;
    std::deque<ScriptEvent> ahead_;
    std::map<int64_t, double> steps_;
    bool ended_ = false;
    int errors_ = 0;
};

// Writes this run's input in the same format: a header line, then events stamped with their frame.
class Recorder : public EngineSystem {
public:
    Recorder(std::string path, nlohmann::json header, bool recordSteps);
    ~Recorder() override;
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    void beginFrame(EngineCore& e) override;
    // One event line for the current frame, e.g. {"touch": {...}}.
    void record(EngineCore& e, nlohmann::json line);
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
