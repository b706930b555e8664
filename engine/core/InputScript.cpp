/*
 * Reads input scripts of one JSON object per line, plays them into a run and writes recordings in
 * the same form. A script is read twice: the parse functions run all of it through InputLines to
 * find errors, then ScriptPlayer reads it again only as far as the current frame needs. The run
 * loop asks stepFor() for the coming frame's step before beginFrame() delivers that frame's events
 * to the systems or, for a "call" line, to a component. A Recorder in the same engine is handed
 * each event played, so a replay can be recorded in turn.
 */
#include "engine/core/InputScript.h"

#include "engine/core/JsonText.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/EngineCore.h"
#include "engine/core/PadState.h"
#include "platform/Registry.h"

namespace qf {

namespace {

// The same words as toString(TouchPhase) gives.
const char* kPhases[] = {"began", "moved", "stationary", "ended", "cancelled"};

// Checks one line's event and fills ev's kind, data and args; returns the error text, empty when
// the line is good. ScriptPlayer::call() relies on these checks and looks up types and operations
// without testing the result.
std::string checkEvent(const Json& j, ScriptEvent& ev) {
    std::vector<std::string> kinds;
    for (const char* k : {"touch", "press", "joystick", "key", "wheel", "pad", "call", "dt"})
        if (j.contains(k)) kinds.push_back(k);
    // The key itself names the kind, so a line with both "touch" and "key" finds two kinds and is
    // refused, as is a line with none.
    if (kinds.size() != 1)
        return "expected exactly one of \"touch\", \"press\", \"joystick\", \"key\", \"wheel\", \"pad\", "
               "\"call\" or \"dt\"";
    ev.kind = kinds[0];
    const Json& v = j[ev.kind];
    // Unknown keys are errors, so a misspelt one is not silently ignored. "args" is accepted
    // beside "call" only.
    for (auto& [key, _] : j.items())
        if (key != "frame" && key != ev.kind && !(ev.kind == "call" && key == "args"))
            return "unknown key \"" + key + "\"";
    if (ev.kind == "touch") {
        // The fallback of -1 lets one comparison refuse both negative ids and ids that do not fit
        // an int.
        if (!v.is_object() || !v.contains("id") || !v["id"].is_number_integer() ||
            checkedIntOr(v["id"], -1) < 0)
            return "touch: expected {\"id\": N, \"phase\": ..., \"x\": X, \"y\": Y} with an id from 0";
        if (!v.contains("phase") || !v["phase"].is_string() ||
            std::none_of(std::begin(kPhases), std::end(kPhases),
                         [&](const char* p) { return v["phase"] == p; }))
            return "touch: phase must be began, moved, stationary, ended or cancelled";
        if (!v.contains("x") || !std::isfinite(checkedFloatOr(v["x"], NAN)) || !v.contains("y") ||
            !std::isfinite(checkedFloatOr(v["y"], NAN)))
            return "touch: x and y must be numbers (pixels of the 1920 x 1080 layout)";
    } else if (ev.kind == "press") {
        if (!v.is_string() || v.get<std::string>().empty())
            return "press: expected a button's object path or name";
    } else if (ev.kind == "joystick") {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return "joystick: expected [horizontal, vertical]";
        for (int i = 0; i < 2; ++i)
            if (v[i].get<double>() < -1 || v[i].get<double>() > 1)
                return "joystick: values must lie in -1..1";
    } else if (ev.kind == "key") {
        if (!v.is_object() || !v.contains("name") || !v["name"].is_string() || !v.contains("down") ||
            !v["down"].is_boolean())
            return "key: expected {\"name\": \"space\", \"down\": true}";
    } else if (ev.kind == "wheel") {
        const char* shape =
            "wheel: expected {\"dy\": NOTCHES, \"x\": X, \"y\": Y} (and \"dx\" for a sideways wheel)";
        if (!v.is_object()) return shape;
        for (auto& [key, _] : v.items())
            if (key != "dx" && key != "dy" && key != "x" && key != "y")
                return "wheel: unknown key \"" + key + "\"";
        if (!v.contains("dx") && !v.contains("dy")) return shape;
        for (const char* k : {"dx", "dy"})
            if (v.contains(k) && !std::isfinite(checkedFloatOr(v[k], NAN)))
                return std::string("wheel: ") + k + " must be a number of notches";
        if (!v.contains("x") || !std::isfinite(checkedFloatOr(v["x"], NAN)) || !v.contains("y") ||
            !std::isfinite(checkedFloatOr(v["y"], NAN)))
            return "wheel: x and y (where the pointer is) must be numbers (pixels of the 1920 x 1080 layout)";
    } else if (ev.kind == "pad") {
        // Parsed only for its error text; the event keeps the JSON itself as its data.
        PadState pad;
        if (std::string err = PadState::fromJson(v, pad); !err.empty()) return err;
    } else if (ev.kind == "call") {
        if (!v.is_string()) return "call: expected \"Type.operation\"";
        std::string s = v.get<std::string>();
        // Splits at the first dot: "Door.open" has its dot at 4, giving the type "Door" and the
        // operation "open".
        size_t dot = s.find('.');
        if (dot == std::string::npos) return "call: expected \"Type.operation\", got \"" + s + "\"";
        const TypeInfo* type = Registry::types().find(s.substr(0, dot));
        if (!type) return "call: unknown component type \"" + s.substr(0, dot) + "\"";
        const OpInfo* op = type->op(s.substr(dot + 1));
        if (!op) return "call: " + type->name + " has no operation \"" + s.substr(dot + 1) + "\"";
        // Missing args become an empty list, which passes the count below only for an operation
        // that takes no arguments.
        ev.args = j.contains("args") ? j["args"] : Json::array();
        if (!ev.args.is_array()) return "call: args must be a list";
        if (ev.args.size() != op->arity)
            return "call: " + s + " takes " + std::to_string(op->arity) + " argument(s), got " +
                   std::to_string(ev.args.size());
        for (auto& a : ev.args)
            if (!a.is_number() && !a.is_string() && !a.is_boolean())
                return "call: arguments are numbers, strings or booleans";
        try {
            // Lets the operation test the argument values now, so a bad value is reported with its
            // line before the run starts, not in the middle of it.
            if (op->check) op->check(std::vector<Json>(ev.args.begin(), ev.args.end()));
        } catch (const ValueError& e) {
            return "call: " + s + ": " + e.what();
        }
    } else if (ev.kind == "dt") {
        // Accepts steps above 0 and up to 1 second.
        if (!v.is_number() || v.get<double>() <= 0 || v.get<double>() > 1)
            return "dt: expected a step in seconds";
    }
    ev.data = v;
    return {};
}

}  // namespace

// An empty path means the script's own text is the source; otherwise the file is opened and read
// line by line.
InputLines::InputLines(const InputScript& script) : name_(script.name) {
    if (script.path.empty())
        in_ = std::make_unique<std::istringstream>(script.text);
    else
        in_ = std::make_unique<std::ifstream>(script.path, std::ios::binary);
    if (!*in_) error_ = name_ + ": cannot open the input file";
}

// Gives the next event, skipping blank lines and taking in the header on the way. False means the
// end or an error, and error() tells which; after an error every later call returns false at once.
bool InputLines::next(ScriptEvent& ev) {
    if (!error_.empty()) return false;
    std::string lineText;
    while (std::getline(*in_, lineText)) {
        // Blank lines are counted too, so reported numbers match the file as an editor shows it.
        ++line_;
        if (std::all_of(lineText.begin(), lineText.end(),
                        [](char c) { return std::isspace((unsigned char)c); }))
            continue;
        std::string where = name_ + ": line " + std::to_string(line_) + ": ";
        Json j;
        if (JsonProblem p = parseJsonText(lineText, j); !p.what.empty()) {
            error_ = where + "not valid JSON (" + p.what + ")";
            return false;
        }
        if (!j.is_object()) {
            error_ = where + "expected a JSON object";
            return false;
        }
        if (j.contains("header")) {
            // Refuses a second header as well as one that follows an event.
            if (seenEvent_ || header_) {
                error_ = where + "the header must be the first line";
                return false;
            }
            header_ = j["header"];
            continue;
        }
        seenEvent_ = true;
        if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<int64_t>() < 1) {
            error_ = where + "\"frame\" must be a whole number from 1";
            return false;
        }
        ev = {};
        ev.frame = j["frame"].get<int64_t>();
        ev.line = line_;
        // Equal frames are fine, since one frame may hold several events. The order matters to
        // ScriptPlayer, which stops reading once it sees a later frame and takes events from the
        // front of its queue.
        if (ev.frame < lastFrame_) {
            error_ = where + "frames must not go backwards";
            return false;
        }
        lastFrame_ = ev.frame;
        if (std::string err = checkEvent(j, ev); !err.empty()) {
            error_ = where + err;
            return false;
        }
        return true;
    }
    // bad() is set by a read failure, not by reaching the end, so a normal end leaves the error
    // empty.
    if (in_->bad()) error_ = name_ + ": cannot read the input file";
    return false;
}

namespace {
// Reads to the end to check every line and count the events; the header and blank lines are not
// counted.
std::string checkAll(InputScript& script) {
    InputLines lines(script);
    ScriptEvent ev;
    while (lines.next(ev)) ++script.lines;
    script.header = lines.header();
    return lines.error();
}
}  // namespace

// Leaves the path empty, which makes InputLines read the text. out changes only on success.
std::string parseInputScriptText(const std::string& text, const std::string& name, InputScript& out) {
    InputScript script;
    script.name = name;
    script.text = text;
    if (std::string err = checkAll(script); !err.empty()) return err;
    out = std::move(script);
    return {};
}

std::string parseInputScript(const std::string& path, InputScript& out) {
    InputScript script;
    script.name = path;
    script.path = path;
    if (std::string err = checkAll(script); !err.empty()) return err;
    out = std::move(script);
    return {};
}

// Reads until an event later than `frame` is queued or the script ends. Step lines go to steps_ by
// frame number, and other events wait in ahead_ in file order.
void ScriptPlayer::readThrough(int64_t frame) {
    while (!ended_ && (ahead_.empty() || ahead_.back().frame <= frame)) {
        ScriptEvent ev;
        if (!lines_.next(ev)) {
            ended_ = true;
            break;
        }
        if (ev.kind != "dt") {
            ahead_.push_back(std::move(ev));
            continue;
        }
        steps_[ev.frame] = ev.data.get<double>();
        // A step line beyond the frame also ends the look-ahead.
        if (ev.frame > frame) break;
    }
}

void ScriptPlayer::beginFrame(EngineCore& e) {
    // Reading here as well keeps playback working when stepFor() was not called for this frame; a
    // second call for the same frame loses nothing, as lines already read stay stored.
    int64_t frame = e.time().frameCount;
    readThrough(frame);
    while (!ahead_.empty() && ahead_.front().frame < frame) ahead_.pop_front();
    // Drops the steps of earlier frames, so the map does not grow with the length of the script.
    steps_.erase(steps_.begin(), steps_.lower_bound(frame));
    while (!ahead_.empty() && ahead_.front().frame == frame) {
        ScriptEvent ev = std::move(ahead_.front());
        ahead_.pop_front();
        std::string where = "input line " + std::to_string(ev.line) + ": ";
        // Recorded before delivery, so a line that then fails is in the recording too. A call's
        // arguments are held apart from its data and have to be added back.
        if (auto* rec = e.system<Recorder>()) {
            Json line = {{ev.kind, ev.data}};
            if (ev.kind == "call") line["args"] = ev.args;
            rec->record(e, std::move(line));
        }
        try {
            if (ev.kind == "call") {
                call(e, ev);
                continue;
            }
            if (!e.dispatchScriptEvent(ev)) {
                ++errors_;
                e.log().engineError(where + "nothing in this run handles \"" + ev.kind + "\" lines");
            }
        } catch (const std::exception& ex) {
            ++errors_;
            e.log().engineError(where + ex.what());
        }
    }
}

// Runs the operation on the one active component of exactly that type. With none or several the
// target would be unclear, so that is an error and nothing is called.
void ScriptPlayer::call(EngineCore& e, const ScriptEvent& ev) {
    std::string s = ev.data.get<std::string>();
    size_t dot = s.find('.');
    const TypeInfo* type = Registry::types().find(s.substr(0, dot));
    const OpInfo* op = type->op(s.substr(dot + 1));
    std::vector<Component*> found;
    for (Component* c : e.components())
        if (&c->typeInfo() == type && c->isActiveAndEnabled() && !c->object().isRemoved()) found.push_back(c);
    std::string where = "input line " + std::to_string(ev.line) + ": ";
    if (found.size() != 1) {
        ++errors_;
        e.log().engineError(where + "call " + s + ": expected exactly one active " + type->name + ", found " +
                            std::to_string(found.size()));
        return;
    }
    std::vector<Json> args(ev.args.begin(), ev.args.end());
    // A ValueError counts as a failed script line and so affects the exit code. Other exceptions
    // are reported as the component's own hook error and leave errors_ alone.
    try {
        op->call(*found[0], args);
    } catch (const ValueError& err) {
        ++errors_;
        e.log().engineError(where + "call " + s + ": " + err.what());
    } catch (const std::exception& err) {
        e.reportHookError(*found[0], err.what());
    }
}

// No value means the script sets no step for this frame, and the caller keeps its own.
std::optional<double> ScriptPlayer::stepFor(int64_t frame) {
    readThrough(frame);
    auto it = steps_.find(frame);
    if (it == steps_.end()) return std::nullopt;
    return it->second;
}

Recorder::Recorder(std::string path, Json header, bool recordSteps)
    : path_(std::move(path)), recordSteps_(recordSteps) {
    // Empties the file and writes the header as its first line, where InputLines expects it;
    // flush() later only appends.
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    if (!out) {
        ok_ = false;
        error_ = path_ + ": cannot write the recording";
        return;
    }
    out << Json{{"header", header}}.dump() << "\n";
}

Recorder::~Recorder() {
    flush();
}

void Recorder::beginFrame(EngineCore& e) {
    if (recordSteps_) record(e, {{"dt", double(e.time().unscaledDeltaTime)}});
}

// Stamps the line with the current frame and buffers it. The file is opened again once more than
// 65536 bytes have gathered, not for each line.
void Recorder::record(EngineCore& e, Json line) {
    Json out = Json::object();
    out["frame"] = e.time().frameCount;
    for (auto& [k, v] : line.items()) out[k] = v;
    buffer_ += out.dump() + "\n";
    if (buffer_.size() > 64 * 1024) flush();
}

void Recorder::flush() {
    if (!ok_ || buffer_.empty()) return;
    std::ofstream out(path_, std::ios::binary | std::ios::app);
    out << buffer_;
    buffer_.clear();
}

std::string contentHash(const std::string& contentDir) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(contentDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    // Directory order is unspecified, so the files are sorted to give the same content the same
    // hash.
    std::sort(files.begin(), files.end());
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= uint8_t(p[i]);
            h *= 1099511628211ull;
        }
    };
    for (auto& f : files) {
        std::string rel = fs::relative(f, contentDir, ec).generic_string();
        // The path is relative, so moving the folder keeps the hash. The extra byte is the
        // string's ending zero, which keeps name "a" with content "bc" apart from "ab" with "c".
        mix(rel.data(), rel.size() + 1);
        std::ifstream in(f, std::ios::binary);
        // A short last read fails but still has bytes: 10000 bytes come as 8192 and then 1808, and
        // the loop ends when gcount() is 0.
        char buf[8192];
        while (in.read(buf, sizeof buf) || in.gcount() > 0) mix(buf, size_t(in.gcount()));
    }
    // Sixteen hex digits and the ending zero.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", (unsigned long long)h);
    return out;
}

}  // namespace qf
