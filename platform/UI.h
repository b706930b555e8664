// The UI toolkit: canvases laid out in pixels, images, text labels, buttons and sliders.
//
// A screen canvas covers the 1920 x 1080 layout (origin bottom-left, y up) and is letterboxed into the
// window; a world canvas lives on a scene object, one canvas pixel being one unit of that object's local
// space (give it a scale such as 0.01). Under a canvas, an object with a RectTransform is placed by its
// anchor in the parent's rectangle; its local position is the offset in pixels from that anchor. Children are
// drawn in sibling order, later ones on top.
#pragma once
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/EnumNames.h"
#include "platform/Fresh.h"
#include "platform/Handle.h"
#include "platform/JsonFwd.h"
#include "platform/Math.h"
#include "platform/Render.h"

namespace qf {

enum class CanvasMode { Screen, World };
template <>
struct EnumNames<CanvasMode> {
    static const std::vector<std::pair<CanvasMode, const char*>>& list() {
        static const std::vector<std::pair<CanvasMode, const char*>> l{{CanvasMode::Screen, "screen"},
                                                                       {CanvasMode::World, "world"}};
        return l;
    }
};

// The root of a UI tree. Screen canvases draw over the world, in increasing sorting order; world canvases
// draw over the world's sprites.
class Canvas : public Component {
public:
    CanvasMode mode = CanvasMode::Screen;
    int sortingOrder = 0;
    Ref<Camera> worldCamera;  // the camera that draws it; may be left unset (the main camera draws it)

    static void reflect(TypeBuilder<Canvas>& t);
};

class RectTransform : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};  // point of the parent's rectangle, 0..1 from its bottom-left corner
    Vec2 pivot{0.5f, 0.5f};   // point of this rectangle that sits at the anchor plus the local position
    Vec2 size{100, 100};      // pixels

    static void reflect(TypeBuilder<RectTransform>& t);
};

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
template <>
struct EnumNames<TextAlignment> {
    static const std::vector<std::pair<TextAlignment, const char*>>& list() {
        using A = TextAlignment;
        static const std::vector<std::pair<A, const char*>> l{
            {A::UpperLeft, "UpperLeft"},   {A::UpperCenter, "UpperCenter"},   {A::UpperRight, "UpperRight"},
            {A::MiddleLeft, "MiddleLeft"}, {A::MiddleCenter, "MiddleCenter"}, {A::MiddleRight, "MiddleRight"},
            {A::LowerLeft, "LowerLeft"},   {A::LowerCenter, "LowerCenter"},   {A::LowerRight, "LowerRight"}};
        return l;
    }
};

// A text label in DejaVu Sans; lines break at "\n". Colour channels above 1 saturate.
class Text : public Component {
public:
    std::string text;
    Color color;
    int fontSize = 32;  // canvas pixels
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool bold = false;
    bool raycastTarget = false;  // blocks touches to what lies below

    void setText(std::string t) { text = std::move(t); }
    static void reflect(TypeBuilder<Text>& t);
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
template <>
struct EnumNames<FillMethod> {
    static const std::vector<std::pair<FillMethod, const char*>>& list() {
        static const std::vector<std::pair<FillMethod, const char*>> l{{FillMethod::None, "none"},
                                                                       {FillMethod::Horizontal, "horizontal"},
                                                                       {FillMethod::Vertical, "vertical"},
                                                                       {FillMethod::Radial360, "radial360"}};
        return l;
    }
};

// A sprite (or a plain colour when it has none) stretched over the rectangle, optionally only partly filled.
class Image : public Component {
public:
    std::string sprite;
    Color color;
    FillMethod fillMethod = FillMethod::None;
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;  // 0..1; above 1 shows full
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool raycastTarget = true;  // takes touches: buttons under it get none

    void setSprite(std::string s) { sprite = std::move(s); }
    void setFillAmount(float f) { fillAmount = f; }
    void setAlpha(float a) { color.a = a; }
    static void reflect(TypeBuilder<Image>& t);
};

// What a button or slider does when used: run a registered operation on a component of the target
// ({"target": "Level/Manager", "call": "mainMenu.PlayGame", "args": [1]}), or show, hide or toggle the target
// ({"target": "Canvas/Settings", "action": "show"}). A slider passes its value when the binding gives no
// args.
struct UiBinding {
    enum class Action { Call, Show, Hide, Toggle };
    Ref<Object> target;
    // The target's path as written: a call whose target went (a single-instance object that removed
    // its duplicate in a reloaded scene) goes to what stands at that path now.
    std::string targetPath;
    Action action = Action::Call;
    std::string component;  // type name, for Call
    std::string operation;
    std::vector<Json> args;
    bool hasArgs = false;

    // Out of line, where the JSON values are complete types.
    UiBinding();
    UiBinding(const UiBinding&);
    UiBinding& operator=(const UiBinding&);
    ~UiBinding();

    // Runs it. `value` is the slider's value (nullptr for buttons). Problems are logged with `who`.
    void invoke(Engine& engine, const std::string& who, const Json* value) const;
    // What is wrong with it now (gone target, missing component...), or "".
    std::string problem(bool passesValue) const;
};

// Pressed when a finger goes down on it and comes up on it. Its look is the Image on the same object,
// tinted (and given another sprite, when set) while pressed or not interactable.
class Button : public Component {
public:
    bool interactable = true;
    std::string pressedSprite, disabledSprite;  // empty: the image keeps its own sprite
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.75f, 0.75f, 0.75f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    std::vector<UiBinding> onClick;

    Button() = default;

    // Runs the bindings, as a tap would (nothing when not interactable or not active).
    void press();
    void setInteractable(bool on) { interactable = on; }
    // A finger is down on it right now.
    bool isHeld() const { return held_; }
    void setHeld(bool held) { held_ = held; }  // by the UI system
    // The keyboard's and the gamepad's choice on its panel (ButtonFocus); drawn highlighted.
    bool isFocused() const { return focused_; }
    void setFocused(bool focused) { focused_ = focused; }
    // Problems of the bindings, for content checks.
    std::vector<std::string> bindingProblems() const;

    static void reflect(TypeBuilder<Button>& t);

private:
    Fresh<bool> held_;
    Fresh<bool> focused_;
};

class Slider;

// Keyboard and gamepad focus over the buttons (and sliders) of a panel. While its object is active, Up, Down,
// Left and Right (W, S, A, D, the pad's d-pad) move the focus to the nearest button that way among the
// interactable buttons below it that a tap would reach (a panel in front hides the ones it covers), wrapping
// round to the far end of a row or column; Enter or Space (the pad's A) press the focused one, and B or
// Backspace press `back` and put the focus on it. The focus starts on the first of them, in tree order, each
// time the panel shows, and moves there when its button goes away. The focused button is drawn with a ring.
// A slider takes the focus like a button; while it has it, Left and Right move it a tenth of its range.
class ButtonFocus : public Component {
public:
    Ref<Button> back;  // pressed by the pad's B or Backspace (the panel's way back); may be unset

    static void reflect(TypeBuilder<ButtonFocus>& t);
    Button* focused() const { return focused_.get(); }

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    bool reachable(const Button& b) const;
    std::vector<Button*> buttons() const;
    std::vector<Slider*> sliders() const;
    Object* nearest(const std::vector<Object*>& list, const Object& from, Vec2 dir) const;
    void focus(Button* b);
    void focusSlider(Slider* s);
    Fresh<Ref<Button>> focused_;
    Fresh<Ref<Slider>> slider_;
    Fresh<int64_t> shownFrame_{-1};
    Fresh<bool> recheck_;
    Fresh<bool> pointing_;  // a finger or the mouse took over: no focus shown until a key or the pad
};

// A horizontal slider, dragged by a finger. It drives `fillRect` (an Image whose fill amount becomes the
// normalised value) and `handleRect` (a RectTransform whose anchor x follows the value).
class Slider : public Component {
public:
    float minValue = 0, maxValue = 1, value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    Ref<Object> fillRect, handleRect;
    std::vector<UiBinding> onValueChanged;

    // Clamped (and rounded, with wholeNumbers); the bindings run when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    void setMaxValue(float v) { maxValue = v; }
    void setMinValue(float v) { minValue = v; }
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }
    std::vector<std::string> bindingProblems() const;
    // The keyboard's and the pad's choice on its panel (ButtonFocus); drawn with a ring.
    bool isFocused() const { return focused_; }
    void setFocused(bool focused) { focused_ = focused; }

    static void reflect(TypeBuilder<Slider>& t);

private:
    float clampValue(float v) const;
    Fresh<bool> focused_;
};

// What game code may ask of the UI as a whole.
class UiService {
public:
    virtual ~UiService() = default;
    // A UI element that takes touches (an image, a button, a slider) lies under this layout pixel
    // (origin bottom-left) on a screen canvas.
    virtual bool pointerOverUi(Vec2 layoutPixel) const = 0;
    // The finger went down on such an element and is still down.
    virtual bool fingerOnUi(int fingerId) const = 0;
    // The rectangle of a UI object in layout pixels (its bounding box when turned), when it is on an
    // active screen canvas.
    virtual bool screenRect(const Object& o, Vec2& min, Vec2& max) const = 0;
    // The finger went down on a button that could be pressed (active, enabled, interactable). Every bow
    // asks this: such a finger is never the drawing finger.
    virtual bool beganOnButton(int fingerId) const = 0;
    // A tap at the centre of this button would reach it: it is shown and nothing that takes touches
    // (a panel's backdrop) covers it.
    virtual bool tapReaches(const Button& button) const = 0;
    // The same for a slider.
    virtual bool tapReaches(const Slider& slider) const { return slider.isActiveAndEnabled(); }
};

// The same question, for code that may run without a UI: false when there is none.
bool touchBeganOnButton(Engine& engine, int fingerId);

}  // namespace qf
