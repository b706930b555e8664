/*
 * Shows one level's caption, stars and lock, and passes a click on to the LevelManeger. Caption
 * and stars are filled once at start, while update polls the manager's level, so a tile opens as
 * soon as that value reaches its own. The frame is switched by the manager, which calls back into
 * highlightBtn and lowlightBtn.
 */
#include "game/flow/LevelButton.h"

#include "platform/Registry.h"

#include <string>

#include "game/flow/LevelManeger.h"
#include "game/progress/prefKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(LevelButton)

void LevelButton::reflect(qf::TypeBuilder<LevelButton>& t) {
    QF_FIELDS(t, text, level, levelManeger, block, button, highlight, stars, isboss);
    QF_OP(t, setStarts);
    QF_OP(t, select);
    QF_OP(t, highlightBtn);
    QF_OP(t, lowlightBtn);
}

void LevelButton::start() {
    if (text) text->setText(isboss ? "boss" : std::to_string(level));
    // The tile of the saved level selects itself, which also brings up the play button.
    if (levelManeger && levelManeger->getlevel() == level) levelManeger->highlight(*this);
    setStarts(engine().prefs().getInt(prefKeys::stars(level), prefKeys::starsFallback));
}

void LevelButton::update() {
    if (!levelManeger) return;
    bool open = levelManeger->getlevel() >= level;
    // A locked tile shows its lock, not its caption: "boss" is wider than the lock and would peek out.
    if (text && text->enabled() != open) text->setEnabled(open);
    if (!open) return;
    if (block && block->activeSelf()) block->setActive(false);
    if (button) button->setInteractable(true);
}

void LevelButton::setStarts(int i) {
    // With i = 2 the alphas become 1, 1 and 0.2; a list shorter than three is not overrun.
    for (int k = 0; k < 3 && k < int(stars.size()); ++k)
        if (qf::Image* img = stars[size_t(k)].get()) img->color.a = k < i ? 1.0f : 0.2f;
}

void LevelButton::select() {
    if (levelManeger) levelManeger->highlight(*this);
}

void LevelButton::highlightBtn() {
    if (highlight) highlight->setActive(true);
}

void LevelButton::lowlightBtn() {
    if (highlight) highlight->setActive(false);
}

}  // namespace game
