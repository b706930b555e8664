// The UI's input side: touches press buttons and drag sliders, "press" input lines tap buttons, sliders
// drive their fill and handle. Runs every frame, headless too; drawing is the render system's.
#pragma once
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/sdl/UiLayout.h"
#include "platform/Focus.h"
#include "platform/Handle.h"
#include "platform/UI.h"

namespace qf {

class UiSystem : public EngineSystem, public UiService {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    // Touches are read here, after the frame's ticks, from engine.input().
    void render(Engine& e) override;
    void sceneUnloading(Engine& e) override;
    bool scriptEvent(Engine& e, const ScriptEvent& ev) override;

    bool pointerOverUi(Vec2 layoutPixel) const override;
    bool fingerOnUi(int fingerId) const override;
    bool screenRect(const Object& o, Vec2& min, Vec2& max) const override;
    void focusGroupChanged(FocusGroup& group, bool open) override;
    bool inputReaches(const Object& o) const override;

    // The control the pad or the keyboard has focused, and whether its ring shows (after a navigation
    // key, until a finger goes down).
    Object* focused() const { return focus_.get(); }
    bool ringShown() const { return ringShown_ && focus_.get(); }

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
        bool seen = false;
    };
    struct Press {
        Ref<Button> button;
        bool down = false;
    };
    void handlePresses();
    void handleFocus();
    FocusGroup* topGroup() const;
    std::vector<Object*> focusable(FocusGroup& g) const;
    void handleTouches();
    void updateSliders();
    void drag(Slider& s, Vec2 layoutPixel) const;
    Vec2 toCanvas(const UiCanvasLayout& l, Vec2 layoutPixel) const;

    Engine& engine_;
    std::vector<Finger> fingers_;
    std::vector<Press> presses_;
    std::vector<Ref<FocusGroup>> groups_;  // in opening order
    Ref<Object> focus_;
    bool ringShown_ = false;
    Vec2 lastStick_;
    int64_t changedFrame_ = -1;
};

}  // namespace qf
