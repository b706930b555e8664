// The slot screen and the slot buttons: placing special arrows in the three slots, counts, the equipped type.
#include <gtest/gtest.h>

#include "ShopScene.h"
#include "game/progress/SlotSelect.h"
#include "game/progress/SlotSelectBtn.h"
#include "game/progress/arrowCount.h"

using shoptest::ShopScene;

namespace {

// The position in the list is the arrow type, 0 to 6, so a test can read the type from the icon:
// "a4" is type 4.
const std::vector<std::string> kIcons = {"a0", "a1", "a2", "a3", "a4", "a5", "a6"};

// Makes one slot display whose starting type equals its slot number. Without a button it is a
// plain picture, as the slot screen uses it; with one, the tests can also check whether the slot
// can be pressed.
game::arrowCount& addCounter(ShopScene& s, int slot, bool withButton) {
    auto& o = s.e.createObject("Slot" + std::to_string(slot));
    auto& c = o.addComponent<game::arrowCount>();
    c.slotNum = slot;
    c.index = slot;
    c.sprites = kIcons;
    c.sprite = &o.addComponent<qf::Image>();
    c.text = &s.e.createObject("Count" + std::to_string(slot), &o).addComponent<qf::Text>();
    if (withButton) c.button = &o.addComponent<qf::Button>();
    return c;
}

// The lists count from 0 while types and slots count from 1: type t is btns[t - 1], and slot n is
// pictures[n - 1] and markers[n - 1].
struct SlotScreen {
    game::SlotSelect* sel;
    std::vector<game::SlotSelectBtn*> btns;
    std::vector<game::arrowCount*> pictures;
    std::vector<qf::Object*> markers;
};

// Builds the slot screen with a button for each of the types 1 to 6, and a picture and a marker
// for each of the three slots. Type 0 gets no button, so it cannot be placed from here. Prefs that
// the screen should open with are set before the first frame.
SlotScreen addScreen(ShopScene& s) {
    SlotScreen sc{&s.e.createObject("Slots").addComponent<game::SlotSelect>(), {}, {}, {}};
    for (int type = 1; type <= 6; ++type) {
        auto& o = s.e.createObject("Type" + std::to_string(type));
        auto& b = o.addComponent<game::SlotSelectBtn>();
        b.index = type;
        b.button = &o.addComponent<qf::Button>();
        b.highlight = &s.e.createObject("Highlight", &o);
        b.highlight->setActive(false);
        // The link is needed both ways: the button reports a click to the screen, and the screen
        // keeps the button in its own list to update highlights and locks.
        b.slotSelect = sc.sel;
        sc.btns.push_back(&b);
        sc.sel->btns.push_back(&b);
    }
    for (int n = 1; n <= 3; ++n) {
        game::arrowCount& c = addCounter(s, n, false);
        sc.pictures.push_back(&c);
        sc.sel->arrowCounts.push_back(&c);
        sc.markers.push_back(&s.e.createObject("Marker" + std::to_string(n)));
        sc.sel->slotbtns.push_back(sc.markers.back());
    }
    return sc;
}

TEST(Slots, AFreshInstallHoldsTypesOneTwoThree) {
    ShopScene s("slots_fresh");
    std::vector<game::arrowCount*> bar;
    for (int n = 0; n <= 3; ++n) bar.push_back(&addCounter(s, n, true));
    s.frame();
    s.frame();
    EXPECT_EQ(bar[0]->index, 0);
    // Slot 0 holds type 0, which has no count to show and can be pressed at all times here.
    EXPECT_FALSE(bar[0]->text->object().activeSelf());
    EXPECT_TRUE(bar[0]->button->interactable);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(bar[size_t(n)]->index, n);
        EXPECT_EQ(bar[size_t(n)]->type, "arrow00" + std::to_string(n));
        EXPECT_EQ(bar[size_t(n)]->sprite->sprite, kIcons[size_t(n)]);
        // No count was stored, so the 2 is what a fresh install starts with for each of these
        // types.
        EXPECT_EQ(bar[size_t(n)]->text->text, "2");
        EXPECT_TRUE(bar[size_t(n)]->button->interactable);
    }
    // The count is changed in prefs behind the display's back, and one frame is enough for text
    // and button to follow.
    s.prefs->setInt("arrow002", 0);
    s.frame();
    EXPECT_EQ(bar[2]->text->text, "0");
    EXPECT_FALSE(bar[2]->button->interactable);  // stays visible, disabled
}

TEST(Slots, TheWornBowSkinsTypeIsUnlimited) {
    ShopScene s("slots_worn");
    // Bow skin 2 puts type 2 in slot 0 and lifts the limit on type 2 elsewhere as well. So slot 2
    // hides its number and stays usable although the stored count is 0.
    s.prefs->setInt("bowskin", 2);
    s.prefs->setInt("arrow002", 0);
    game::arrowCount& slot0 = addCounter(s, 0, true);
    game::arrowCount& slot2 = addCounter(s, 2, true);
    s.frame();
    EXPECT_EQ(slot0.index, 2);
    EXPECT_FALSE(slot2.text->object().activeSelf());
    EXPECT_TRUE(slot2.button->interactable);
    // Taking a counted type again shows its count again.
    slot2.set(5);
    s.frame();
    EXPECT_TRUE(slot2.text->object().activeSelf());
    // Type 5 was never stored, so it shows the starting count of 2.
    EXPECT_EQ(slot2.text->text, "2");
}

TEST(Slots, PlacingATypeFreesTheOldOne) {
    ShopScene s("slots_place");
    // A count other than the starting 2 proves later that the picture reads the count of the newly
    // placed type.
    s.prefs->setInt("arrow004", 7);
    SlotScreen sc = addScreen(s);
    s.frame();
    // Slot 1 is edited first: its type is highlighted, every placed type is locked.
    EXPECT_TRUE(sc.markers[0]->activeSelf());
    EXPECT_FALSE(sc.markers[1]->activeSelf());
    for (int type = 1; type <= 6; ++type) {
        EXPECT_EQ(sc.btns[size_t(type - 1)]->highlight->activeSelf(), type == 1) << type;
        // Types 1, 2 and 3 fill the slots at first, so just 4, 5 and 6 can be chosen. A type can
        // sit in one slot at a time.
        EXPECT_EQ(sc.btns[size_t(type - 1)]->button->interactable, type > 3) << type;
    }

    // Choosing a slot moves the highlight to the type it holds, here from type 1 to type 2.
    sc.sel->selectSlot(2);
    EXPECT_TRUE(sc.btns[1]->highlight->activeSelf());
    EXPECT_FALSE(sc.btns[0]->highlight->activeSelf());
    sc.btns[3]->click();  // type 4 into slot 2
    // The click stores the choice at once, with no frame in between. The key counts slots from 1,
    // while aroowslot counts from 0, so slot 2 is aroowslot[1].
    EXPECT_EQ(s.prefs->getInt("aroowslot2", -1), 4);
    EXPECT_TRUE(sc.btns[1]->button->interactable);  // type 2 is free again
    EXPECT_FALSE(sc.btns[1]->highlight->activeSelf());
    EXPECT_TRUE(sc.btns[3]->highlight->activeSelf());
    EXPECT_FALSE(sc.btns[3]->button->interactable);
    EXPECT_EQ(sc.sel->aroowslot[1], 4);
    EXPECT_EQ(sc.pictures[1]->index, 4);
    EXPECT_EQ(sc.pictures[1]->sprite->sprite, "a4");
    // The icon changes with the click, but the number is checked only after another frame.
    s.frame();
    EXPECT_EQ(sc.pictures[1]->text->text, "7");

    sc.sel->selectSlot(3);
    EXPECT_TRUE(sc.markers[2]->activeSelf());
    EXPECT_TRUE(sc.btns[2]->highlight->activeSelf());
    EXPECT_FALSE(sc.btns[3]->highlight->activeSelf());
    // The slots now hold 1, 4 and 3. Type 2 stays free even though a different slot is being
    // edited.
    for (int type : {1, 3, 4}) EXPECT_FALSE(sc.btns[size_t(type - 1)]->button->interactable) << type;
    EXPECT_TRUE(sc.btns[1]->button->interactable);

    // The next opening reads what was placed.
    ShopScene s2("slots_place_again");
    // This scene has a store of its own, so the value the click would have left is written by
    // hand, before the first frame reads it.
    s2.prefs->setInt("aroowslot2", 4);
    SlotScreen sc2 = addScreen(s2);
    s2.frame();
    EXPECT_EQ(sc2.sel->aroowslot[1], 4);
    EXPECT_EQ(sc2.pictures[1]->index, 4);
}

}  // namespace
