// Every registered field survives a copy: for every component type, and for every template of every scene.
#include <gtest/gtest.h>

#include "engine/core/ContentLoader.h"
#include "engine/core/EngineCore.h"
#include "platform/Registry.h"

using namespace qf;

namespace {

struct ScenePaths : LoadContext {
    EngineCore& e;
    explicit ScenePaths(EngineCore& engine) : e(engine) {}
    Object* resolve(const std::string& path) override { return e.find(path); }
};

// Paths inside `root` relative to it, so a template and its copy read the same; others from the scene root.
struct TreePaths : DumpContext {
    EngineCore& e;
    const Object* root;
    TreePaths(EngineCore& engine, const Object* r) : e(engine), root(r) {}
    std::string pathOf(const Object& o) override {
        std::string rel;
        for (const Object* p = &o; p; p = p->parent()) {
            if (p == root) return "~/" + rel;
            rel = p->name() + (rel.empty() ? "" : "/" + rel);
        }
        return e.pathOf(o);
    }
};

// The value moved off `v` in a way every codec reads back: numbers nudged within 0..1 or by one, flags
// flipped, texts extended (unless `keepTexts`, for named choices), lists and records changed item by item.
Json nudged(const Json& v, bool keepTexts) {
    if (v.is_boolean()) return !v.get<bool>();
    if (v.is_number_integer()) return v.get<int64_t>() + 1;
    if (v.is_number_float()) return v.get<double>() == 0.25 ? 0.5 : 0.25;
    if (v.is_string() && !keepTexts) return v.get<std::string>() + "x";
    if (v.is_array() || v.is_object()) {
        Json out = v;
        for (auto& item : out) item = nudged(item, keepTexts);
        return out;
    }
    return v;
}

// Tried in turn when the nudged value does not load or changes nothing (an unset reference, an empty
// list, a named choice). "Everything" holds a component of every registered type.
const std::vector<Json>& fallbacks() {
    static const std::vector<Json> list = {
        Json(1),
        Json(2),
        Json("Everything"),
        Json("static"),
        Json::array({"Everything"}),
        Json::array({0.25, 0.5}),
        Json::array({0.25, 0.5, 0.75}),
        Json::array({0.25, 0.5, 0.75, 1.0}),
        Json::array({Json::array({0.25, 0.5})}),
        Json::array({"x"}),
        Json::array({Json::array({"x", "y"})}),
        Json::array({Json{{"target", "Everything"}, {"action", "show"}}}),
        Json::array({Json{{"name", "x"}, {"clip", "y"}}}),
    };
    return list;
}

// Puts a value different from the current one into `f` of `c`; false when nothing works.
bool changeField(Component& c, const FieldInfo& f, LoadContext& load, DumpContext& dump) {
    Json before = f.save(c, dump);
    std::vector<Json> tries = {nudged(before, false), nudged(before, true)};
    tries.insert(tries.end(), fallbacks().begin(), fallbacks().end());
    for (const Json& value : tries) {
        try {
            f.load(c, value, load);
        } catch (const ValueError&) {
            continue;
        }
        if (f.save(c, dump) != before) return true;
    }
    return false;
}

// Every registered field of every component in the tree under `a` equals the same field of `b`'s tree.
void expectSameFields(EngineCore& e, const Object& a, const Object& b, const std::string& where) {
    TreePaths pa(e, &a), pb(e, &b);
    struct Walk {
        static void run(const Object& x, const Object& y, TreePaths& px, TreePaths& py,
                        const std::string& at) {
            ASSERT_EQ(x.components().size(), y.components().size()) << at;
            for (size_t i = 0; i < x.components().size(); ++i) {
                const Component& cx = *x.components()[i];
                const Component& cy = *y.components()[i];
                ASSERT_EQ(&cx.typeInfo(), &cy.typeInfo()) << at;
                for (const FieldInfo& f : cx.typeInfo().fields)
                    EXPECT_EQ(f.save(cx, px), f.save(cy, py))
                        << at << ": " << cx.typeInfo().name << "." << f.name << " differs in the copy";
            }
            ASSERT_EQ(x.childCount(), y.childCount()) << at;
            for (size_t i = 0; i < x.childCount(); ++i)
                run(*x.child(i), *y.child(i), px, py, at + "/" + x.child(i)->name());
        }
    };
    Walk::run(a, b, pa, pb, where);
}

}  // namespace

// For every registered type: each field changed through the registry is carried by the copy templates use.
TEST(FieldCopy, EveryRegisteredFieldOfEveryTypeIsCopied) {
    EngineCore e;
    auto every = e.newObject("Everything");
    every->setActive(false);  // a target for references only: no hooks run
    for (const TypeInfo* t : Registry::types().all())
        if (t->make) every->addComponent(t->name);
    e.addToScene(std::move(every));
    ScenePaths load(e);
    TreePaths dump(e, nullptr);

    for (const TypeInfo* t : Registry::types().all()) {
        if (!t->make || !t->clone) continue;
        auto original = t->make();
        for (const FieldInfo& f : t->fields)
            EXPECT_TRUE(changeField(*original, f, load, dump))
                << t->name << "." << f.name << ": no test value changes it; add one to fallbacks()";
        auto copy = t->clone(*original);
        for (const FieldInfo& f : t->fields)
            EXPECT_EQ(f.save(*original, dump), f.save(*copy, dump))
                << t->name << "." << f.name << " is not carried by the copy";
    }
}

// Every template of every shipped scene copies, as a spawn copies it, with every registered field equal
// (references inside the template pointing at the same place inside the copy).
TEST(FieldCopy, EveryTemplateOfEverySceneCopiesEveryField) {
    BuildList list;
    ASSERT_EQ(loadBuildList(QF_CONTENT_DIR, list), "");
    size_t copied = 0;
    for (auto& [index, file] : list.files) {
        EngineCore e;
        ASSERT_EQ(e.loadSceneNow(index), "") << file;
        Object* templates = e.templatesRoot();
        if (!templates) continue;
        // Copies go under an inactive holder so that no hook changes them before they are compared.
        Object& holder = e.createObject("CopyHolder");
        holder.setActive(false);
        for (size_t i = 0; i < templates->childCount(); ++i) {
            Object* tpl = templates->child(i);
            Object& copy = e.instantiate(*tpl, &holder);
            expectSameFields(e, *tpl, copy, file + ": " + tpl->name());
            ++copied;
        }
    }
    EXPECT_GT(copied, 0u) << "no scene has templates";
}
