// The shop screen's totals (gems, coins, stars) and the class-wide operations on gems, stars, skill
// counters and owned items. Nothing but the balance of coins has a memory copy: each operation reads the
// store and writes any change back at once.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Prefs;
class Text;
}  // namespace qf

namespace game {

class colletion : public qf::Component {
public:
    qf::Ref<qf::Text> gemTxt;
    qf::Ref<qf::Text> coinTxt;
    qf::Ref<qf::Text> starTxt;

    // "gem", 10 on a fresh install. No lower bound on removing: callers test first.
    static int getGems(qf::Prefs& prefs);
    static void addGems(qf::Prefs& prefs, int i);
    static void removeGems(qf::Prefs& prefs, int i);
    // "Totalstars", 0 on a fresh install.
    static int getStars(qf::Prefs& prefs);
    static void addStars(qf::Prefs& prefs, int i);
    static void removeStars(qf::Prefs& prefs, int i);
    // A skill counter ("shild001", "slowdown", "arrow00" + type...), 2 when never written. Callers test
    // getSkill(name) > 0 before removeSkill.
    static int getSkill(qf::Prefs& prefs, const std::string& name);
    static void removeSkill(qf::Prefs& prefs, const std::string& name);
    // A one-time item is owned exactly when its key holds 1.
    static bool getIteam(qf::Prefs& prefs, const std::string& name);

    // Purchases for `co` coins; each returns false and changes nothing when the balance is below `co`.
    // A one-time item: stores 1 under name (buying it again takes the coins again).
    static bool addIteam(qf::Prefs& prefs, const std::string& name, int co);
    // A count: stores (value, default de) + add. `max` is the offer's business, not consulted here.
    static bool addSkill(qf::Prefs& prefs, const std::string& name, int co, int de, int add, int max);
    // A duration: stores (value, default de) + 1, clamped to de..max.
    static bool addTime(qf::Prefs& prefs, const std::string& name, int co, int de, int max);
    // A cooldown: stores (value, default de) - 1, clamped to min..de.
    static bool redusecoolDown(qf::Prefs& prefs, const std::string& name, int co, int de, int min);
    // The gem exchange: `val` gems for `i` coins; false when fewer than `val` gems are held.
    static bool addCoin(qf::Prefs& prefs, int i, int val);

    void start() override;
    void update() override;

    static void reflect(qf::TypeBuilder<colletion>& t);
};

}  // namespace game
