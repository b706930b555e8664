// An enemy archer's bar and its kill sequence: when its hit points run out the body breaks into loose
// pieces, the bow drops, the archer stops shooting, the kill counter counts and the player earns coins
// and points.
#pragma once
#include <string>
#include <vector>

#include "game/enemies/enemyBase.h"

namespace game {

class killEnemy;
class enemyHealthBar;
class audioManage;
class health;
class spondEnemy;
class SpondEnemyendless1;
class spondENemyEndless2;

class enemyHealth : public enemyBase {
public:
    static constexpr int kCoins = 3;
    static constexpr int kScore = 5;

    // The scene's kill counter; looked up in the scene when the template leaves it unset.
    qf::Ref<game::killEnemy> killEnemyTxt;
    float h = 100;  // what the bar shows; follows the archer's `health` while it has one
    qf::Ref<qf::Object> bow;
    qf::Ref<qf::Object> head, body, Rhand, Lhand, Rleg, Lleg;  // the loose pieces
    qf::Ref<qf::Object> Rhandp;                                // the right hand's physics piece
    std::vector<qf::Ref<qf::Object>> arrows = std::vector<qf::Ref<qf::Object>>(10);  // under the bones
    int index = 0;
    qf::Ref<game::enemyHealthBar> heathbar;
    qf::Ref<game::audioManage> audioManage;
    // The spawners told of each kill; absent ones are skipped. Spawners set them on their copies.
    qf::Ref<game::spondEnemy> spondEnemy;
    qf::Ref<game::spondENemyEndless2> endless2;
    qf::Ref<game::SpondEnemyendless1> endless1;

    void start() override;
    void update() override;

    void arrowAtach();
    bool isDead() const { return dead; }

    static void reflect(qf::TypeBuilder<enemyHealth>& t);

private:
    void killSequence();
    qf::Object* pieceFor(const std::string& bone) const;
    void setBar(float value);
    void fillBar();

    bool dead = false;
    qf::Ref<game::health> health;  // the archer's hit points, on the same object
    bool barFilled = false;
};

}  // namespace game
