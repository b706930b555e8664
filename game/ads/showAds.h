// Forwards an advert button's placement to the registered advert manager.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace game {

class AdsManager;

class showAds : public qf::Component {
public:
    qf::Ref<game::AdsManager> adsManager;  // looked up when the scene starts

    void start() override;
    // Bound to advert buttons.
    void showAd(std::string s);

    static void reflect(qf::TypeBuilder<showAds>& t);
};

}  // namespace game
