// One entry of the generated-level list: its caption, a mark for the next level to play or for one
// already done, and `show`, which starts that level in the generated-level scene when it is open.
//
// Scene sets: `txt`, `level`, `image1` (next), `image2` (done), and optionally `block`, the lock cover
// that stays shown while the level is locked. The entry's button calls `show`.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Text;
}

namespace game {

class levelShow : public qf::Component {
public:
    qf::Ref<qf::Text> txt;
    int level = 1;
    qf::Ref<qf::Object> image1;
    qf::Ref<qf::Object> image2;
    qf::Ref<qf::Object> block;

    void start() override;
    void show();

    static void reflect(qf::TypeBuilder<levelShow>& t);

    static constexpr int kGeneratedScene = 4;
};

}  // namespace game
