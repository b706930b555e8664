/*
 * Builds an AnimatorController from JSON and reports the first mistake as a message that says
 * where in the file it is. Parsing goes parameters, then states with their tracks and events, then
 * transitions, because conditions and transitions are stored as indices found by looking up names
 * already read. Tracks from all states share one list of bindings, so per-state lookup tables are
 * laid out only after the last state is parsed. The parsing helpers throw on bad input, and
 * parseAnimatorController turns that into a returned string, where empty means success. The
 * looping-time functions at the end stand apart and need no controller.
 */
#include "engine/core/AnimatorController.h"

#include "engine/core/JsonText.h"
#include "platform/Registry.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qf {

using Json = nlohmann::json;

namespace {

// Carries the place in the file ("state \"run\": track 2") up to the one message.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Does not return, so code after a failed check can rely on that check having passed. The
// exception unwinds through however many nested parsers are active and is caught in
// parseAnimatorController.
[[noreturn]] void fail(const std::string& what) {
    throw FormatError(what);
}

// Refuses misspelt keys instead of ignoring them. "comment" is accepted in every object checked
// here but is not listed among the expected keys. The object check comes first in the callers,
// since items() is meant to walk named members.
void checkKeys(const Json& j, std::initializer_list<const char*> known, const std::string& where) {
    for (auto& [key, value] : j.items()) {
        bool ok = key == "comment";
        for (const char* k : known) ok = ok || key == k;
        if (!ok) {
            std::string list;
            for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
            fail(where + "unknown key \"" + key + "\" (expected " + list + ")");
        }
    }
}

// A missing optional key and an explicit "" both come back empty, so callers cannot tell them
// apart. "required" demands only that the key is present: "" still passes and has to be refused by
// the caller where it matters, as parseState does for names.
std::string stringAt(const Json& j, const char* key, const std::string& where, bool required = true) {
    if (!j.contains(key)) {
        if (required) fail(where + "missing \"" + key + "\"");
        return {};
    }
    if (!j[key].is_string()) fail(where + "\"" + key + "\": expected a string, got " + j[key].dump());
    return j[key].get<std::string>();
}

// The fallback is returned unchecked when the key is absent. A key that is present but unusable
// never falls back quietly; it is an error.
float numberAt(const Json& j, const char* key, float fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    const Json& v = j[key];
    // NAN is handed over as the substitute value, so one finite test covers a wrong type, an
    // out-of-range number and an infinity alike.
    float f = checkedFloatOr(v, NAN);
    if (!std::isfinite(f))
        fail(where + "\"" + key + "\": expected a number within a float's range, got " + briefJson(v));
    return f;
}

// Only JSON true and false pass; 0, 1 and "true" are errors.
bool boolAt(const Json& j, const char* key, bool fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_boolean()) fail(where + "\"" + key + "\": expected true or false, got " + j[key].dump());
    return j[key].get<bool>();
}

// Returns a reference, either into j or to the one static empty array, so j must outlive the
// result. The static gives an absent key something lasting to refer to, and callers can loop
// without a special case.
const Json& arrayAt(const Json& j, const char* key, const std::string& where) {
    static const Json empty = Json::array();
    if (!j.contains(key)) return empty;
    if (!j[key].is_array()) fail(where + "\"" + key + "\": expected a list, got " + j[key].dump());
    return j[key];
}

// Accepts "#rrggbb", "#rrggbbaa" or a list of three or four numbers. Alpha is set to 1 first, so
// the short forms are opaque. "#ff8000" gives 1, 128/255 (about 0.502), 0 and alpha 1. List
// components need only be finite; they are not held to 0..1. On false, out may already be partly
// written.
bool parseColour(const Json& v, AnimValue& out) {
    out.n = 4;
    out.v[3] = 1;
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        // Checking every digit first matters because stoul accepts signs and leading spaces, and
        // throws its own exception type, not FormatError, when it finds no digits. The cast is
        // needed because isxdigit is undefined for negative char values.
        for (size_t i = 1; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
        // The bound yields one pass per pair of digits: size 7 runs i = 0 to 2, size 9 runs i = 0
        // to 3.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i)
            out.v[i] = float(std::stoul(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.f;
        return true;
    }
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        out.v[i] = checkedFloatOr(v[i], NAN);
        if (!std::isfinite(out.v[i])) return false;
    }
    return true;
}

// A key value of the binding's kind; false when it does not fit.
bool parseValue(const Json& v, AnimValueKind kind, AnimValue& out) {
    // Only the members that belong to the kind are written: Flag and Text leave v and n alone. A
    // two-element vector sets n to 2 and does not touch v[2], so n tells how many components the
    // file gave.
    switch (kind) {
        case AnimValueKind::Number:
            out.v[0] = checkedFloatOr(v, NAN);
            out.n = 1;
            return std::isfinite(out.v[0]);
        case AnimValueKind::Vector:
            if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
            for (size_t i = 0; i < v.size(); ++i) {
                out.v[i] = checkedFloatOr(v[i], NAN);
                if (!std::isfinite(out.v[i])) return false;
            }
            out.n = int(v.size());
            return true;
        case AnimValueKind::Flag:
            if (!v.is_boolean()) return false;
            out.flag = v.get<bool>();
            return true;
        case AnimValueKind::Text:
            if (!v.is_string()) return false;
            out.text = v.get<std::string>();
            return true;
        case AnimValueKind::Colour:
            return parseColour(v, out);
    }
    return false;
}

// Worded to fit into parseTrack's and bindingFor's messages, so it should describe exactly what
// parseValue accepts for the same kind.
const char* expected(AnimValueKind kind) {
    switch (kind) {
        case AnimValueKind::Number:
            return "a number";
        case AnimValueKind::Vector:
            return "[x, y] or [x, y, z]";
        case AnimValueKind::Flag:
            return "true or false";
        case AnimValueKind::Text:
            return "a string";
        case AnimValueKind::Colour:
            return "a colour [r, g, b(, a)] or \"#rrggbb(aa)\"";
    }
    return "";
}

// A field track's kind follows its first key's value.
AnimValueKind kindOfValue(const Json& v) {
    // A string counts as a colour when its first character is '#', so a text value starting with
    // '#' is then held to the colour format. A list always means a colour, never a vector.
    // Anything else, null included, is called a number and left for parseValue to judge.
    if (v.is_boolean()) return AnimValueKind::Flag;
    if (v.is_string())
        return v.get<std::string>().rfind('#', 0) == 0 ? AnimValueKind::Colour : AnimValueKind::Text;
    if (v.is_array()) return AnimValueKind::Colour;
    return AnimValueKind::Number;
}

// Gives the index of the matching binding, adding it if new. Path, property, component and field
// make the identity; kind does not, so the same field keyed with a number in one place and a
// colour in another is an error, not two bindings. Entries are only appended, which keeps indices
// already stored in tracks valid.
int bindingFor(AnimatorController& c, AnimBinding b, const std::string& where) {
    for (size_t i = 0; i < c.bindings.size(); ++i) {
        const AnimBinding& o = c.bindings[i];
        if (o.path == b.path && o.property == b.property && o.component == b.component &&
            o.field == b.field) {
            if (o.kind != b.kind)
                fail(where + b.label() + " is animated with " + expected(b.kind) + " here but with " +
                     expected(o.kind) + " in another state");
            return int(i);
        }
    }
    c.bindings.push_back(std::move(b));
    return int(c.bindings.size() - 1);
}

AnimTrack parseTrack(AnimatorController& c, const Json& j, const std::string& where) {
    if (!j.is_object()) fail(where + "expected a JSON object");
    checkKeys(j, {"path", "property", "component", "field", "keys", "interpolation"}, where);
    AnimBinding b;
    b.path = stringAt(j, "path", where, false);
    std::string prop = stringAt(j, "property", where, false);
    std::string comp = stringAt(j, "component", where, false);
    std::string field = stringAt(j, "field", where, false);
    const Json& keys = arrayAt(j, "keys", where);
    // The later keys[0] and parseState's keys.back() both depend on this refusal of an empty list.
    if (keys.empty()) fail(where + "\"keys\": a track needs at least one key [time, value]");
    // Together these two checks leave exactly two forms: "property" alone, or "component" and
    // "field" both present and non-empty.
    if (!prop.empty() && (!comp.empty() || !field.empty()))
        fail(where + "give either \"property\" or \"component\" and \"field\", not both");
    if (prop.empty() && (comp.empty() || field.empty()))
        fail(where +
             "missing \"property\" (position, rotation, scale, active, sprite, color) or "
             "\"component\" and \"field\"");
    if (prop == "position" || prop == "scale") {
        b.property = prop == "position" ? AnimProperty::Position : AnimProperty::Scale;
        b.kind = AnimValueKind::Vector;
    } else if (prop == "rotation") {
        b.property = AnimProperty::Rotation;
        b.kind = AnimValueKind::Number;
    } else if (prop == "active") {
        b.property = AnimProperty::Active;
        b.kind = AnimValueKind::Flag;
    } else if (prop == "sprite" || prop == "color") {
        // Shorthands for the sprite renderer's registered fields.
        b.property = AnimProperty::Field;
        // Writing the component and field out in full produces the same identity, so a shorthand
        // in one state and the long form in another share a binding.
        b.component = "SpriteRenderer";
        b.field = prop;
        b.kind = prop == "sprite" ? AnimValueKind::Text : AnimValueKind::Colour;
    } else if (!prop.empty()) {
        fail(where + "\"property\": unknown property \"" + prop +
             "\" (expected position, rotation, scale, active, sprite or color)");
    } else {
        b.property = AnimProperty::Field;
        b.component = comp;
        b.field = field;
        const Json& k0 = keys[0];
        // If the first key is not a [time, value] pair, Number is only a stand-by: the key loop
        // below rejects that key with a message naming its position.
        b.kind = k0.is_array() && k0.size() == 2 ? kindOfValue(k0[1]) : AnimValueKind::Number;
    }
    std::string interp = stringAt(j, "interpolation", where, false);
    if (!interp.empty() && interp != "linear" && interp != "step")
        fail(where + "\"interpolation\": expected \"linear\" or \"step\", got \"" + interp + "\"");

    AnimTrack t;
    // Flags and text have no values in between, so they step even when the file says "linear".
    t.step = interp == "step" || b.kind == AnimValueKind::Flag || b.kind == AnimValueKind::Text;
    AnimValueKind kind = b.kind;
    t.binding = bindingFor(c, b, where);
    // Starts below the lowest legal time, so a first key at 0 passes. Only going backwards is
    // refused: two keys at the same time are allowed and keep their file order.
    float last = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string at = where + "key " + std::to_string(i + 1) + ": ";
        const Json& k = keys[i];
        if (!k.is_array() || k.size() != 2 || !k[0].is_number())
            fail(at + "expected [time, " + expected(kind) + "], got " + k.dump());
        AnimKey key;
        key.time = checkedFloatOr(k[0], NAN);
        if (!std::isfinite(key.time) || key.time < 0)
            fail(at + "the time must be 0 or more, got " + k[0].dump());
        if (key.time < last) fail(at + "keys must be in time order");
        last = key.time;
        if (!parseValue(k[1], kind, key.value))
            fail(at + "expected " + std::string(expected(kind)) + ", got " + k[1].dump());
        t.keys.push_back(std::move(key));
    }
    return t;
}

// Until the name is known, messages use where0, which carries the state's number. That is why the
// name is read before checkKeys, so an unknown key is reported under the state's own name. "any"
// is reserved for a transition's "from".
AnimState parseState(AnimatorController& c, const Json& j, const std::string& where0) {
    if (!j.is_object()) fail(where0 + "expected a JSON object");
    AnimState s;
    s.name = stringAt(j, "name", where0);
    std::string where = "state \"" + s.name + "\": ";
    if (s.name.empty() || s.name == "any") fail(where + "a state needs a name other than \"any\"");
    checkKeys(j, {"name", "loop", "speed", "length", "tracks", "events"}, where);
    s.loop = boolAt(j, "loop", true, where);
    s.speed = numberAt(j, "speed", 1, where);
    if (s.speed < 0) fail(where + "\"speed\": must be 0 or more");
    // Collects the latest key or event time, which becomes the default length. With a last key at
    // 0.8 and an event at 1.0, an omitted "length" gives 1.0 and a "length" of 0.9 is an error. A
    // state with no tracks or events defaults to 0.
    float end = 0;
    const Json& tracks = arrayAt(j, "tracks", where);
    for (size_t i = 0; i < tracks.size(); ++i) {
        s.tracks.push_back(parseTrack(c, tracks[i], where + "track " + std::to_string(i + 1) + ": "));
        // The last key is also the latest, because parseTrack insists on time order.
        end = std::max(end, s.tracks.back().keys.back().time);
    }
    const Json& events = arrayAt(j, "events", where);
    for (size_t i = 0; i < events.size(); ++i) {
        std::string at = where + "event " + std::to_string(i + 1) + ": ";
        const Json& e = events[i];
        if (!e.is_object()) fail(at + "expected {\"time\": ..., \"op\": ..., \"args\": [...]}");
        checkKeys(e, {"time", "op", "args"}, at);
        AnimEvent ev;
        if (!e.contains("time")) fail(at + "missing \"time\"");
        ev.time = numberAt(e, "time", 0, at);
        if (ev.time < 0) fail(at + "\"time\": must be 0 or more");
        ev.op = stringAt(e, "op", at);
        for (const Json& a : arrayAt(e, "args", at)) {
            // Arguments stay as JSON values, so nested lists, objects and null are kept out here.
            if (!a.is_number() && !a.is_string() && !a.is_boolean())
                fail(at + "\"args\": arguments are numbers, strings or booleans, got " + a.dump());
            ev.args.push_back(a);
        }
        end = std::max(end, ev.time);
        s.events.push_back(std::move(ev));
    }
    // Events may be written in any order, unlike keys. The stable sort keeps the file's order for
    // events at the same time.
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    s.length = numberAt(j, "length", end, where);
    if (s.length < 0) fail(where + "\"length\": must be 0 or more");
    if (s.length < end)
        fail(where + "\"length\": " + std::to_string(s.length) + " is shorter than its last key or event");
    return s;
}

// Needs c.params complete, since it stores the parameter's index and checks the operator against
// its type. Booleans are stored as 1 or 0, the same encoding parseAll uses for their defaults.
AnimCondition parseCondition(const AnimatorController& c, const Json& j, const std::string& where) {
    if (!j.is_object()) fail(where + "expected {\"param\": ..., \"op\": ..., \"value\": ...}");
    checkKeys(j, {"param", "op", "value"}, where);
    std::string name = stringAt(j, "param", where);
    AnimCondition cond;
    cond.param = c.findParam(name);
    if (cond.param < 0) fail(where + "no parameter named \"" + name + "\"");
    std::string op = stringAt(j, "op", where, false);
    const AnimParam& p = c.params[size_t(cond.param)];
    switch (p.type) {
        case AnimParamType::Trigger:
            if (!op.empty() || j.contains("value"))
                fail(where + "\"" + name + "\" is a trigger: it takes no op or value");
            cond.op = AnimConditionOp::Trigger;
            break;
        case AnimParamType::Bool:
            // "==" may be left out for a bool, but a float must name its operator.
            if (op.empty() || op == "==")
                cond.op = AnimConditionOp::Equals;
            else if (op == "!=")
                cond.op = AnimConditionOp::NotEquals;
            else
                fail(where + "\"" + name + "\" is a bool: op is \"==\" or \"!=\", got \"" + op + "\"");
            if (!j.contains("value") || !j["value"].is_boolean())
                fail(where + "\"" + name + "\" is a bool: \"value\" must be true or false");
            cond.value = j["value"].get<bool>() ? 1.f : 0.f;
            break;
        case AnimParamType::Float:
            if (op == ">")
                cond.op = AnimConditionOp::Greater;
            else if (op == "<")
                cond.op = AnimConditionOp::Less;
            else
                fail(where + "\"" + name + "\" is a float: op is \">\" or \"<\", got \"" + op + "\"");
            // Without this check numberAt would quietly compare against its fallback of 0.
            if (!j.contains("value")) fail(where + "missing \"value\"");
            cond.value = numberAt(j, "value", 0, where);
            break;
    }
    return cond;
}

// "any" has its special meaning only under "from". Under "to" or "defaultState" it goes through
// the ordinary lookup like any other name.
int stateNamed(const AnimatorController& c, const Json& j, const char* key, const std::string& where) {
    std::string name = stringAt(j, key, where);
    if (name == "any" && std::string(key) == "from") return AnimTransition::kAnyState;
    int s = c.findState(name);
    if (s < 0) fail(where + "\"" + key + "\": no state named \"" + name + "\"");
    return s;
}

// Fills c step by step and may throw with it half built. The order of the sections here is fixed
// by their lookups, not by their order in the file.
void parseAll(const Json& j, AnimatorController& c) {
    if (!j.is_object()) fail("expected a JSON object with \"parameters\", \"states\" and \"transitions\"");
    checkKeys(j, {"parameters", "defaultState", "states", "transitions"}, "");
    const Json& params = arrayAt(j, "parameters", "");
    for (size_t i = 0; i < params.size(); ++i) {
        std::string where = "parameter " + std::to_string(i + 1) + ": ";
        const Json& p = params[i];
        if (!p.is_object()) fail(where + "expected {\"name\": ..., \"type\": ...}");
        checkKeys(p, {"name", "type", "default"}, where);
        AnimParam ap;
        ap.name = stringAt(p, "name", where);
        where = "parameter \"" + ap.name + "\": ";
        // Run before the push, so a parameter cannot match itself. It uses the same lookup as the
        // conditions do, so two names that lookup treats as equal are refused.
        if (c.findParam(ap.name) >= 0) fail(where + "declared twice");
        std::string type = stringAt(p, "type", where);
        if (type == "bool") {
            ap.type = AnimParamType::Bool;
            ap.defaultValue = boolAt(p, "default", false, where) ? 1.f : 0.f;
        } else if (type == "float") {
            ap.type = AnimParamType::Float;
            ap.defaultValue = numberAt(p, "default", 0, where);
        } else if (type == "trigger") {
            ap.type = AnimParamType::Trigger;
            if (p.contains("default")) fail(where + "a trigger has no default");
        } else {
            fail(where + "\"type\": expected \"bool\", \"float\" or \"trigger\", got \"" + type + "\"");
        }
        c.params.push_back(std::move(ap));
    }
    const Json& states = arrayAt(j, "states", "");
    if (states.empty()) fail("\"states\": an animator needs at least one state");
    for (size_t i = 0; i < states.size(); ++i) {
        AnimState s = parseState(c, states[i], "state " + std::to_string(i + 1) + ": ");
        if (c.findState(s.name) >= 0) fail("state \"" + s.name + "\": declared twice");
        c.states.push_back(std::move(s));
    }
    // Running total of tracks. States with 3, 2 and 4 tracks get bases 0, 3 and 5, so base plus
    // position numbers every track in the controller uniquely.
    size_t trackBase = 0;
    for (AnimState& s : c.states) {
        s.trackBase = trackBase;
        trackBase += s.tracks.size();
        // Must come before trackOf is filled, because trackOf stores positions in the sorted list.
        std::stable_sort(s.tracks.begin(), s.tracks.end(),
                         [](const AnimTrack& a, const AnimTrack& b) { return a.binding < b.binding; });
        // One slot per binding of the whole controller, -1 where this state has no track, which is
        // why this waits until all states are parsed. With three bindings and tracks on 2 and 0,
        // the sorted tracks are 0, 2 and trackOf becomes 0, -1, 1. A slot already filled means a
        // second track on the same binding.
        s.trackOf.assign(c.bindings.size(), -1);
        for (size_t t = 0; t < s.tracks.size(); ++t) {
            int& slot = s.trackOf[size_t(s.tracks[t].binding)];
            if (slot >= 0)
                fail("state \"" + s.name + "\": " + c.bindings[size_t(s.tracks[t].binding)].label() +
                     " has two tracks");
            slot = int(t);
        }
    }
    // The first state in the file is the default; the check on an empty list guarantees there is
    // one.
    c.defaultState = 0;
    if (j.contains("defaultState")) c.defaultState = stateNamed(c, j, "defaultState", "");
    const Json& transitions = arrayAt(j, "transitions", "");
    // Splitting puts "any" transitions ahead of the rest while each group keeps its file order. A
    // -> B, any -> C, B -> A is stored as any -> C, A -> B, B -> A, with anyCount 1.
    std::vector<AnimTransition> any, others;
    for (size_t i = 0; i < transitions.size(); ++i) {
        std::string where = "transition " + std::to_string(i + 1) + ": ";
        const Json& t = transitions[i];
        if (!t.is_object()) fail(where + "expected a JSON object");
        checkKeys(t, {"from", "to", "conditions", "duration", "exitTime", "offset", "toSelf"}, where);
        AnimTransition tr;
        tr.from = stateNamed(c, t, "from", where);
        tr.to = stateNamed(c, t, "to", where);
        where = "transition " + std::to_string(i + 1) + " (" +
                (tr.from < 0 ? std::string("any") : c.states[size_t(tr.from)].name) + " -> " +
                c.states[size_t(tr.to)].name + "): ";
        const Json& conds = arrayAt(t, "conditions", where);
        for (size_t k = 0; k < conds.size(); ++k)
            tr.conditions.push_back(
                parseCondition(c, conds[k], where + "condition " + std::to_string(k + 1) + ": "));
        tr.duration = numberAt(t, "duration", 0, where);
        if (tr.duration < 0) fail(where + "\"duration\": must be 0 or more");
        // Absent and 0 differ: an exitTime of 0 is set, and it alone satisfies the check below
        // that a transition has something to wait for. Unlike offset, it has no upper limit.
        if (t.contains("exitTime")) {
            tr.exitTime = numberAt(t, "exitTime", 0, where);
            if (*tr.exitTime < 0) fail(where + "\"exitTime\": must be 0 or more");
        }
        tr.offset = numberAt(t, "offset", 0, where);
        if (tr.offset < 0 || tr.offset > 1) fail(where + "\"offset\": a normalised time from 0 to 1");
        tr.toSelf = boolAt(t, "toSelf", false, where);
        if (tr.conditions.empty() && !tr.exitTime)
            fail(where + "a transition needs conditions or an \"exitTime\", or it would never wait");
        (tr.from == AnimTransition::kAnyState ? any : others).push_back(std::move(tr));
    }
    // Taken before the move on the next line, after which the vector's contents can no longer be
    // relied on.
    c.anyCount = any.size();
    c.transitions = std::move(any);
    c.transitions.insert(c.transitions.end(), others.begin(), others.end());
    for (size_t s = 0; s < c.states.size(); ++s)
        for (size_t t = 0; t < c.transitions.size(); ++t)
            if (t < c.anyCount || c.transitions[t].from == int(s)) {
                // Indices into the final order, so this runs after both groups are joined. In the
                // example above, A gets 0, 1, B gets 0, 2 and C gets 0. An "any" transition is
                // listed even for the state it leads to, whatever its toSelf. waits becomes true
                // if at least one listed exit has an exitTime.
                c.states[s].exits.push_back(int(t));
                c.states[s].waits = c.states[s].waits || c.transitions[t].exitTime.has_value();
            }
}

}  // namespace

// Names the binding for error messages; an empty path stands for the animator's own object.
std::string AnimBinding::label() const {
    std::string where = path.empty() ? "the animator's object" : "\"" + path + "\"";
    switch (property) {
        case AnimProperty::Position:
            return where + " position";
        case AnimProperty::Rotation:
            return where + " rotation";
        case AnimProperty::Scale:
            return where + " scale";
        case AnimProperty::Active:
            return where + " active";
        case AnimProperty::Field:
            return where + " " + component + "." + field;
    }
    return where;
}

// Returns the first match, or -1. Conditions keep this index, so reordering params after parsing
// would break them.
int AnimatorController::findParam(std::string_view name) const {
    for (size_t i = 0; i < params.size(); ++i)
        if (sameName(params[i].name, name)) return int(i);
    return -1;
}

// While parseAll is reading states this sees only those added so far, which is what makes it
// usable as the duplicate check.
int AnimatorController::findState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (sameName(states[i].name, name)) return int(i);
    return -1;
}

// Returns an empty string on success, otherwise the file name and the message. out is reset first,
// so nothing survives from an earlier use, but after an error it holds whatever was parsed before
// the failure. Only FormatError is caught; other exceptions pass through to the caller.
std::string parseAnimatorController(const Json& j, const std::string& file, AnimatorController& out) {
    out = {};
    out.file = file;
    try {
        parseAll(j, out);
    } catch (const FormatError& e) {
        return file + ": " + e.what();
    }
    return {};
}

// out is assigned only after reading and parsing both succeed, so on an error the caller keeps the
// controller it had.
std::string loadAnimatorController(const std::string& contentDir, const std::string& name,
                                   std::shared_ptr<const AnimatorController>& out) {
    std::string base = name;
    // "run" and "run.json" name the same file. The size test means a bare ".json" is not cut down
    // to an empty name.
    if (base.size() > 5 && base.compare(base.size() - 5, 5, ".json") == 0) base.resize(base.size() - 5);
    std::string rel = "animations/" + base + ".json";
    // Checked before the file is opened. Two dots are refused anywhere, even inside a name such as
    // "a..b", so a name cannot climb to a parent folder.
    if (base.empty() || base.find("..") != std::string::npos) return rel + ": not an animation name";
    Json j;
    if (std::string err = readJsonFile(contentDir + "/" + rel, rel, j); !err.empty()) return err;
    auto c = std::make_shared<AnimatorController>();
    if (std::string err = parseAnimatorController(j, rel, *c); !err.empty()) return err;
    out = std::move(c);
    return {};
}

// For callers that do not need the pass count; it is dropped here.
double loopTime(double t, float length) {
    double passes = -1;
    return loopTimeAfresh(t, length, passes);
}

// Wraps t into one pass of length and reports the whole passes completed: t = 7.5 with length 2
// returns 1.5 and sets passes to 3. When the fmod route is taken passes is left as the caller had
// it, so set it to a recognisable value first, as loopTime does with -1.
double loopTimeAfresh(double t, float length, double& passes) {
    double len = length;
    // length has 24 significant bits, so n * len is exact in a double while n stays below 2^28, and the
    // remainder t - n * len is then exact too (as fmod's is): the same bits as fmod.
    if (!(t >= 0) || !(len > 0) || t >= len * double(1 << 28)) return std::fmod(t, len);
    double n = std::floor(t / len);
    // The rounded quotient can land on the next whole number, never below the true one.
    if (n * len > t) n -= 1;
    if ((n + 1) * len <= t) n += 1;
    // At this point n * len <= t < (n + 1) * len, so the result is at least 0 and below length; t
    // equal to length gives 0 with one pass.
    passes = n;
    return t - n * len;
}

}  // namespace qf
