// For the physics developer scene: every finger (or click) that goes down drops a copy of `box` there.
#include <deque>

#include "engine/physics/DebugDraw.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Registry.h"

namespace qf {

class BoxDropper : public Component {
public:
    Ref<Object> box;  // the template to copy
    int limit = 150;  // the oldest copies go beyond this
    bool outlines = true;

    static void reflect(TypeBuilder<BoxDropper>& t) {
        t.field("box", &BoxDropper::box).field("limit", &BoxDropper::limit).field("outlines", &BoxDropper::outlines);
    }

    void start() override {
        if (auto* d = engine().system<DebugDraw>()) d->setVisible(outlines);
    }

    void update() override {
        if (!box || !engine().hasInput()) return;
        Input& in = engine().input();
        for (int i = 0; i < in.touchCount(); ++i) {
            Touch t = in.getTouch(i);
            if (t.phase != TouchPhase::Began) continue;
            Vec3 w = engine().camera().screenToWorldPoint({t.position.x, t.position.y, 0});
            Object& copy = engine().instantiate(*box, {w.x, w.y, 0}, engine().random().range(-30.0f, 30.0f));
            copy.setActive(true);
            dropped_.push_back(Ref<Object>(copy));
        }
        while (int(dropped_.size()) > limit) {
            if (Object* o = dropped_.front().get()) engine().destroy(*o);
            dropped_.pop_front();
        }
    }

private:
    std::deque<Ref<Object>> dropped_;
};

QF_REGISTER(BoxDropper)

}  // namespace qf
