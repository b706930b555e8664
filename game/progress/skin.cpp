/*
 * Keeps a page's saved skins, buttons and preview parts in step. Start loads the unlocked list and
 * the worn index, then wears that skin through changeSkin. A preview only records its index in
 * buyindex; buy charges for that index and hands it to unlockSkin, which saves the longer list and
 * wears the new skin.
 */
#include "game/progress/skin.h"

#include <charconv>

#include "game/progress/SkinButton.h"
#include "game/progress/colletion.h"
#include "game/progress/prefKeys.h"
#include "game/progress/skintype.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(skin)

void skin::reflect(qf::TypeBuilder<skin>& t) {
    QF_FIELDS(t, skintypes, type, unlock, unlockstring, skinButton, index, buybtton, details, buyindex);
    QF_OP(t, changeSkin);
    QF_OP(t, changeskintemp);
    QF_OP(t, buy);
    QF_OP(t, unlockSkin);
}

std::string skin::detailText(const std::string& d) {
    std::string out;
    for (char c : d) {
        if (c == '@')
            out += " \n";
        else
            out += c;
    }
    return out;
}

// Null for an index outside the list, so callers can pass saved indices unchecked.
SkinButton* skin::button(int i) const {
    if (i < 0 || size_t(i) >= skinButton.size()) return nullptr;
    return skinButton[size_t(i)].get();
}

void skin::split() {
    unlock.clear();
    size_t from = 0;
    while (true) {
        size_t comma = unlockstring.find(',', from);
        // After the last comma the length is huge, and substr cuts it at the end of the text. An
        // empty text gives one empty entry, which start skips.
        unlock.push_back(unlockstring.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
}

void skin::start() {
    qf::Prefs& prefs = engine().prefs();
    unlockstring = prefs.getString(prefKeys::skinUnlocked(type), prefKeys::skinUnlockedFallback);
    split();
    index = prefs.getInt(type, prefKeys::skinFallback);
    for (auto& b : skinButton)
        if (b) b->skin = this;
    for (const std::string& entry : unlock) {
        int i = 0;
        auto [end, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), i);
        // The end check refuses an entry such as "3x", which from_chars would otherwise accept as
        // 3.
        if (ec != std::errc() || end != entry.data() + entry.size()) {
            // The game never writes such an entry; a damaged save loses nothing else over it.
            engine().log().warning("skin " + type + ": unlocked skin \"" + entry +
                                   "\" is not a number; skipped");
            continue;
        }
        if (SkinButton* b = button(i))
            b->unlock();
        else
            engine().log().warning("skin " + type + ": unlocked skin " + entry + " has no button; skipped");
    }
    if (!button(index)) {
        engine().log().warning("skin " + type + ": worn skin " + std::to_string(index) +
                               " has no button; showing skin 0");
        index = 0;
    }
    // Also saves the index, so a fallback to skin 0 replaces the unusable one.
    changeSkin(index);
}

void skin::showDetails(int i) {
    if (SkinButton* b = button(i); b && details) details->setText(detailText(b->details));
}

void skin::preview(int i) {
    for (auto& part : skintypes)
        if (part) part->changeSkin(i);
}

void skin::changeSkin(int i) {
    engine().prefs().setInt(type, i);
    // The old button is switched off while index still names it; when i is the same skin, the next
    // call switches it on again.
    if (SkinButton* old = button(index)) old->change(false);
    index = i;
    if (SkinButton* b = button(i)) b->change(true);
    showDetails(i);
    if (buybtton) buybtton->setActive(false);
    preview(i);
}

// Leaves the worn index and its saved key alone, so a later start shows the worn skin again.
void skin::changeskintemp(int i) {
    showDetails(i);
    if (buybtton) buybtton->setActive(true);
    engine().log().error(std::to_string(i));
    buyindex = i;
    preview(i);
}

void skin::buy() {
    SkinButton* b = button(buyindex);
    if (!b) return;
    qf::Prefs& prefs = engine().prefs();
    int gems = colletion::getGems(prefs);
    // Gems equal to the price are enough; with fewer, nothing is changed.
    if (gems < b->price) return;
    prefs.setInt(prefKeys::gem.key, qf::subSaturated(gems, b->price));
    unlockSkin(buyindex);
}

// Adding 5 to "0,3" saves "0,3,5"; the split after it keeps the list equal to the text.
void skin::unlockSkin(int ind) {
    unlockstring += "," + std::to_string(ind);
    engine().prefs().setString(prefKeys::skinUnlocked(type), unlockstring);
    split();
    if (SkinButton* b = button(ind)) b->unlock();
    changeSkin(ind);
}

}  // namespace game
