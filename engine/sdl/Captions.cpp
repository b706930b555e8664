/*
 * Turns the engine's list of sound cues into short-lived lines of text. The constructor loads the
 * cue-to-text map and registers draw() as an overlay. beginFrame() drops old lines, then reads the
 * cues added since its last call, with seen_ as its place in the list. draw() only reads the
 * lines, and ages them on the same realtime clock that stamped them.
 */
#include "engine/sdl/Captions.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/EngineCore.h"
#include "engine/sdl/Renderer.h"
#include "engine/sdl/TextCache.h"
#include "platform/Input.h"
#include "platform/Prefs.h"

namespace qf {

Captions::Captions(EngineCore& engine, RenderSystem& render) : engine_(engine), render_(render) {
    std::string path = engine.contentDir() + "/audio/captions.json";
    std::ifstream in(path, std::ios::binary);
    if (in) {
        // With exceptions turned off, a syntax error comes back as a discarded value, so a bad
        // file is logged and leaves the map empty.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.contains("captions") || !j["captions"].is_object()) {
            engine.log().error("audio/captions.json: expected {\"captions\": {\"cue\": \"text\", ...}}");
        } else {
            for (auto& [cue, text] : j["captions"].items()) {
                if (text.is_string())
                    texts_[cue] = text.get<std::string>();
                else
                    engine.log().error("audio/captions.json: the caption of \"" + cue + "\" is not a text");
            }
        }
    }
    render_.addOverlay([this](SDL_Renderer* r) { draw(r); });
}

void Captions::beginFrame(EngineCore& e) {
    double now = e.time().realtime;
    if (!lines_.empty()) expire(now);
    auto& cues = e.diagnostics().cues;
    if (seen_ > cues.size()) seen_ = 0;  // a new run's list
    if (!captionsOn(e)) {
        // Cues that sound while captions are off count as read, so turning the setting on does not
        // bring up a backlog.
        seen_ = cues.size();
        lines_.clear();
        return;
    }
    if (seen_ < cues.size()) showNewCues(cues, now);
}

// Out of line, like the new cues below: the frame's usual path, with no caption up and no new cue, then
// sets up none of this.
[[gnu::noinline]] void Captions::expire(double now) {
    std::erase_if(lines_, [&](const Line& l) { return now - l.at > kShown; });
}

[[gnu::noinline]] void Captions::showNewCues(const std::deque<Diagnostics::Cue>& cues, double now) {
    for (; seen_ < cues.size(); ++seen_) {
        auto it = texts_.find(cues[seen_].name);
        if (it == texts_.end()) continue;
        std::erase_if(lines_, [&](const Line& l) { return l.text == it->second; });  // a repeat moves down
        lines_.push_back({it->second, now});
        // Lines are kept oldest first, so a fourth one pushes out the front.
        if (lines_.size() > kLines) lines_.erase(lines_.begin());
    }
}

bool Captions::captionsOn(EngineCore& e) {
    if (!e.hasPrefs()) return false;
    // The setting is read again only when the store (or its revision) is another.
    Prefs& prefs = e.prefs();
    // Both the store's address and its revision must match, since another store could have the
    // same revision number.
    if (onRead_ && onPrefs_ == &prefs && onRevision_ == prefs.revision()) return on_;
    on_ = prefs.getInt(kPref, 0) != 0;
    onRead_ = true;
    onPrefs_ = &prefs;
    onRevision_ = prefs.revision();
    return on_;
}

std::vector<std::string> Captions::shown() const {
    std::vector<std::string> out;
    for (const Line& l : lines_) out.push_back(l.text);
    return out;
}

void Captions::draw(SDL_Renderer* r) {
    TextCache* text = render_.text();
    if (!text || lines_.empty()) return;
    double now = engine_.time().realtime;
    float y = kLayoutHeight - 150;  // above the bottom edge, between the corner controls
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        const TextCache::Entry* e = text->get(it->text, 38, false, 1);
        if (!e || !e->texture) continue;
        // Full strength until the last 0.4 seconds, then a linear fade: at age 2.0 of 2.2 the line
        // is at half.
        float fade = float(std::clamp((kShown - (now - it->at)) / 0.4, 0.0, 1.0));
        float w = float(e->width), h = float(e->height);
        SDL_FRect box{kLayoutWidth / 2 - w / 2 - 18, y - h - 6, w + 36, h + 12};
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, 0, 0, 0, Uint8(170 * fade));
        SDL_RenderFillRectF(r, &box);
        SDL_FRect at{kLayoutWidth / 2 - w / 2, y - h, w, h};
        SDL_SetTextureColorMod(e->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(e->texture, Uint8(255 * fade));
        SDL_RenderCopyF(r, e->texture, nullptr, &at);
        // The texture belongs to the text cache, so its alpha is put back for the next user of the
        // same entry.
        SDL_SetTextureAlphaMod(e->texture, 255);
        // The next older line goes above. With y = 930 and h = 40 the box covers 884 to 936; y
        // becomes 872, whose box ends at 878, leaving a gap of 6 pixels.
        y -= h + 18;
    }
}

}  // namespace qf
