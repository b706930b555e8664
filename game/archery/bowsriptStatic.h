// A bow for an archer that stands still: only the first finger of the list aims, anywhere on the screen.
// It looses a little slower than the player's bow (the hand-to-front distance less 0.5).
#pragma once
#include "game/archery/bowBase.h"
#include "platform/Fresh.h"

namespace game {

class movement;
class mainMenu;
class audioManage;

class bowsriptStatic : public bowBase {
public:
    qf::Ref<game::movement> movement;
    qf::Ref<game::mainMenu> menu;  // its pause flag stops the bow
    bool deed = false;             // the archer is dead, set by the scene

    void start() override;
    void update() override;

    static void reflect(qf::TypeBuilder<bowsriptStatic>& t);

protected:
    friend struct variantProbe;  // tests read the working state
    // The standing bows' fields (game/archery/bowFields.h).
    template <class T>
    static void reflectStanding(qf::TypeBuilder<T>& t);
    virtual void selectFinger();
    void play(const char* cue);

    bool faceleft() const override { return false; }
    bool followsArcher() const override { return false; }
    float launchShortening() const override { return 0.5f; }
    float previewGravityScale() const override { return 1; }
    void onLatch() override { play("knock"); }
    void onRelease() override { play("fire"); }

    qf::Cached<game::audioManage> audioManage;
};

}  // namespace game
