// For the physics developer scene: every finger (or click) that goes down drops a copy of the next of
// `shapes` there (inactive scene objects used as templates).
#include <deque>
#include <vector>

#include "engine/core/EngineCore.h"
#include "engine/physics/DebugDraw.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Registry.h"

namespace qf {

class BoxDropper : public Component {
public:
    std::vector<Ref<Object>> shapes;
    int limit = 150;  // the oldest copies go beyond this
    bool outlines = true;

    static void reflect(TypeBuilder<BoxDropper>& t) { QF_FIELDS(t, shapes, limit, outlines); }

    void start() override {
        if (auto* d = core(engine()).system<DebugDraw>()) d->setVisible(outlines);
    }

    void update() override {
        if (shapes.empty() || !engine().hasInput()) return;
        Input& in = engine().input();
        for (int i = 0; i < in.touchCount(); ++i) {
            Touch t = in.getTouch(i);
            if (t.phase != TouchPhase::Began) continue;
            Object* shape = shapes[next_++ % shapes.size()].get();
            if (!shape) continue;
            Vec3 w = engine().camera().screenToWorldPoint({t.position.x, t.position.y, 0});
            Object& copy =
                engine().instantiate(*shape, {w.x, w.y, 0}, engine().random().range(-30.0f, 30.0f));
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
    size_t next_ = 0;
};

QF_REGISTER(BoxDropper)

}  // namespace qf
