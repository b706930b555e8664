// One skin on a shop page: tapping a locked one previews it, tapping an unlocked one wears it.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace game {

class skin;

class SkinButton : public qf::Component {
public:
    qf::Ref<qf::Object> checkmark;   // shown on the worn skin
    qf::Ref<game::skin> skin;        // the owning page; set by the page when its scene starts
    qf::Ref<qf::Object> unlockskin;  // the lock overlay, hidden once unlocked
    bool lockskin = true;
    int index = 0;
    std::string details;  // the description; "@" breaks the line
    int price = 0;        // gems

    void unlock();
    void change(bool b);
    void click();

    static void reflect(qf::TypeBuilder<SkinButton>& t);
};

}  // namespace game
