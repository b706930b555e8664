/*
 * Checks that instantiate copies an object tree with the component state it has at that moment,
 * that references into the tree move to the copied counterparts, and that references out of it
 * keep their target. Holder has fields for plain numbers, single references and a list, plus an
 * operation that is called through its type information with Json arguments. Tests that need
 * objects build their own EngineCore, so none carry over.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineCore.h"
#include "platform/Registry.h"

using namespace qf;

namespace {

struct Holder : Component {
    int count = 0;
    float speed = 1.5f;
    Ref<Object> inside;   // points into the copied tree
    Ref<Object> outside;  // points elsewhere
    Ref<Holder> peer;     // a component inside the tree
    std::vector<Ref<Object>> list;
    static void reflect(TypeBuilder<Holder>& t) {
        t.field("count", &Holder::count)
            .field("speed", &Holder::speed)
            .field("inside", &Holder::inside)
            .field("outside", &Holder::outside)
            .field("peer", &Holder::peer)
            .field("list", &Holder::list)
            .op("add", &Holder::add);
    }
    void add(int n) { count += n; }
};
QF_REGISTER(Holder)

}  // namespace

TEST(Copy, LiveCopyKeepsStateAndRemapsInternalReferences) {
    EngineCore e;
    auto& world = e.createObject("World");
    auto& arrow = e.createObject("Arrow");
    auto& tip = e.createObject("Tip", &arrow);
    auto& h = arrow.addComponent<Holder>();
    auto& tipHolder = tip.addComponent<Holder>();
    h.inside = tip;
    h.outside = world;
    h.peer = &tipHolder;
    h.list = {Ref<Object>(tip), Ref<Object>(world)};
    h.count = 7;  // live state, changed after creation
    arrow.setPosition({1, 2, 0});

    Object& copy = e.instantiate(arrow, {3, 4, 0}, 5.0f);
    auto* ch = copy.getComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_NE(ch, &h);
    EXPECT_EQ(ch->count, 7);
    EXPECT_EQ(ch->inside.get(), copy.child(0));
    EXPECT_EQ(ch->outside.get(), &world);
    EXPECT_EQ(ch->peer.get(), copy.child(0)->getComponent<Holder>());
    EXPECT_EQ(ch->list[0].get(), copy.child(0));
    EXPECT_EQ(ch->list[1].get(), &world);
    EXPECT_FLOAT_EQ(copy.position().x, 3);
    EXPECT_FLOAT_EQ(copy.rotation(), 5);
    // The original is untouched.
    EXPECT_EQ(h.inside.get(), &tip);
}

TEST(Copy, TemplateCopyStaysInactiveWhenTemplateIs) {
    EngineCore e;
    auto& tmpl = e.createObject("Template");
    tmpl.addComponent<Holder>();
    // The copy gets no parent, so its inactive state can only come from the template's own flag.
    tmpl.setActive(false);
    Object& copy = e.instantiate(tmpl, {0, 0, 0}, 0);
    EXPECT_FALSE(copy.activeInHierarchy());
    copy.setActive(true);
    EXPECT_TRUE(copy.activeInHierarchy());
}

TEST(Registry, OperationsCheckTheirArguments) {
    EngineCore e;
    auto& o = e.createObject("O");
    auto& h = o.addComponent<Holder>();
    const OpInfo* op = h.typeInfo().op("add");
    ASSERT_NE(op, nullptr);
    op->call(h, {Json(3)});
    EXPECT_EQ(h.count, 3);
    // A wrong type and a missing argument both throw before add changes anything, so count keeps
    // the 3 from the valid call.
    EXPECT_THROW(op->call(h, {Json("x")}), ValueError);
    EXPECT_THROW(op->call(h, {}), ValueError);
    EXPECT_EQ(h.count, 3);
}

TEST(Registry, FloatsDumpAsShortestDecimal) {
    // Widening 0.1f to double would print 0.10000000149011612, so the digits must be chosen for
    // float precision. Whole values keep ".0".
    struct Case {
        float in;
        const char* out;
    } cases[] = {{0.1f, "0.1"},   {1.0f, "1.0"},    {-2.5f, "-2.5"},
                 {0.02f, "0.02"}, {1e-7f, "1e-07"}, {123456.7f, "123456.7"}};
    for (auto& c : cases) EXPECT_EQ(floatToJson(c.in).dump(), c.out) << c.in;
    // JSON has no NaN, so it becomes null.
    EXPECT_TRUE(floatToJson(std::nanf("")).is_null());
}
