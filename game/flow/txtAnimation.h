// A floating text: while `check` is set the label on its object rises 3 units a second and fades by 1.5
// alpha a second of game time, and the object is removed once it has faded out.
//
// Scene or template sets: `check`, `txtred` (red, at font size 7).
#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace game {

class txtAnimation : public qf::Component {
public:
    bool check = true;
    bool txtred = false;

    void start() override;
    void update() override;

    static void reflect(qf::TypeBuilder<txtAnimation>& t);

private:
    qf::Color color;
    bool removing = false;
};

}  // namespace game
