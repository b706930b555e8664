/*
 * Converts a touch to and from a JSON object with four keys, the phase written as its name.
 * Loading rejects a value that is not an object, an unknown key or an unknown phase with a
 * ValueError. A missing key is accepted and leaves its field at the default.
 */
#include "game/archery/touchCodec.h"
#include "platform/Registry.h"

#include <string>

namespace qf {

namespace {

// Compares against `toString`, which `save` also writes with, so the two directions share one set
// of names.
TouchPhase phaseFrom(const std::string& s) {
    for (TouchPhase p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                         TouchPhase::Cancelled})
        if (s == toString(p)) return p;
    // A phase that was not a string arrives as its JSON text, so the number 3 is reported as "3".
    throw ValueError("unknown touch phase \"" + s + "\"");
}

}  // namespace

Json Codec<Touch>::save(const Touch& t, DumpContext& ctx) {
    return Json{{"fingerId", t.fingerId},
                {"position", Codec<Vec2>::save(t.position, ctx)},
                {"rawPosition", Codec<Vec2>::save(t.rawPosition, ctx)},
                {"phase", toString(t.phase)}};
}

void Codec<Touch>::load(Touch& t, const Json& j, LoadContext& ctx) {
    if (!j.is_object())
        throw ValueError("expected a touch {\"fingerId\", \"position\", \"rawPosition\", \"phase\"}");
    // Clears the old touch first, so that nothing of it survives in a field whose key is absent.
    t = {};
    for (auto& [key, value] : j.items()) {
        if (key == "fingerId")
            Codec<int>::load(t.fingerId, value, ctx);
        else if (key == "position")
            Codec<Vec2>::load(t.position, value, ctx);
        else if (key == "rawPosition")
            Codec<Vec2>::load(t.rawPosition, value, ctx);
        else if (key == "phase")
            t.phase = phaseFrom(value.is_string() ? value.get<std::string>() : value.dump());
        else
            throw ValueError("unknown touch key \"" + key + "\"");
    }
}

}  // namespace qf
