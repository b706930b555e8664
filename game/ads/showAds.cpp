/*
 * Passes a placement string to the advert manager, taken from its singleton or, at start, from a
 * scene search.
 */
#include "game/ads/showAds.h"

#include "game/ads/AdsManager.h"
#include "platform/Engine.h"
#include "platform/Registry.h"

namespace game {

QF_REGISTER(showAds)

void showAds::reflect(qf::TypeBuilder<showAds>& t) {
    QF_FIELDS(t, adsManager);
    QF_OP(t, showAd);
}

void showAds::start() {
    adsManager = AdsManager::Instance();
    if (!adsManager) adsManager = engine().findObjectOfType<AdsManager>();
}

void showAds::showAd(std::string s) {
    // Tried again because start may have found no manager.
    if (!adsManager) adsManager = AdsManager::Instance();
    if (adsManager) adsManager->showAd(std::move(s));
}

}  // namespace game
