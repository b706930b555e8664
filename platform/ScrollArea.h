// A viewport onto content larger than itself. The object carrying it is the viewport (its RectTransform is
// the window that shows); `content` is a child whose RectTransform is as large as what it holds. A finger
// (or the mouse) dragging inside the viewport scrolls it once it has moved `dragThreshold` pixels; a drag
// that began on a button then no longer presses it, while a tap still does. The mouse wheel over the
// viewport scrolls it `wheelStep` pixels a notch. Scrolling stops at the ends; the content's children draw
// and take touches only inside the viewport. When the keyboard or the pad focuses a button in the content
// (ButtonFocus), the viewport scrolls until the button shows.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/UI.h"

namespace qf {

class ScrollArea : public Component {
public:
    Ref<Object> content;  // its top-left corner sits at the viewport's top-left when scrolled to the start
    bool horizontal = false;
    bool vertical = true;
    float wheelStep = 90;      // pixels a wheel notch moves the content
    float dragThreshold = 16;  // pixels a finger moves before it scrolls instead of pressing
    Vec2 scrolled;             // how far the content has moved: x to the left, y upwards, in pixels

    // Moves the content to `to` (clamped to the ends).
    void scrollTo(Vec2 to);
    void scrollBy(Vec2 by) { scrollTo(scrolled + by); }
    // The farthest the content can move: its size less the viewport's, never below 0.
    Vec2 maxScroll() const;

    void start() override;
    void lateUpdate() override;

    static void reflect(TypeBuilder<ScrollArea>& t);

private:
    void apply();
    void showFocused();
    Vec2 origin_;  // the content's local position when scrolled to the start
    bool placed_ = false;
    Ref<ButtonFocus> focus_;  // the one above, when there is one
    Ref<Button> shown_;       // the focused button last scrolled into view
};

}  // namespace qf
