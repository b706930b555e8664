// A skin page of the shop: unlocked and worn skins, previews, purchases for gems, damaged saves.
#include <gtest/gtest.h>

#include "ShopScene.h"
#include "game/progress/SkinButton.h"
#include "game/progress/skin.h"
#include "game/progress/skinGame.h"
#include "game/progress/skintype.h"

using shoptest::ShopScene;

namespace {

// Ties one skin page to the objects the tests look at. The pointers belong to the scene that made
// them, so a SkinPage is of use only while its ShopScene lives.
struct SkinPage {
    game::skin* page;
    std::vector<game::SkinButton*> buttons;
    qf::Object* buy;
    qf::Text* details;
    qf::Image* preview;
};

// Builds a page of count skins, with a preview and a buy button under one root. The category
// doubles as the prefs key of the worn skin, and with "str" added as the key of the unlocked list:
// "bowskin" and "bowskinstr". No look or lock is decided here, so a test calls frame() before it
// checks anything.
SkinPage addPage(ShopScene& s, int count, const std::string& category = "bowskin") {
    auto& root = s.e.createObject("Page");
    SkinPage p{
        &root.addComponent<game::skin>(), {}, &s.e.createObject("Buy", &root), &s.label("Details"), nullptr};
    p.page->type = category;
    p.page->buybtton = p.buy;
    p.page->details = p.details;
    auto& prev = s.e.createObject("Preview", &root);
    p.preview = &prev.addComponent<qf::Image>();
    auto& part = prev.addComponent<game::skintype>();
    for (int i = 0; i < count; ++i) {
        part.allskin.push_back("look" + std::to_string(i));
        auto& b = s.e.createObject("Skin" + std::to_string(i), &root);
        auto& sb = b.addComponent<game::SkinButton>();
        sb.index = i;
        // Skin i costs 4 + i gems, so skin 3 costs 7 and skin 4 costs 8; the purchase test counts
        // on both.
        sb.price = 4 + i;
        sb.details = "Skin " + std::to_string(i) + "@worn by few";
        sb.checkmark = &s.e.createObject("Check", &b);
        sb.checkmark->setActive(false);  // as content leaves it
        sb.unlockskin = &s.e.createObject("Lock", &b);
        p.buttons.push_back(&sb);
        // The page and the returned struct hold the same pointers in the same order, so buttons[i]
        // is the button of skin i.
        p.page->skinButton.push_back(&sb);
    }
    p.page->skintypes = {&part};
    return p;
}

TEST(Skins, AFreshInstallWearsSkinZeroAndLocksTheRest) {
    ShopScene s("skins_fresh");
    SkinPage p = addPage(s, 4);
    s.frame();
    for (auto* b : p.buttons) {
        bool first = b->index == 0;
        // The object in unlockskin is the lock picture: it shows exactly while lockskin is true.
        EXPECT_EQ(b->lockskin, !first) << b->index;
        EXPECT_EQ(b->unlockskin->activeSelf(), !first) << b->index;
        EXPECT_EQ(b->checkmark->activeSelf(), first) << b->index;
        // addPage never sets this link, so it must have been made by the time the first frame
        // ends.
        EXPECT_EQ(b->skin.get(), p.page);
    }
    EXPECT_EQ(p.preview->sprite, "look0");
    EXPECT_FALSE(p.buy->activeSelf());
    EXPECT_EQ(p.details->text, "Skin 0 \nworn by few");  // "@" ends the line after a space
}

TEST(Skins, PreviewingStoresNothingAndBuyingWearsAtOnce) {
    ShopScene s("skins_buy");
    s.prefs->setInt("gem", 7);  // exactly the price of skin 3
    SkinPage p = addPage(s, 5);
    s.frame();
    // A tap on a locked skin only previews it: the look and buyindex change, while the stored skin
    // and the checkmark stay with skin 0.
    p.buttons[3]->click();
    EXPECT_TRUE(p.buy->activeSelf());
    EXPECT_EQ(p.preview->sprite, "look3");
    EXPECT_EQ(p.page->buyindex, 3);
    // The default of -1 tells a stored 0 from a missing key, so this also shows that skin 0 was
    // written.
    EXPECT_EQ(s.prefs->getInt("bowskin", -1), 0);
    EXPECT_TRUE(p.buttons[0]->checkmark->activeSelf());

    // Too few gems for skin 4: the preview stays.
    p.buttons[4]->click();
    // buy() goes by the skin previewed last, here skin 4 at 8 gems against the 7 held, so nothing
    // is taken and the lock stays.
    p.page->buy();
    EXPECT_EQ(s.prefs->getInt("gem", -1), 7);
    EXPECT_TRUE(p.buttons[4]->lockskin);
    EXPECT_TRUE(p.buy->activeSelf());

    // Skin 3 must be previewed again, because the tap on skin 4 replaced it as the one to buy.
    p.buttons[3]->click();
    p.page->buy();
    EXPECT_EQ(s.prefs->getInt("gem", -1), 0);
    // The bought skin joins the list behind skin 0, and the 7 gems less the price of 7 leave 0.
    EXPECT_EQ(s.prefs->getString("bowskinstr", ""), "0,3");
    EXPECT_EQ(s.prefs->getInt("bowskin", -1), 3);
    EXPECT_FALSE(p.buttons[3]->lockskin);
    EXPECT_FALSE(p.buttons[3]->unlockskin->activeSelf());
    EXPECT_TRUE(p.buttons[3]->checkmark->activeSelf());
    EXPECT_FALSE(p.buttons[0]->checkmark->activeSelf());
    EXPECT_FALSE(p.buy->activeSelf());

    // Wearing an unlocked skin again by tapping it.
    p.buttons[0]->click();
    EXPECT_EQ(s.prefs->getInt("bowskin", -1), 0);
    EXPECT_EQ(p.preview->sprite, "look0");
}

TEST(Skins, ADamagedSaveLoadsWhatItCan) {
    ShopScene s("skins_damaged");
    // With three skins, 0 and 2 unlock, "x" and 9 each give a warning, and the empty entry does
    // not stop the reading. Skin 1 is not in the list and stays locked.
    s.prefs->setString("outfitstr", "0,x,2,,9");
    s.prefs->setInt("outfit", 7);
    SkinPage p = addPage(s, 3, "outfit");
    s.frame();
    EXPECT_FALSE(p.buttons[2]->lockskin);
    EXPECT_TRUE(p.buttons[1]->lockskin);
    EXPECT_TRUE(s.e.log().contains(qf::LogLevel::Warning, "\"x\" is not a number"));
    EXPECT_TRUE(s.e.log().contains(qf::LogLevel::Warning, "9 has no button"));
    EXPECT_EQ(p.page->index, 0);  // beyond the skins: skin 0
    EXPECT_TRUE(p.buttons[0]->checkmark->activeSelf());
    EXPECT_EQ(p.preview->sprite, "look0");
    // Loading must not write a tidied list back, or entries this page cannot use would be gone
    // from the save.
    EXPECT_EQ(s.prefs->getString("outfitstr", ""), "0,x,2,,9");  // nothing of it is lost
}

TEST(Skins, InPlayAPartWithoutTheWornLookShowsSkinZero) {
    ShopScene s("skins_play");
    // The part has two looks, 0 and 1, so a worn index of 12 has no picture. Both the sprite and
    // the index must fall back to 0, with no shop page in the scene.
    s.prefs->setInt("outfit", 12);
    auto& o = s.e.createObject("Torso");
    auto& r = o.addComponent<qf::SpriteRenderer>();
    auto& part = o.addComponent<game::skintype>();
    part.allskin = {"torso0", "torso1"};
    auto& g = o.addComponent<game::skinGame>();
    g.type = "outfit";
    g.skintypes = {&part};
    s.frame();
    EXPECT_EQ(r.sprite, "torso0");
    EXPECT_EQ(g.index, 0);
}

}  // namespace
