/*
 * Checks a link's scheme and bytes before handing it to SDL, and supplies the query encoding used
 * to build such links. The constructor puts the object in the engine's URL slot and the destructor
 * empties it, so the engine must outlive it. open() refuses first, records second and launches
 * last, so a refused link is logged but never recorded.
 */
#include "engine/sdl/UrlSystem.h"

#include <SDL.h>

#include <cctype>

#include "engine/core/EngineCore.h"

namespace qf {

std::string UrlOpener::escapeQuery(const std::string& value, std::string_view keep) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    for (unsigned char c : value) {
        // A zero byte is escaped as %00 even if keep holds one.
        if (std::isalnum(c) || (c != 0 && keep.find(char(c)) != std::string_view::npos)) {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High half first: byte 0xE9 becomes %E9, and a UTF-8 character takes one triple per
            // byte.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

namespace {

// The scheme in lower case, or "" when the link has none.
std::string schemeOf(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string s;
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        // The first character must be a letter, so "1http:" has no scheme.
        if (!(std::isalnum(c) || c == '+' || c == '-' || c == '.') || (i == 0 && !std::isalpha(c))) return {};
        s += char(std::tolower(c));
    }
    return s;
}

}  // namespace

UrlSystem::UrlSystem(EngineCore& engine, bool headless) : engine_(engine), headless_(headless) {
    engine.setUrls(this);
}

UrlSystem::~UrlSystem() {
    engine_.setUrls(nullptr);
}

bool UrlSystem::open(const std::string& url) {
    std::string scheme = schemeOf(url);
    if (scheme != "mailto" && scheme != "https" && scheme != "http") {
        engine_.log().engineWarning("refusing to open \"" + url +
                                    "\": only mailto:, https: and http: links are opened");
        return false;
    }
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) {
            engine_.log().engineWarning("refusing to open \"" + url +
                                        "\": a link may not hold spaces or control characters");
            return false;
        }
    // Recorded before the launch, so headless runs and failed launches are listed too.
    engine_.diagnostics().urls.push_back(url);
    if (headless_) return true;
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine_.log().engineWarning("cannot open \"" + url + "\": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace qf
