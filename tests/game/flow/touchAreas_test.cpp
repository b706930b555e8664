// Every scene of the build list at each UI scale, in its own layout and with the controls swapped between
// the hands: the joystick's finger area and every control at the bottom of the screen stay inside the
// corners that the bow's aiming area leaves alone.
#include <gtest/gtest.h>

#include "FlowLevel.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/Platform.h"
#include "game/archery/bowScript.h"
#include "platform/Joystick.h"

namespace {

using game::bowScript;

struct Rect {
    qf::Vec2 min, max;
};

// Wholly inside the bottom-left or the bottom-right corner, at a UI scale.
bool inACorner(const Rect& r, float s) {
    if (r.max.y > bowScript::areaTop(s) + 0.5f) return false;
    return r.max.x <= bowScript::areaLeft(s) + 0.5f || r.min.x >= bowScript::areaRight(s) - 0.5f;
}

// Reaches into one of the corners: a control of the corner, which must then stay wholly inside it.
bool touchesACorner(const Rect& r, float s) {
    return r.min.y < bowScript::areaTop(s) &&
           (r.min.x < bowScript::areaLeft(s) || r.max.x > bowScript::areaRight(s));
}

std::string text(const Rect& r) {
    return "(" + std::to_string(int(r.min.x)) + ", " + std::to_string(int(r.min.y)) + ") .. (" +
           std::to_string(int(r.max.x)) + ", " + std::to_string(int(r.max.y)) + ")";
}

struct Layout {
    qf::EngineCore& e;
    float scale;
    std::vector<std::pair<qf::Joystick*, qf::Vec2>> sticks;  // with their rectangle's centre at the start

    qf::Vec2 centreOf(const qf::Object& o) {
        qf::Vec2 lo, hi;
        if (!e.ui().screenRect(o, lo, hi)) return {};
        return (lo + hi) * 0.5f;
    }

    // Everything a finger may press or take at the bottom of the screen in the current layout.
    void check(const std::string& where) {
        for (auto& [stick, start] : sticks) {
            qf::Vec2 shift = centreOf(stick->object()) - start;
            Rect area{stick->areaMin + shift, stick->areaMax + shift};
            EXPECT_TRUE(inACorner(area, scale))
                << where << ": joystick " << e.pathOf(stick->object()) << " takes " << text(area);
        }
        for (qf::Button* b : e.findObjectsOfType<qf::Button>()) {
            if (!b->interactable) continue;
            Rect r;
            if (!e.ui().screenRect(b->object(), r.min, r.max)) continue;  // on a world canvas
            if (!touchesACorner(r, scale)) continue;  // elsewhere the touch-on-button rule covers it
            EXPECT_TRUE(inACorner(r, scale))
                << where << ": button " << e.pathOf(b->object()) << " covers " << text(r);
        }
    }
};

TEST(TouchAreas, BottomControlsStayInTheCornersInBothLayouts) {
    qf::BuildList list;
    ASSERT_EQ(qf::loadBuildList(QF_CONTENT_DIR, list), "");
    for (float scale : {0.8f, 1.0f, 1.2f})
        for (auto& [index, file] : list.files) {
            SCOPED_TRACE("UI scale " + std::to_string(scale));
            flowtest::Store store("touch_areas_" + std::to_string(index));
            flowtest::resetSingletons();
            qf::EngineCore e;
            e.setPrefs(store.prefs.get());
            if (scale != 1) store.prefs->setFloat("uiScale", scale);
            std::string error;
            auto host = qf::createPlatform(e, {}, error);
            ASSERT_TRUE(host) << error;
            ASSERT_EQ(e.loadSceneNow(index), "") << file;
            e.frame(1.0 / 60);
            // Only a scene with the player's drawing bow has an aiming area to keep clear (the menu has none:
            // its showcase archer, like the duel's and the standing bow, is the player's rig with that bow
            // off).
            bool aims = false;
            for (bowScript* b : e.findObjectsOfType<bowScript>()) aims = aims || b->enabled();
            if (!aims) continue;
            Layout layout{e, scale, {}};
            for (qf::Joystick* j : e.findObjectsOfType<qf::Joystick>())
                layout.sticks.push_back({j, layout.centreOf(j->object())});
            layout.check(file);
            auto* menu = e.findObjectOfType<game::mainMenu>();
            if (!menu || !menu->left || !menu->right) continue;
            menu->changeBtn();
            e.frame(1.0 / 60);
            layout.check(file + " swapped");
        }
}

}  // namespace
