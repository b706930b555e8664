// The one advert manager: shows rewarded video placements and grants their rewards when a video is
// watched to the end. The first copy registers itself and survives scene loads; later copies remove
// themselves before touching the advert service, so the service has exactly one listener.
#pragma once
#include <string>

#include "platform/Adverts.h"
#include "platform/Component.h"
#include "platform/Fresh.h"
#include "platform/Handle.h"

namespace game {

class endMenu;
class audioManage;

class AdsManager : public qf::Component, public qf::AdvertListener {
public:
    // The end-of-level screen that gets the continue and double-coin rewards; looked up again whenever it
    // is unset or gone.
    qf::Ref<game::endMenu> endMenu;
    qf::Cached<game::audioManage> audioManage;  // looked up when the manager starts
    // The advert service's settings: the game identifier comes from content (templates/adsManager.json).
    std::string gameId;
    bool testMode = true;

    // The registered manager, or nullptr.
    static AdsManager* Instance() { return instance; }

    // "videocontinue", "doubleCoin" or "coin"; nothing happens while the placement is not ready.
    void showAd(std::string p);

    void start() override;
    void onDestroy() override;

    // The advert service's callbacks: only an error and a finish do anything.
    void onAdvertError(const std::string& message) override;
    void onAdvertFinish(const std::string& placement, qf::ShowResult result) override;

    // For tests only: forgets the registered manager.
    static void resetForTests() { instance = nullptr; }

    static void reflect(qf::TypeBuilder<AdsManager>& t);

private:
    game::endMenu* screen();
    void playCue(const std::string& name);

    static inline AdsManager* instance = nullptr;  // cleared when the registered manager goes
};

}  // namespace game
