/*
 * Checks how a slider passes its value on through bindings and how it takes and shows that value.
 * The first two tests write a scene as JSON with one binding spliced in, load it, then look at the
 * component the binding calls or at the text of the load error. The last two build the slider in
 * code and run frames, because touches are handled and the fill and handle are brought up to date
 * during a frame. Each test, and each broken binding, gets its own engine.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/ContentLoader.h"
#include "engine/render/RenderFixture.h"
#include "platform/Registry.h"
#include "platform/UI.h"
#include "support/TestUtil.h"

using namespace qf;

namespace {

class Volume : public Component {
public:
    // Starts outside the slider's range of 0 to 2, so a binding that never ran cannot be mistaken
    // for one that delivered a value.
    float got = -1;
    void set(float v) { got = v; }
    // Empty because no test runs it. Its two parameters serve the argument count case, where a
    // binding supplies only one and the load must fail.
    void pair(int, int) {}
    static void reflect(TypeBuilder<Volume>& t) { t.op("set", &Volume::set).op("pair", &Volume::pair); }
};
QF_REGISTER(Volume)

// Loads a scene whose slider or button carries `binding`; returns the loader's error.
std::string loadWith(const std::string& binding, LoadedScene& out, EngineCore& e, const std::string& dir) {
    // The binding text goes in as it is, so it must be a complete JSON object. Audio has a Volume
    // to call; Menu exists but has none, which separates a missing component from a missing
    // target.
    qftest::writeFile(std::filesystem::path(dir) / "scenes/b.json", R"({"objects": [
        {"name": "Audio", "components": [{"type": "Volume"}]},
        {"name": "Menu", "active": false},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Knob", "components": [{"type": "RectTransform", "size": [400, 40]},
                                            {"type": "Slider", "maxValue": 2, "onValueChanged": [)" +
                                                                        binding + R"(]}]}]}]})");
    return loadSceneFile(e, dir, "scenes/b.json", out);
}

}  // namespace

TEST(UiBinding, ContentBindingsLoadAndRun) {
    std::string dir = qftest::freshDir("ui-binding").string();
    qftest::RenderScene s(dir);
    LoadedScene scene;
    // An empty string means the load succeeded. The binding lists no args, so the operation is
    // handed the slider's new value.
    ASSERT_EQ(loadWith(R"({"target": "Audio", "call": "Volume.set"})", scene, s.engine, dir), "");
    // The roots and templates are moved out of scene here, so objects are looked up through the
    // engine from now on.
    s.engine.replaceScene(std::move(scene.roots), std::move(scene.templates), 0);
    auto* slider = s.engine.find("Canvas/Knob")->getComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->bindingProblems().empty());
    // The binding runs inside setValue, so the result can be checked without running a frame.
    slider->setValue(1.5f);
    EXPECT_FLOAT_EQ(s.engine.find("Audio")->getComponent<Volume>()->got, 1.5f);
    slider->setValue(5);  // clamped to the maximum
    EXPECT_FLOAT_EQ(s.engine.find("Audio")->getComponent<Volume>()->got, 2);
}

TEST(UiBinding, BrokenBindingsNameWhatIsWrong) {
    struct Case {
        const char* binding;
        const char* message;
    };
    // Each entry pairs a binding with the words that single out its fault, so a load that fails
    // for some other reason does not pass.
    const Case cases[] = {
        {R"({"target": "Nowhere", "call": "Volume.set"})", "resolves to nothing"},
        {R"({"target": "Audio", "call": "Volume.louder"})", "has no operation \"louder\""},
        {R"({"target": "Audio", "call": "Nothing.set"})", "unknown component type \"Nothing\""},
        {R"({"target": "Menu", "call": "Volume.set"})", "has no Volume"},
        {R"({"target": "Audio", "call": "Volume.pair", "args": [1]})", "takes 2 argument(s)"},
        {R"({"target": "Menu", "action": "open"})", "expected \"show\", \"hide\" or \"toggle\""},
        {R"({"target": "Menu", "show": true})", "unknown key \"show\""},
    };
    for (const Case& c : cases) {
        std::string dir = qftest::freshDir("ui-binding-bad").string();
        qftest::RenderScene s(dir);
        LoadedScene scene;
        std::string err = loadWith(c.binding, scene, s.engine, dir);
        EXPECT_NE(err.find(c.message), std::string::npos) << c.binding << " -> " << err;
        // Whatever the fault, the error must also say which field holds the binding.
        EXPECT_NE(err.find("field onValueChanged"), std::string::npos) << err;
    }
}

TEST(UiBinding, SliderDragSetsTheValue) {
    qftest::RenderScene s;
    Object& canvas = s.engine.createObject("Canvas");
    canvas.addComponent<Canvas>();
    Object& o = s.engine.createObject("Slider", &canvas);
    o.addComponent<RectTransform>().size = {400, 40};  // x 760..1160
    auto& slider = o.addComponent<Slider>();
    slider.maxValue = 10;
    Object& fill = s.engine.createObject("Fill", &o);
    fill.addComponent<RectTransform>().size = {400, 40};
    auto& fillImage = fill.addComponent<Image>();
    fillImage.fillMethod = FillMethod::Horizontal;
    slider.fillRect = &fill;
    // The touch sets the value from its place along the bar: (860 - 760) / 400 is 0.25, and 0.25
    // of 10 is 2.5.
    s.input.set(1, TouchPhase::Began, {860, 540});
    s.frame();
    EXPECT_NEAR(slider.value, 2.5f, 0.01f);
    // The bar spans y 520..560, so this point is off it, yet the drag goes on and only x counts:
    // (1060 - 760) / 400 is 0.75, giving 7.5.
    s.input.set(1, TouchPhase::Moved, {1060, 500});
    s.frame();
    EXPECT_NEAR(slider.value, 7.5f, 0.01f);
    EXPECT_NEAR(fillImage.fillAmount, 0.75f, 0.01f);
    // Far past the right end at 1160, so the value stops at the maximum.
    s.input.set(1, TouchPhase::Moved, {2000, 500});
    s.frame();
    EXPECT_FLOAT_EQ(slider.value, 10);
    slider.wholeNumbers = true;
    slider.setValue(3.4f);
    EXPECT_FLOAT_EQ(slider.value, 3);
}

// The fill and the handle show the slider's value after any change between frames: to the value, its
// range or rounding, to which parts it drives, or to the parts themselves.
TEST(UiBinding, SliderPartsFollowEveryChange) {
    qftest::RenderScene s;
    Object& canvas = s.engine.createObject("Canvas");
    canvas.addComponent<Canvas>();
    Object& o = s.engine.createObject("Slider", &canvas);
    o.addComponent<RectTransform>().size = {400, 40};
    auto& slider = o.addComponent<Slider>();
    slider.maxValue = 10;
    slider.value = 5;
    // Every part gets both a RectTransform and an Image, so any of them can serve as fill or as
    // handle. Other and Knob stay unattached until the later steps switch to them.
    auto part = [&](const char* name) -> Object& {
        Object& p = s.engine.createObject(name, &o);
        p.addComponent<RectTransform>();
        p.addComponent<Image>();
        return p;
    };
    Object &fill = part("Fill"), &other = part("Other"), &handle = part("Handle"), &knob = part("Knob");
    auto fillOf = [](Object& p) { return p.getComponent<Image>()->fillAmount; };
    auto anchorOf = [](Object& p) { return p.getComponent<RectTransform>()->anchor.x; };
    slider.fillRect = &fill;
    slider.handleRect = &handle;
    struct Step {
        const char* what;
        std::function<void()> change;
        // The fraction is (value - minValue) / (maxValue - minValue), so changing the range alters
        // what is shown even when the value stays the same.
        float value, shown;  // the slider's value and the fraction its parts show
    };
    // The order matters, as each step starts from what the last one left. Raising the minimum to
    // 15 lifts the value from 10 to 15 and shows 0; lowering it again does not bring 10 back, so
    // 15 of 20 shows 0.75. Likewise 2.6 is rounded to 3 and then shows 3 / 20, or 0.15.
    const Step steps[] = {
        {"as set up", [] {}, 5, 0.5f},
        {"nothing changed", [] {}, 5, 0.5f},
        {"value written", [&] { slider.value = 2; }, 2, 0.2f},
        {"value past the range", [&] { slider.value = 12; }, 10, 1},
        {"clamped, nothing changed since", [] {}, 10, 1},
        {"range widened", [&] { slider.maxValue = 20; }, 10, 0.5f},
        {"minimum raised", [&] { slider.minValue = 15; }, 15, 0},
        {"minimum back", [&] { slider.minValue = 0; }, 15, 0.75f},
        {"value between whole numbers", [&] { slider.value = 2.6f; }, 2.6f, 0.13f},
        {"whole numbers", [&] { slider.wholeNumbers = true; }, 3, 0.15f},
        {"nothing changed since", [] {}, 3, 0.15f},
        {"the fill drawn over", [&] { fill.getComponent<Image>()->fillAmount = 0.9f; }, 3, 0.15f},
        {"the handle moved", [&] { handle.getComponent<RectTransform>()->anchor.x = 0.9f; }, 3, 0.15f},
        {"another fill", [&] { slider.fillRect = &other; }, 3, 0.15f},
        {"another handle", [&] { slider.handleRect = &knob; }, 3, 0.15f},
        {"set through the call", [&] { slider.setValue(8); }, 8, 0.4f},
    };
    for (const Step& step : steps) {
        step.change();
        // Most steps write fields directly, so it is the frame that clamps or rounds the value and
        // updates the parts.
        s.frame();
        EXPECT_FLOAT_EQ(slider.value, step.value) << step.what;
        // Read through the slider's own pointers, so after a switch the new part is the one
        // checked.
        EXPECT_FLOAT_EQ(fillOf(*slider.fillRect), step.shown) << step.what;
        EXPECT_FLOAT_EQ(anchorOf(*slider.handleRect), step.shown) << step.what;
    }
    // The last step moved the value to 8, which shows 0.4, so 0.15 proves that parts no longer
    // attached are not written to.
    EXPECT_FLOAT_EQ(fillOf(fill), 0.15f) << "the old fill is left where it was";
    EXPECT_FLOAT_EQ(anchorOf(handle), 0.15f) << "the old handle is left where it was";
}
