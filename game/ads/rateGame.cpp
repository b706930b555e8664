/*
 * Builds a mailto link from the content settings and passes it to the engine's URL opener. One
 * registered copy persists across scenes, as start() and onDestroy() arrange.
 */
#include "game/ads/rateGame.h"

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/Url.h"

namespace game {

QF_REGISTER(rateGame)

void rateGame::reflect(qf::TypeBuilder<rateGame>& t) {
    QF_FIELDS(t, supportAddress, title);
    QF_OP(t, RateGame);
    QF_OP(t, SendEmail);
}

void rateGame::start() {
    // A registered copy whose object is already removed does not block a new one.
    if (instance && instance != this && !instance->object().isRemoved()) {
        engine().destroy(object());
        return;
    }
    instance = this;
    engine().dontDestroyOnLoad(object());
    if (supportAddress.empty())
        engine().log().error("rateGame on " + object().path() +
                             ": supportAddress is empty; set the feedback address in its content");
}

void rateGame::onDestroy() {
    // A duplicate being destroyed must not clear the registered copy.
    if (instance == this) instance = nullptr;
}

std::string rateGame::MyEscapeURL(const std::string& url) {
    std::string escaped = qf::UrlOpener::escapeQuery(url, "");
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        // A literal plus is already %2B here, so each '+' left stands for a space: "A + B" becomes
        // "A+%2B+B", then "A%20%2B%20B".
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

std::string rateGame::mailLink() const {
    return "mailto:" + supportAddress + "?subject=" + MyEscapeURL(title) + "&body=" + MyEscapeURL("");
}

void rateGame::SendEmail() {
    // A run without a URL opener (most tests) has nowhere to send the link.
    if (!engine().hasUrls()) return;
    engine().urls().open(mailLink());
}

}  // namespace game
