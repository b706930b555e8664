// Shows or hides one object per tap.
//
// Scene sets: `image`. A button calls `toggle`.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Registry.h"

namespace game {

class toggleImage : public qf::Component {
public:
    qf::Ref<qf::Object> image;

    void toggle();

    static void reflect(qf::TypeBuilder<toggleImage>& t);
};

}  // namespace game
