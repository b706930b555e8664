// One sprite-drawn part whose look follows a skin: entry i of `allskin` is skin i.
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"

namespace qf {
class SpriteRenderer;
}

namespace game {

class skintype : public qf::Component {
public:
    skintype() = default;

    qf::Ref<qf::SpriteRenderer> sprite;
    std::vector<std::string> allskin;  // sprite names by skin index
    int index = 0;

    // There is a sprite for skin i.
    bool hasSkin(int i) const { return i >= 0 && size_t(i) < allskin.size(); }

    void start() override;
    void changeSkin(int i);
    void change(std::string spriteName);

    static void reflect(qf::TypeBuilder<skintype>& t);

private:
    qf::SpriteRenderer* renderer();
};

}  // namespace game
