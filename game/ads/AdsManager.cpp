/*
 * Takes rewarded adverts from request to payout. showAd() starts a placement that is ready, and
 * the service later calls onAdvertFinish(), which picks the reward by placement name. start()
 * settles which copy is registered before it touches the service; onDestroy() takes back both the
 * registration and the listener. A run without an advert service behaves as if no placement were
 * ready.
 */
#include "game/ads/AdsManager.h"

#include "game/audio/audioManage.h"
#include "game/flow/endMenu.h"
#include "game/progress/coin.h"
#include "platform/Engine.h"
#include "platform/Registry.h"

namespace game {

QF_REGISTER(AdsManager)

void AdsManager::reflect(qf::TypeBuilder<AdsManager>& t) {
    QF_FIELDS(t, endMenu, gameId, testMode);
    QF_OP(t, showAd);
}

namespace {
constexpr int kCoinReward = 200;

// Null in an engine run without adverts (most tests): adverts are then simply never ready.
qf::AdvertService* service(qf::Engine& e) {
    try {
        return &e.adverts();
    } catch (const qf::EngineError&) {
        return nullptr;
    }
}
}  // namespace

void AdsManager::start() {
    // A registered manager whose object is already removed does not count, so a new copy can take
    // its place.
    if (instance && instance != this && !instance->object().isRemoved()) {
        engine().destroy(object());
        return;
    }
    instance = this;
    engine().dontDestroyOnLoad(object());
    if (qf::AdvertService* ads = service(engine())) {
        // Listening starts before initialize(), so an error reported during it can reach
        // onAdvertError().
        ads->addListener(*this);
        if (gameId.empty())
            engine().log().error(
                "AdsManager on " + object().path() +
                ": gameId is empty; set the advert service's game identifier in its content");
        ads->initialize(gameId, testMode);
    } else {
        engine().log().warning("AdsManager: this run has no advert service; adverts are never ready");
    }
    audioManage = audioManage::Instance();
    // Used when no audio manager is registered; playCue() later retries Instance() only, without
    // this search.
    if (!audioManage) audioManage = engine().findObjectOfType<game::audioManage>();
}

void AdsManager::onDestroy() {
    // The check keeps a copy turned away in start() from clearing the registered manager.
    if (instance == this) instance = nullptr;
    if (qf::AdvertService* ads = service(engine())) ads->removeListener(*this);
}

void AdsManager::showAd(std::string p) {
    qf::AdvertService* ads = service(engine());
    if (!ads || !ads->isReady(p)) return;
    engine().log().info(p);
    ads->show(p);
}

void AdsManager::onAdvertError(const std::string& message) {
    engine().log().info(message);
}

game::endMenu* AdsManager::screen() {
    if (!endMenu) endMenu = engine().findObjectOfType<game::endMenu>();
    return endMenu.get();
}

void AdsManager::playCue(const std::string& name) {
    // Without an audio manager the cue is skipped; rewards are granted before it, so they do not
    // depend on sound.
    if (!audioManage) audioManage = audioManage::Instance();
    if (audioManage) audioManage->play(name);
}

void AdsManager::onAdvertFinish(const std::string& placement, qf::ShowResult result) {
    game::endMenu* menu = screen();
    qf::Log& log = engine().log();
    // Both placements pay through the end screen, so without one a finished video grants nothing.
    if (placement == "videocontinue" || placement == "doubleCoin") {
        if (result == qf::ShowResult::Failed) {
            log.warning("The ad did not finish due to an error.");
        } else if (result == qf::ShowResult::Skipped) {
            log.info("skipp");
        } else if (placement == "videocontinue") {
            log.info(menu ? menu->object().name() + " (endMenu)" : "Null");
            if (menu) menu->setNew();
        } else {
            log.info("finish");
            // Without an end screen there is nothing to double, so nothing was bought either.
            if (menu) {
                menu->doubleCoin();
                playCue("buy");
            }
        }
    } else if (placement == "coin" && result == qf::ShowResult::Finished) {
        // These coins need no end screen. A failed or skipped "coin" video passes through without
        // a reward or a log line.
        coin::Instance(engine().prefs()).addCoins(kCoinReward);
        playCue("buy");
    }
}

}  // namespace game
