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

    void start() override;
    void changeSkin(int i);
    void change(std::string spriteName);

    static void reflect(qf::TypeBuilder<skintype>& t);

private:
    qf::SpriteRenderer* renderer();
};

}  // namespace game
