// The UI's input side: touches press buttons and drag sliders, "press" input lines tap buttons, sliders
// drive their fill and handle. Runs every frame, headless too; drawing is the render system's.
#pragma once
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/sdl/UiLayout.h"
#include "engine/sdl/UiScroll.h"
#include "platform/Handle.h"
#include "platform/UI.h"

namespace qf {

class UiSystem : public EngineSystem, public UiService {
public:
    explicit UiSystem(EngineCore& engine);
    ~UiSystem() override;

    // Touches are read here, after the frame's ticks, from engine.input().
    void render(EngineCore& e) override;
    void sceneUnloading(EngineCore& e) override;
    bool scriptEvent(EngineCore& e, const ScriptEvent& ev) override;

    bool pointerOverUi(Vec2 layoutPixel) const override;
    bool fingerOnUi(int fingerId) const override;
    bool screenRect(const Object& o, Vec2& min, Vec2& max) const override;
    bool beganOnButton(int fingerId) const override;
    bool tapReaches(const Button& button) const override;
    bool tapReaches(const Slider& slider) const override;

    struct Hit {
        Object* object = nullptr;  // the topmost element that takes touches
        Button* button = nullptr;  // the button it belongs to (itself or an ancestor), if any
        Slider* slider = nullptr;
        UiNode node;  // its place, when there is one
    };
    // The element under a layout pixel (origin bottom-left); world canvases too unless screenOnly.
    Hit hitTest(Vec2 layoutPixel, bool screenOnly = false) const;
    // The active button a "press" line names by path, or by name when only one bears it.
    Button& findButton(const std::string& pathOrName) const;

private:
    struct Finger {
        int id = 0;
        Ref<Button> button;
        Ref<Slider> slider;
        bool onUi = false;
        bool onButton = false;  // went down on an interactable button
        bool seen = false;
    };
    struct Press {
        Ref<Button> button;
        bool down = false;
    };
    void handlePresses();
    void handleTouches();
    void updateSliders();
    void drag(Slider& s, Vec2 layoutPixel) const;
    Vec2 toCanvas(const UiCanvasLayout& l, Vec2 layoutPixel) const;

    struct LiveSlider {
        Slider* slider = nullptr;
        Object* fill = nullptr;
        Image* image = nullptr;
        Object* handle = nullptr;
        RectTransform* rect = nullptr;
        bool partsFound = false;
        // What the last pass read and wrote, bit for bit: while it all still holds (and the structure
        // version, so the parts' look-ups, is the same), another pass would write the same again.
        bool settled = false;  // that pass left the value as it found it
        uint32_t value = 0, minValue = 0, maxValue = 0, written = 0;
        bool wholeNumbers = false;
        Handle fillRef, handleRef;
        bool holds() const;
    };

    EngineCore& engine_;
    std::vector<LiveSlider> sliders_;
    uint64_t slidersVersion_ = ~uint64_t(0);
    std::vector<Finger> fingers_;
    std::vector<Press> presses_;
    UiScroller scroller_;
    mutable UiLayoutCache layout_;
};

}  // namespace qf
