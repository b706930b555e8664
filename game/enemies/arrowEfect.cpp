/*
 * Applies an arrow's effect to the enemy it strikes. `hit` chooses by index: fire and poison share
 * one routine that takes health in ticks, ice stops the animator and the movement until
 * `setNormal` restores them, and other indexes only play a sound. The `damage` and `particle`
 * fields hold the latest burn's values and are shared by the routines running on this enemy.
 */
#include "game/enemies/arrowEfect.h"

#include "platform/Registry.h"

#include "game/audio/audioManage.h"
#include "game/enemies/enemyMovement.h"
#include "game/player/health.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Feedback.h"
#include "platform/Particles.h"

namespace game {

QF_REGISTER(arrowEfect)

void arrowEfect::reflect(qf::TypeBuilder<arrowEfect>& t) {
    QF_FIELDS(t, health, enemyMovement, animator, ice, damage, particle, audioManage);
    QF_OP(t, setNormal);
}

void arrowEfect::start() {
    audioManage = audioManage::Instance();
}

void arrowEfect::hit(int index, qf::ParticleSystem* f, qf::ParticleSystem* po) {
    switch (index) {
        case 2:
        case 6:
            play(audioManage, "fire");
            burn(f, kFireDamage);
            mark(qf::StatusMark::Burning, kBurnSeconds);
            break;
        case 3:
            play(audioManage, "poison");
            burn(po, kPoisonDamage);
            mark(qf::StatusMark::Poisoned, kBurnSeconds);
            break;
        case 1:
            play(audioManage, "ice");
            if (animator) animator->setEnabled(false);
            if (enemyMovement) enemyMovement->froze = true;
            if (ice) ice->setActive(true);
            // Until setNormal ends the freeze; the time is only a bound.
            mark(qf::StatusMark::Frozen, kFreezeSeconds + 1);
            startRoutine(freeze());
            break;
        default:
            play(audioManage, "hit");
            break;
    }
}

void arrowEfect::burn(qf::ParticleSystem* effect, float tick) {
    if (effect) {
        // The flame leaves the arrow and stays with the enemy when the arrow goes.
        qf::Object& fx = effect->object();
        fx.setParent(&object(), true);
        fx.setRotation(180);
        fx.setActive(true);
        effect->play();
        particle = &fx;
    }
    // `burning` reads this field at every tick, so a later hit's amount also applies to a burn
    // that is still running.
    damage = tick;
    startRoutine(burning());
}

qf::Routine arrowEfect::burning() {
    // Single precision on purpose: 25 steps of 0.2 stay just short of 5, so a burn deals 26 ticks.
    float c = 0;
    do {
        // The wait comes first, so the first damage lands one tick after the hit.
        co_await qf::seconds(kTick);
        c += 0.2f;
        if (health) health->reduceHealth(damage);
        if (health && health->dead) unmark(qf::StatusMark::Burning), unmark(qf::StatusMark::Poisoned);
    } while (c < kBurnTime);
}

void arrowEfect::mark(qf::StatusMark m, double seconds) {
    // An enemy that is already dead gets no new mark.
    if (health && health->dead) return;
    if (auto* fx = qf::feedback(engine())) fx->status(object(), m, seconds);
}

void arrowEfect::unmark(qf::StatusMark m) {
    if (auto* fx = qf::feedback(engine())) fx->clearStatus(object(), m);
}

qf::Routine arrowEfect::freeze() {
    int k = 0;
    while (true) {
        // Looked at once a second, before each wait, so a death in the middle of a wait ends the
        // freeze only when that second is over.
        if (health && health->dead) {
            setNormal();
            co_return;
        }
        k += 1;
        co_await qf::seconds(1);
        // `k` counts the one-second waits, so an enemy that lives thaws after `kFreezeSeconds` of
        // them.
        if (k >= kFreezeSeconds) {
            setNormal();
            co_return;
        }
    }
}

// Reverses what the ice case of `hit` changed, then lets go of the last burn's flame, if there is
// one.
void arrowEfect::setNormal() {
    unmark(qf::StatusMark::Frozen);
    if (enemyMovement) enemyMovement->froze = false;
    if (animator) animator->setEnabled(true);
    if (ice) ice->setActive(false);
    // A flame that was already let go has no parent, so a second call does not schedule its
    // removal again.
    if (particle && particle->parent()) {
        // Left in the world where it is, no longer following the enemy; it burns out there.
        particle->setParent(nullptr, true);
        engine().destroy(*particle, kLeftBehindTime);
    }
}

bool arrowEfect::frozen() const {
    // The ice object's active flag decides when there is one; the `froze` flag is consulted only
    // without it.
    return ice ? ice->activeSelf() : enemyMovement && enemyMovement->froze;
}

}  // namespace game
