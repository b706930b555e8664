/*
 * Reads the mixer's JSON into a flat list of groups, each linked to its parent by index, and a
 * list of parameters that point at groups by index. parse checks the entire text before the result
 * counts as loaded, and an error leaves both lists empty. Afterwards setFloat stores a parameter's
 * value and apply turns it into its group's own gain. Nothing is cached down the tree: gain
 * multiplies up the parent chain on each call, so a change to a parent reaches its children at the
 * next query.
 */
#include "engine/sdl/AudioMixerGraph.h"

#include "engine/core/JsonText.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Log.h"

namespace qf {

using Json = nlohmann::json;

// A non-finite level, positive infinity included, gives silence. Otherwise 20 dB is a factor of
// ten: 0 dB gives 1, -20 dB gives 0.1 and -6 dB about 0.5.
float decibelsToGain(float db) {
    if (!std::isfinite(db) || db <= -80.f) return 0.f;
    return std::pow(10.f, db / 20.f);
}

int AudioMixerGraph::findGroup(const std::string& name) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == name) return int(i);
    return -1;
}

float AudioMixerGraph::gain(const std::string& group) const {
    float g = 1;
    int depth = 0;
    // An unknown group starts at -1, so the loop is skipped and the gain stays 1. A group at 0.5
    // under a parent at 0.5 gives 0.25. Ancestors past the 64th step are not counted.
    for (int i = findGroup(group); i >= 0 && depth < 64; i = groups_[size_t(i)].parent, ++depth)
        g *= groups_[size_t(i)].gain;
    return g;
}

void AudioMixerGraph::apply(const Param& p) {
    // This replaces the group's gain, so when two parameters name one group the last one applied
    // wins. Linear values have no upper limit; negative ones become 0, and so does NaN, because
    // std::max returns its first argument when the comparison fails.
    groups_[size_t(p.group)].gain = p.decibels ? decibelsToGain(p.value) : std::max(0.f, p.value);
}

bool AudioMixerGraph::setFloat(const std::string& name, float value) {
    for (Param& p : params_)
        if (p.name == name) {
            p.value = value;
            apply(p);
            return true;
        }
    // insert reports true just the first time, so a name queried every frame is logged once. The
    // set is shared with getFloat.
    if (log_ && warned_.insert(name).second)
        log_->warning("audio mixer: no exposed parameter \"" + name + "\" (see audio/mixer.json)");
    return false;
}

bool AudioMixerGraph::getFloat(const std::string& name, float& value) const {
    for (const Param& p : params_)
        if (p.name == name) {
            value = p.value;
            return true;
        }
    if (log_ && warned_.insert(name).second)
        log_->warning("audio mixer: no exposed parameter \"" + name + "\" (see audio/mixer.json)");
    return false;
}

std::string AudioMixerGraph::load(const std::string& contentDir) {
    const std::string file = "audio/mixer.json";
    std::ifstream in(contentDir + "/" + file, std::ios::binary);
    if (!in) return {};  // no mixer: nothing is routed
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), file);
}

std::string AudioMixerGraph::parse(const std::string& text, const std::string& file) {
    // Clearing first means that the early error returns below leave the mixer empty without
    // further work.
    groups_.clear();
    params_.clear();
    Json j;
    if (std::string e = parseJsonNamed(text, file, j); !e.empty()) return e;
    std::vector<Group> groups;
    std::vector<Param> params;
    auto err = [&](const std::string& where, const std::string& what) {
        return file + ": " + where + ": " + what;
    };
    if (!j.is_object()) return file + ": expected {\"groups\": [...], \"parameters\": [...]}";
    for (auto& [key, v] : j.items())
        if (key != "groups" && key != "parameters" && key != "comment")
            return err("\"" + key + "\"", "unknown key (expected groups, parameters)");
    const Json groupsJ = j.value("groups", Json::array());
    const Json paramsJ = j.value("parameters", Json::array());
    if (!groupsJ.is_array()) return err("groups", "expected a list");
    if (!paramsJ.is_array()) return err("parameters", "expected a list");
    // Parents by name may come later in the list: names first.
    for (size_t i = 0; i < groupsJ.size(); ++i) {
        const Json& g = groupsJ[i];
        std::string where = "group " + std::to_string(i + 1);
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string())
            return err(where, "expected {\"name\": ..., \"parent\": ..., \"volume\": dB}");
        for (auto& [key, v] : g.items())
            if (key != "name" && key != "parent" && key != "volume" && key != "comment")
                return err(where, "unknown key \"" + key + "\" (expected name, parent, volume)");
        Group gr;
        gr.name = g["name"].get<std::string>();
        // findGroup returns the first match, so a second group of the same name could not be
        // reached.
        for (auto& o : groups)
            if (o.name == gr.name) return err("group \"" + gr.name + "\"", "declared twice");
        if (g.contains("volume")) {
            // NAN is the fallback so that an unusable value fails the finite check below.
            float db = checkedFloatOr(g["volume"], NAN);
            if (!std::isfinite(db)) return err("group \"" + gr.name + "\"", "\"volume\": expected decibels");
            gr.gain = decibelsToGain(db);
        }
        groups.push_back(gr);
    }
    // findGroup searches groups_, so the names must be in place before parents are resolved. From
    // here on each error return has to clear groups_ again. The comma operator does that and then
    // yields the message.
    groups_ = groups;
    for (size_t i = 0; i < groupsJ.size(); ++i) {
        const Json& g = groupsJ[i];
        if (!g.contains("parent")) continue;
        std::string where = "group \"" + groups_[i].name + "\"";
        if (!g["parent"].is_string()) return groups_.clear(), err(where, "\"parent\": expected a group name");
        int p = findGroup(g["parent"].get<std::string>());
        // A group naming itself is refused here; longer loops are caught by the walk below.
        if (p < 0 || p == int(i))
            return groups_.clear(),
                   err(where, "\"parent\": no other group named \"" + g["parent"].get<std::string>() + "\"");
        groups_[i].parent = p;
    }
    // A parent chain that comes back on itself would never end.
    for (size_t i = 0; i < groups_.size(); ++i) {
        // Without a loop, n groups allow at most n - 1 steps up. With two groups that are each
        // other's parent, the third step exceeds the count of 2 and is reported.
        int steps = 0;
        for (int k = groups_[i].parent; k >= 0; k = groups_[size_t(k)].parent)
            if (++steps > int(groups_.size()))
                return groups_.clear(), err("group \"" + groups_[i].name + "\"", "its parents form a loop");
    }
    for (size_t i = 0; i < paramsJ.size(); ++i) {
        const Json& p = paramsJ[i];
        std::string where = "parameter " + std::to_string(i + 1);
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
            return groups_.clear(),
                   err(where, "expected {\"name\": ..., \"group\": ..., \"unit\": ..., \"default\": ...}");
        Param pr;
        pr.name = p["name"].get<std::string>();
        where = "parameter \"" + pr.name + "\"";
        for (auto& [key, v] : p.items())
            if (key != "name" && key != "group" && key != "unit" && key != "default" && key != "comment")
                return groups_.clear(),
                       err(where, "unknown key \"" + key + "\" (expected name, group, unit, default)");
        for (auto& o : params)
            if (o.name == pr.name) return groups_.clear(), err(where, "declared twice");
        if (!p.contains("group") || !p["group"].is_string())
            return groups_.clear(), err(where, "missing \"group\"");
        // The index stays valid because groups_ is not reordered or resized until the next parse.
        pr.group = findGroup(p["group"].get<std::string>());
        if (pr.group < 0)
            return groups_.clear(), err(where, "no group named \"" + p["group"].get<std::string>() + "\"");
        if (p.contains("unit") && !p["unit"].is_string())
            return groups_.clear(), err(where, "\"unit\": expected \"dB\" or \"linear\"");
        std::string unit = p.value("unit", std::string("dB"));
        if (unit != "dB" && unit != "linear")
            return groups_.clear(), err(where, "\"unit\": expected \"dB\" or \"linear\"");
        pr.decibels = unit == "dB";
        // Both defaults mean a gain of 1: 0 dB or a linear 1.
        pr.value = pr.decibels ? 0.f : 1.f;
        if (p.contains("default")) {
            pr.value = checkedFloatOr(p["default"], NAN);
            if (!std::isfinite(pr.value))
                return groups_.clear(), err(where, "\"default\": expected a number");
        }
        params.push_back(pr);
    }
    params_ = params;
    // Runs last, so a parameter's starting value overrides its group's "volume". A group at -10 dB
    // with a dB parameter that has no default starts at gain 1.
    for (const Param& p : params_) apply(p);
    return {};
}

}  // namespace qf
