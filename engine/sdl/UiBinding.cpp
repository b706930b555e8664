/*
 * Reads and writes the JSON form of a UI binding, which shows, hides or toggles an object or calls
 * a named operation on one of its components, and carries it out. load() checks names and argument
 * counts against the type registry and throws ValueError, so mistakes surface at loading. The
 * target can change afterwards, so problem() and invoke() look up the component and operation
 * afresh by name; problem() returns its finding as text, while invoke() writes failures to the
 * engine log.
 */
#include "platform/UI.h"

#include "engine/core/EngineCore.h"
#include "platform/Codecs.h"
#include "platform/Registry.h"

namespace qf {

UiBinding::UiBinding() = default;
UiBinding::UiBinding(const UiBinding&) = default;
UiBinding& UiBinding::operator=(const UiBinding&) = default;
UiBinding::~UiBinding() = default;

namespace {

const char* kBindingShape =
    "expected {\"target\": \"path\", \"call\": \"Type.operation\", \"args\": [...]} or "
    "{\"target\": \"path\", \"action\": \"show\" | \"hide\" | \"toggle\"}";

// The first match in component order wins, so a second component of the same type cannot be
// reached by a binding. The object keeps ownership; null when it has none of that type.
Component* componentNamed(Object& o, const std::string& type) {
    for (auto& c : o.components())
        if (c->typeName() == type) return c.get();
    return nullptr;
}

}  // namespace

Json Codec<UiBinding>::save(const UiBinding& b, DumpContext& ctx) {
    Json j = {{"target", Codec<Ref<Object>>::save(b.target, ctx)}};
    switch (b.action) {
        case UiBinding::Action::Show:
            j["action"] = "show";
            break;
        case UiBinding::Action::Hide:
            j["action"] = "hide";
            break;
        case UiBinding::Action::Toggle:
            j["action"] = "toggle";
            break;
        case UiBinding::Action::Call:
            j["call"] = b.component + "." + b.operation;
            // Written only when given, because an empty list and no list differ: without one,
            // invoke() may pass its own value on.
            if (b.hasArgs) j["args"] = b.args;
            break;
    }
    return j;
}

void Codec<UiBinding>::load(UiBinding& b, const Json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("target")) throw ValueError(kBindingShape);
    for (auto& [key, v] : j.items())
        if (key != "target" && key != "call" && key != "args" && key != "action" && key != "comment")
            throw ValueError("unknown key \"" + key + "\"; " + kBindingShape);
    // Clears what an earlier load left, such as args and hasArgs, which the action branch below
    // does not touch.
    b = {};
    Object* target = resolveObject(j["target"], ctx);
    b.target = target;
    // Kept beside the reference so that invoke() can look the object up again once the reference
    // is dead.
    if (j["target"].is_string()) b.targetPath = j["target"].get<std::string>();
    if (j.contains("action")) {
        if (j.contains("call") || j.contains("args"))
            throw ValueError("a binding has either \"action\" or \"call\"");
        // A value that is not a string becomes empty here, matches no action and ends in the error
        // below, which prints it as it was given.
        std::string a = j["action"].is_string() ? j["action"].get<std::string>() : "";
        if (a == "show")
            b.action = UiBinding::Action::Show;
        else if (a == "hide")
            b.action = UiBinding::Action::Hide;
        else if (a == "toggle")
            b.action = UiBinding::Action::Toggle;
        else
            throw ValueError("action: expected \"show\", \"hide\" or \"toggle\", got " + j["action"].dump());
        return;
    }
    if (!j.contains("call") || !j["call"].is_string()) throw ValueError(kBindingShape);
    std::string call = j["call"].get<std::string>();
    // The first dot splits: "Door.open.now" gives the component "Door" and the operation
    // "open.now".
    size_t dot = call.find('.');
    if (dot == std::string::npos) throw ValueError("call: expected \"Type.operation\", got \"" + call + "\"");
    b.component = call.substr(0, dot);
    b.operation = call.substr(dot + 1);
    const TypeInfo* type = Registry::types().find(b.component);
    if (!type) throw ValueError("call: unknown component type \"" + b.component + "\"");
    const OpInfo* op = type->op(b.operation);
    if (!op) throw ValueError("call: " + b.component + " has no operation \"" + b.operation + "\"");
    if (!componentNamed(*target, b.component))
        throw ValueError("call: the target " + j["target"].get<std::string>() + " has no " + b.component);
    if (j.contains("args")) {
        const Json& a = j["args"];
        if (!a.is_array()) throw ValueError("args: expected a list");
        // Only plain values pass; null, lists and objects inside the list are refused.
        for (const Json& x : a)
            if (!x.is_number() && !x.is_string() && !x.is_boolean())
                throw ValueError("args: expected numbers, strings and booleans, got " + x.dump());
        b.args.assign(a.begin(), a.end());
        b.hasArgs = true;
        if (b.args.size() != op->arity)
            throw ValueError("call " + call + ": takes " + std::to_string(op->arity) +
                             " argument(s), the binding gives " + std::to_string(b.args.size()));
    } else if (op->arity > 1) {
        // Without "args", an operation taking one argument is let through, since invoke() can fill
        // it with the value it is handed. Nothing could supply two or more.
        throw ValueError("call " + call + ": takes " + std::to_string(op->arity) +
                         " arguments; give \"args\"");
    }
}

// An empty string means no problem was found. `passesValue` tells whether the caller will hand
// invoke() a value.
std::string UiBinding::problem(bool passesValue) const {
    Object* t = target.get();
    if (!t) return target.wasSet() ? "its target is gone" : "it has no target";
    // Showing, hiding and toggling need nothing but the target.
    if (action != Action::Call) return {};
    Component* c = componentNamed(*t, component);
    if (!c) return "its target " + t->engine().pathOf(*t) + " has no " + component;
    const OpInfo* op = c->typeInfo().op(operation);
    if (!op) return component + " has no operation " + operation;
    // Listed arguments replace the passed value rather than adding to it: two in the list count as
    // 2 with or without a value.
    size_t given = hasArgs ? args.size() : passesValue ? 1 : 0;
    if (given != op->arity)
        return component + "." + operation + " takes " + std::to_string(op->arity) +
               " argument(s), the binding gives " + std::to_string(given);
    return {};
}

void UiBinding::invoke(Engine& engine, const std::string& who, const Json* value) const {
    Object* t = target.get();
    // A call whose target has gone tries the stored path again, and accepts what it finds only if
    // it has the component. The result is not stored, so each later call searches again. The other
    // actions do not search and report the target as gone.
    if (!t && target.wasSet() && action == Action::Call && !targetPath.empty()) {
        t = engine.find(targetPath);
        if (t && !componentNamed(*t, component)) t = nullptr;
    }
    if (!t) {
        engine.log().engineError(who + ": binding " + (target.wasSet() ? "target is gone" : "has no target"));
        return;
    }
    switch (action) {
        case Action::Show:
            t->setActive(true);
            return;
        case Action::Hide:
            t->setActive(false);
            return;
        case Action::Toggle:
            t->setActive(!t->activeSelf());
            return;
        case Action::Call:
            break;
    }
    Component* c = componentNamed(*t, component);
    const OpInfo* op = c ? c->typeInfo().op(operation) : nullptr;
    // A null op stands for a missing component as well as a missing operation, so past this test c
    // can be dereferenced.
    if (!op) {
        engine.log().engineError(who + ": binding " + component + "." + operation + ": " +
                                 problem(value != nullptr));
        return;
    }
    // A copy, so that the value put in below serves this call only and the binding stays as
    // loaded.
    std::vector<Json> argv = args;
    // The value goes only to an operation taking exactly one argument; one that takes none is
    // called with an empty list.
    if (!hasArgs && value && op->arity == 1) argv = {*value};
    try {
        core(engine).guarded(*c, [&] { op->call(*c, argv); });
    } catch (const ValueError& e) {
        // A ValueError that reaches this point, for instance over an argument of the wrong kind,
        // is logged and does not reach the caller.
        engine.log().engineError(who + ": binding " + component + "." + operation + ": " + e.what());
    }
}

}  // namespace qf
