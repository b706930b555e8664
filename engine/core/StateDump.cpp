/*
 * Builds a JSON snapshot of the running engine and turns it into text or a file. buildStateDump
 * gathers clocks, preferences, objects and the recorded cues, log, urls and notices. For the
 * objects it calls dumpObject on each root and then on the templates root, if there is one.
 * Objects land in one flat array, a parent before its children, so nesting shows only in each
 * "path". writeStateDump chains the build, dumpJson and the file write.
 */
#include "engine/core/StateDump.h"

#include <cmath>
#include <fstream>

#include "engine/core/EngineCore.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"

namespace qf {

namespace {

// Handed to each save call, so a path asked for there matches that object's own "path" entry. It
// holds the engine by reference and must not outlive it.
struct PathContext : DumpContext {
    EngineCore& engine;
    explicit PathContext(EngineCore& e) : engine(e) {}
    std::string pathOf(const Object& o) override { return engine.pathOf(o); }
};

void dumpObject(EngineCore& e, const Object& o, PathContext& ctx, Json& out) {
    Json obj;
    obj["path"] = e.pathOf(o);
    obj["tag"] = o.tag();
    obj["active"] = o.activeInHierarchy();
    Vec3 p = o.position();
    Vec3 s = o.lossyScale();
    obj["position"] = Codec<Vec3>::save(p, ctx);
    obj["rotation"] = floatToJson(o.rotation());
    obj["scale"] = Codec<Vec3>::save(s, ctx);
    Json comps = Json::object();
    std::map<std::string, int> seen;
    for (auto& c : o.components()) {
        const TypeInfo& info = c->typeInfo();
        Json fields = Json::object();
        for (const FieldInfo& f : info.fields) {
            // A save that throws costs only its own field, which becomes null; the rest of the
            // dump goes on.
            try {
                fields[f.name] = f.save(*c, ctx);
            } catch (const std::exception&) {
                fields[f.name] = nullptr;
            }
        }
        int k = seen[info.name]++;
        // A second component of one type gets its index among the object's components.
        std::string key = info.name;
        // Without a suffix the later component would overwrite the earlier one under the same key.
        // The index counts components of all types: for A, B, A the keys are "A", "B" and "A[2]".
        if (k > 0) {
            size_t index = 0;
            for (size_t i = 0; i < o.components().size(); ++i)
                if (o.components()[i].get() == c.get()) index = i;
            key += "[" + std::to_string(index) + "]";
        }
        comps[key] = std::move(fields);
    }
    obj["components"] = std::move(comps);
    out.push_back(std::move(obj));
    for (size_t i = 0; i < o.childCount(); ++i) dumpObject(e, *o.child(i), ctx, out);
}

}  // namespace

Json buildStateDump(EngineCore& engine) {
    const Time& t = engine.time();
    Json d;
    d["frame"] = t.frameCount;
    // Clocks are sums of frame steps; a nanosecond rounding keeps 600 frames of 1/60 s at 10.0.
    auto clock = [](double v) { return std::round(v * 1e9) / 1e9; };
    d["time"] = clock(t.time);
    d["realtime"] = clock(t.realtime);
    d["timeScale"] = floatToJson(t.timeScale);
    d["physicsStep"] = floatToJson(t.fixedDeltaTime);
    d["scene"] = engine.sceneIndex();
    Json prefs = Json::object();
    if (engine.hasPrefs()) {
        for (const auto& entry : engine.prefs().entries()) {
            if (auto* i = std::get_if<int>(&entry.value))
                prefs[entry.key] = *i;
            else if (auto* f = std::get_if<float>(&entry.value)) {
                // Always a number with a decimal point, whatever its value.
                Json v = floatToJson(*f);
                // Null is passed through because get<double> would throw on it. A whole 3 becomes
                // a double and prints as 3.0, which tells it from an int preference.
                prefs[entry.key] = v.is_null() ? Json(nullptr) : Json(v.get<double>());
            } else
                prefs[entry.key] = std::get<std::string>(entry.value);
        }
    }
    d["prefs"] = std::move(prefs);
    PathContext ctx(engine);
    Json objects = Json::array();
    for (auto& r : engine.roots()) dumpObject(engine, *r, ctx, objects);
    if (Object* tmpl = engine.templatesRoot()) dumpObject(engine, *tmpl, ctx, objects);
    d["objects"] = std::move(objects);
    // Starting from an explicit array makes an empty list come out as [] instead of null.
    Json cues = Json::array();
    for (auto& c : engine.diagnostics().cues) cues.push_back({{"frame", c.frame}, {"name", c.name}});
    d["cues"] = std::move(cues);
    d["cuesDropped"] = engine.diagnostics().cuesDropped;
    Json log = Json::array();
    for (auto& e : engine.log().entries())
        log.push_back({{"frame", e.frame}, {"level", toString(e.level)}, {"text", e.text}});
    d["log"] = std::move(log);
    d["logDropped"] = engine.log().dropped();
    d["urls"] = engine.diagnostics().urls;
    Json notices = Json::array();
    for (auto& n : engine.diagnostics().notices) notices.push_back({{"frame", n.frame}, {"text", n.text}});
    d["notices"] = std::move(notices);
    return d;
}

// Invalid UTF-8 in a string is replaced with U+FFFD; the strict handler would throw and lose the
// whole dump.
std::string dumpJson(const Json& j) {
    // nlohmann writes each double as the shortest text that reads back as that double; floats went in
    // as the double nearest their shortest decimal, so they come out as that decimal.
    return j.dump(1, ' ', false, Json::error_handler_t::replace);
}

// Returns an empty string on success, otherwise the error text. Opening truncates an existing file
// before the dump is built.
std::string writeStateDump(EngineCore& engine, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write the state dump to " + path;
    out << dumpJson(buildStateDump(engine)) << "\n";
    // Closing flushes the buffer, so a late write failure, such as a full disk, is caught by the
    // check that follows.
    out.close();
    if (!out) return "cannot write the state dump to " + path;
    return {};
}

}  // namespace qf
