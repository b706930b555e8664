#include "game/progress/skintype.h"

#include <utility>

#include "platform/Object.h"
#include "platform/Registry.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(skintype)

void skintype::reflect(qf::TypeBuilder<skintype>& t) {
    QF_FIELDS(t, sprite, allskin, index);
    QF_OP(t, changeSkin);
    QF_OP(t, change);
}

void skintype::start() {
    sprite = getComponent<qf::SpriteRenderer>();
}

qf::SpriteRenderer* skintype::renderer() {
    // Skins may be changed before the first start (the bow dresses an arrow as it copies it).
    if (!sprite) sprite = getComponent<qf::SpriteRenderer>();
    return sprite.get();
}

void skintype::changeSkin(int i) {
    index = i;
    // A skin the part has no sprite for keeps the look it has.
    if (i < 0 || size_t(i) >= allskin.size()) return;
    change(allskin[size_t(i)]);
}

void skintype::change(std::string spriteName) {
    if (auto* r = renderer())
        r->setSprite(std::move(spriteName));
    else if (auto* image = getComponent<qf::Image>())  // a preview on a shop page
        image->setSprite(std::move(spriteName));
}

}  // namespace game
