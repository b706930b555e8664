// The feedback button's mail: a new message to the support address with the game's title as its subject.
// The first copy registers itself and survives scene loads; later copies remove themselves.
#pragma once
#include <string>

#include "platform/Component.h"

namespace game {

class rateGame : public qf::Component {
public:
    // Settings, from content (templates/rateGame.json).
    std::string supportAddress;
    std::string title = "Quiverfell";

    // The registered opener, or nullptr.
    static rateGame* Instance() { return instance; }

    // Bound to the feedback button.
    void RateGame() { SendEmail(); }
    // Builds the mailto link and asks the platform to open it; without a mail program nothing happens.
    void SendEmail();
    // The link SendEmail opens.
    std::string mailLink() const;
    // Form encoding of a query value, then every "+" as "%20" (mail programs read "+" literally).
    static std::string MyEscapeURL(const std::string& url);

    void start() override;
    void onDestroy() override;

    // For tests only: forgets the registered opener.
    static void resetForTests() { instance = nullptr; }

    static void reflect(qf::TypeBuilder<rateGame>& t);

private:
    static inline rateGame* instance = nullptr;  // cleared when the registered opener goes
};

}  // namespace game
