#include "engine/core/InputScript.h"

#include "engine/core/JsonText.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/PadState.h"
#include "platform/Engine.h"
#include "platform/Registry.h"

namespace qf {

namespace {

const char* kPhases[] = {"began", "moved", "stationary", "ended", "cancelled"};

std::string checkEvent(const Json& j, ScriptEvent& ev) {
    std::vector<std::string> kinds;
    for (const char* k : {"touch", "press", "joystick", "key", "pad", "call", "dt"})
        if (j.contains(k)) kinds.push_back(k);
    if (kinds.size() != 1)
        return "expected exactly one of \"touch\", \"press\", \"joystick\", \"key\", \"pad\", \"call\" or "
               "\"dt\"";
    ev.kind = kinds[0];
    const Json& v = j[ev.kind];
    for (auto& [key, _] : j.items())
        if (key != "frame" && key != ev.kind && !(ev.kind == "call" && key == "args"))
            return "unknown key \"" + key + "\"";
    if (ev.kind == "touch") {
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
    } else if (ev.kind == "pad") {
        PadState pad;
        if (std::string err = PadState::fromJson(v, pad); !err.empty()) return err;
    } else if (ev.kind == "call") {
        if (!v.is_string()) return "call: expected \"Type.operation\"";
        std::string s = v.get<std::string>();
        size_t dot = s.find('.');
        if (dot == std::string::npos) return "call: expected \"Type.operation\", got \"" + s + "\"";
        const TypeInfo* type = Registry::types().find(s.substr(0, dot));
        if (!type) return "call: unknown component type \"" + s.substr(0, dot) + "\"";
        const OpInfo* op = type->op(s.substr(dot + 1));
        if (!op) return "call: " + type->name + " has no operation \"" + s.substr(dot + 1) + "\"";
        ev.args = j.contains("args") ? j["args"] : Json::array();
        if (!ev.args.is_array()) return "call: args must be a list";
        if (ev.args.size() != op->arity)
            return "call: " + s + " takes " + std::to_string(op->arity) + " argument(s), got " +
                   std::to_string(ev.args.size());
        for (auto& a : ev.args)
            if (!a.is_number() && !a.is_string() && !a.is_boolean())
                return "call: arguments are numbers, strings or booleans";
        try {
            if (op->check) op->check(std::vector<Json>(ev.args.begin(), ev.args.end()));
        } catch (const ValueError& e) {
            return "call: " + s + ": " + e.what();
        }
    } else if (ev.kind == "dt") {
        if (!v.is_number() || v.get<double>() <= 0 || v.get<double>() > 1)
            return "dt: expected a step in seconds";
    }
    ev.data = v;
    return {};
}

}  // namespace

std::string parseInputScriptText(const std::string& text, const std::string& name, InputScript& out) {
    InputScript script;
    std::istringstream in(text);
    std::string lineText;
    int line = 0;
    int64_t lastFrame = 0;
    while (std::getline(in, lineText)) {
        ++line;
        if (std::all_of(lineText.begin(), lineText.end(),
                        [](char c) { return std::isspace((unsigned char)c); }))
            continue;
        std::string where = name + ": line " + std::to_string(line) + ": ";
        Json j;
        if (JsonProblem p = parseJsonText(lineText, j); !p.what.empty())
            return where + "not valid JSON (" + p.what + ")";
        if (!j.is_object()) return where + "expected a JSON object";
        if (j.contains("header")) {
            if (!script.events.empty() || script.header) return where + "the header must be the first line";
            script.header = j["header"];
            continue;
        }
        if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<int64_t>() < 1)
            return where + "\"frame\" must be a whole number from 1";
        ScriptEvent ev;
        ev.frame = j["frame"].get<int64_t>();
        ev.line = line;
        if (ev.frame < lastFrame) return where + "frames must not go backwards";
        lastFrame = ev.frame;
        if (std::string err = checkEvent(j, ev); !err.empty()) return where + err;
        if (ev.kind == "dt")
            script.steps[ev.frame] = ev.data.get<double>();
        else
            script.events.push_back(std::move(ev));
    }
    out = std::move(script);
    return {};
}

std::string parseInputScript(const std::string& path, InputScript& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot open the input file";
    std::ostringstream ss;
    ss << in.rdbuf();
    return parseInputScriptText(ss.str(), path, out);
}

void ScriptPlayer::beginFrame(Engine& e) {
    int64_t frame = e.time().frameCount;
    while (next_ < script_.events.size() && script_.events[next_].frame < frame) ++next_;
    while (next_ < script_.events.size() && script_.events[next_].frame == frame) {
        const ScriptEvent& ev = script_.events[next_++];
        std::string where = "input line " + std::to_string(ev.line) + ": ";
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
                e.log().error(where + "nothing in this run handles \"" + ev.kind + "\" lines");
            }
        } catch (const std::exception& ex) {
            ++errors_;
            e.log().error(where + ex.what());
        }
    }
}

void ScriptPlayer::call(Engine& e, const ScriptEvent& ev) {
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
        e.log().error(where + "call " + s + ": expected exactly one active " + type->name + ", found " +
                      std::to_string(found.size()));
        return;
    }
    std::vector<Json> args(ev.args.begin(), ev.args.end());
    try {
        op->call(*found[0], args);
    } catch (const ValueError& err) {
        ++errors_;
        e.log().error(where + "call " + s + ": " + err.what());
    } catch (const std::exception& err) {
        e.reportHookError(*found[0], err.what());
    }
}

std::optional<double> ScriptPlayer::stepFor(int64_t frame) const {
    auto it = script_.steps.find(frame);
    if (it == script_.steps.end()) return std::nullopt;
    return it->second;
}

Recorder::Recorder(std::string path, Json header, bool recordSteps)
    : path_(std::move(path)), recordSteps_(recordSteps) {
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

void Recorder::beginFrame(Engine& e) {
    if (recordSteps_) record(e, {{"dt", double(e.time().unscaledDeltaTime)}});
}

void Recorder::record(Engine& e, Json line) {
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
        mix(rel.data(), rel.size() + 1);
        std::ifstream in(f, std::ios::binary);
        char buf[8192];
        while (in.read(buf, sizeof buf) || in.gcount() > 0) mix(buf, size_t(in.gcount()));
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", (unsigned long long)h);
    return out;
}

}  // namespace qf
