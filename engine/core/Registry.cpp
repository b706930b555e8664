/*
 * Looks up component types by name or C++ type, and converts and checks the JSON values given to
 * their fields and operations. Operations and field writes go from a component to its TypeInfo,
 * then through the matching entry. The checked loaders throw ValueError with a shortened copy of
 * the bad value, while unknown fields and operations are warned about once and skipped. TypeInfo
 * objects are owned by the name map; the type map points at the same objects.
 */
#include "platform/Registry.h"

#include "engine/core/EngineCore.h"
#include "platform/Log.h"
#include "platform/Object.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace qf {

// JSON has no NaN or infinity, so these become null. Going through the shortest text keeps 0.1f as
// 0.1, where a direct widening to double would print 0.10000000149011612.
Json floatToJson(float v) {
    if (!std::isfinite(v)) return nullptr;
    // The double nearest to the shortest decimal prints back as that decimal.
    return std::strtod(floatText(v).c_str(), nullptr);
}

// Invalid UTF-8 is replaced instead of throwing, as this text is used while another error is being
// reported. Dumps longer than 60 bytes are cut to 57 plus three dots, which makes 60 again.
std::string briefJson(const Json& j) {
    std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

// Accepts integers and floats with a whole value: 3.0 gives 3, while 3.5 is refused. NaN fails the
// floor comparison because it equals nothing, and infinity passes that one but fails the range
// check.
int64_t checkedInt64(const Json& j, int64_t lo, int64_t hi) {
    if (j.is_number_integer()) {
        // An unsigned value above int64's range is out of every range we take.
        bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t(hi) : true;
        int64_t v = fits && j.is_number_unsigned() ? int64_t(j.get<uint64_t>()) : j.get<int64_t>();
        if (!fits || v < lo || v > hi)
            throw ValueError(briefJson(j) + " is outside the range " + std::to_string(lo) + ".." +
                             std::to_string(hi));
        return v;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (d != std::floor(d)) throw ValueError("expected a whole number, got " + briefJson(j));
        // Compared as doubles before converting: a double outside the range converts with undefined result.
        if (!(d >= double(lo) && d <= double(hi)))
            throw ValueError(briefJson(j) + " is outside the range " + std::to_string(lo) + ".." +
                             std::to_string(hi));
        return int64_t(d);
    }
    throw ValueError("expected an integer, got " + briefJson(j));
}

int checkedInt(const Json& j) {
    return int(checkedInt64(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float checkedFloat(const Json& j) {
    if (!j.is_number()) throw ValueError("expected a number, got " + briefJson(j));
    double d = j.get<double>();
    // Checked as a double before narrowing: 1e39 is a valid double but beyond the largest float.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        throw ValueError(briefJson(j) + " is outside a float's range");
    return float(d);
}

// `out` needs room for maxCount floats. Numbers are written as they are checked, so those before a
// bad element are already stored when it throws. With fewer than maxCount numbers the remaining
// slots keep their old values.
void loadFloats(float* out, size_t minCount, size_t maxCount, const Json& j, const char* what) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
        throw ValueError(std::string("expected ") + what + ", got " + briefJson(j));
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) throw ValueError(std::string("expected ") + what + ", got " + briefJson(j));
        out[i] = checkedFloat(j[i]);
    }
}

void Codec<Color>::load(Color& c, const Json& j, LoadContext&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Six digits are rrggbb, eight have alpha in the lowest byte, which is shifted out
            // first. "#ff800080" gives rgb 0xff8000, so red 1, green 128/255 and blue 0, with
            // alpha 128/255.
            unsigned long v = std::strtoul(s.c_str() + 1, nullptr, 16);
            bool alpha = s.size() == 9;
            unsigned long rgb = alpha ? v >> 8 : v;
            c = {float((rgb >> 16) & 255) / 255.f, float((rgb >> 8) & 255) / 255.f, float(rgb & 255) / 255.f,
                 alpha ? float(v & 255) / 255.f : 1.f};
            return;
        }
        throw ValueError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + briefJson(j));
    }
    // Reset first, because an array of three numbers leaves alpha untouched and it should then
    // have its default.
    c = {};
    loadFloats(&c.r, 3, 4, j, "a colour [r, g, b] or [r, g, b, a]");
}

Object* resolveObject(const Json& j, LoadContext& ctx) {
    if (!j.is_string()) throw ValueError("expected an object path, got " + briefJson(j));
    Object* o = ctx.resolve(j.get<std::string>());
    if (!o) throw ValueError("reference \"" + j.get<std::string>() + "\" resolves to nothing");
    return o;
}

namespace {
// Used by setField(), which has no scene being loaded to resolve paths in. A field load that calls
// resolveObject() with this context therefore throws.
struct NoPaths : LoadContext {
    Object* resolve(const std::string&) override { return nullptr; }
};
}  // namespace

int sendOperation(Object& o, const std::string& type, const std::string& op, const std::vector<OpArg>& args) {
    int sent = 0;
    // The targets are gathered before the first call, so an operation that adds components neither
    // disturbs the loop nor has the new ones called in the same round.
    std::vector<Component*> targets;
    for (auto& c : o.components())
        if (c->typeName() == type && c->isActiveAndEnabled()) targets.push_back(c.get());
    for (Component* c : targets) {
        const OpInfo* info = c->typeInfo().op(op);
        if (!info) {
            o.engine().log().warningOnce(type + " has no operation \"" + op + "\" (called on " +
                                         o.engine().pathOf(o) + ")");
            continue;
        }
        info->callWith(*c, args);
        ++sent;
    }
    return sent;
}

bool setField(Component& c, const std::string& field, const Json& value) {
    const FieldInfo* f = c.typeInfo().field(field);
    if (!f) {
        c.engine().log().warningOnce(c.typeName() + " has no field \"" + field + "\"");
        return false;
    }
    NoPaths none;
    f->load(c, value, none);
    return true;
}

std::string argPosition(size_t k) {
    return "argument " + std::to_string(k + 1) + ": ";
}

Object* objectAtPath(const Component& self, const std::string& path) {
    return self.engine().find(path);
}

// An object given directly wins, then the object of a given component, then a path. Null and the
// empty path mean no object on purpose, while a path that finds nothing is an error.
Object* argObject(const Component& self, const OpArg& a, size_t k) {
    if (a.object) return a.object;
    if (a.component) return &a.component->object();
    if (a.value.is_null()) return nullptr;
    if (!a.value.is_string()) throw ValueError(argPosition(k) + "expected an object path");
    std::string path = a.value.get<std::string>();
    if (path.empty()) return nullptr;
    Object* o = objectAtPath(self, path);
    if (!o) throw ValueError(argPosition(k) + "no object \"" + path + "\"");
    return o;
}

Component* findComponent(const Object& o, const std::string& type) {
    for (auto& c : o.components())
        if (c->typeName() == type) return c.get();
    return nullptr;
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(const std::string& n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

// Built on the first call, so code that registers types during static initialisation can use it
// whatever order the source files are initialised in.
Registry& Registry::types() {
    static Registry registry;
    return registry;
}

TypeInfo& Registry::add(TypeInfo info) {
    auto p = std::make_unique<TypeInfo>(std::move(info));
    // The TypeInfo lives on the heap, so this reference and the pointer in byType_ stay good when
    // the owning pointer moves into the name map.
    TypeInfo& ref = *p;
    byType_[ref.cppType] = &ref;
    byName_[ref.name] = std::move(p);
    return ref;
}

const TypeInfo* Registry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

// A component whose type was not registered gets an entry with just the implementation's type name
// and the type index. attach() can then set type_ for it, and later components of that type find
// the same entry.
const TypeInfo& Registry::infoFor(const Component& c) {
    std::type_index t = typeid(c);
    if (const TypeInfo* info = find(t)) return *info;
    TypeInfo bare;
    bare.name = t.name();
    bare.cppType = t;
    return add(std::move(bare));
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : byName_) out.push_back(info.get());
    return out;
}

}  // namespace qf
