/*
 * Simulates an advert service on the engine's real-time clock. A placement becomes ready a fixed
 * delay after initialize(), show() takes it, and the end of its time or skip() ends the show and
 * starts the delay again. Listeners are not called from inside show() or skip(): events go into a
 * queue that beginFrame() empties, so game code hears of them on a frame boundary. Audio is
 * interrupted from show() until the show ends. One advert shows at a time, tracked by an index
 * that is negative when idle.
 */
#include "engine/core/AdvertSystem.h"

#include "engine/core/JsonText.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/EngineCore.h"
#include "platform/Audio.h"

namespace qf {

namespace {
constexpr double kEpsilon = 1e-6;  // real time is a sum of frame steps

// Returns an empty string on success, otherwise a message. Names read before a bad entry stay in
// the output: ["a", 5] yields "a" and an error about placement 2, counted from 1.
std::string loadPlacements(const std::string& contentDir, std::vector<std::string>& out) {
    const std::string file = "adverts.json";
    if (!std::ifstream(contentDir + "/" + file, std::ios::binary))
        return file + ": cannot open the file; no advert placement will be ready";
    nlohmann::json j;
    if (std::string err = readJsonFile(contentDir + "/" + file, file, j); !err.empty()) return err;
    if (!j.is_object() || !j.contains("placements") || !j["placements"].is_array())
        return file + ": expected {\"placements\": [\"name\", ...]}";
    for (size_t i = 0; i < j["placements"].size(); ++i) {
        const auto& p = j["placements"][i];
        if (!p.is_string() || p.get<std::string>().empty())
            return file + ": placement " + std::to_string(i + 1) + ": expected a name, got " + p.dump();
        out.push_back(p.get<std::string>());
    }
    return {};
}
}  // namespace

std::string loadAdvertPlacements(const std::string& contentDir, std::vector<std::string>& out) {
    return loadPlacements(contentDir, out);
}

const char* toString(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "failed";
        case ShowResult::Skipped:
            return "skipped";
        case ShowResult::Finished:
            return "finished";
    }
    return "failed";
}

// Placements given in the options win; the content file is read only when there are none. A load
// error is logged, not thrown, and the system still registers itself with whatever names were
// read.
AdvertSystem::AdvertSystem(EngineCore& engine, Options options)
    : engine_(engine), options_(std::move(options)) {
    static const char* results[] = {"finished", "skipped", "failed", "unavailable"};
    if (std::find(std::begin(results), std::end(results), options_.result) == std::end(results)) {
        engine.log().engineWarning("advert outcome \"" + options_.result +
                                   "\" is not finished, skipped, failed or unavailable; using finished");
        options_.result = "finished";
    }
    names_ = options_.placements;
    if (names_.empty())
        if (std::string err = loadPlacements(engine.contentDir(), names_); !err.empty())
            engine.log().engineError(err);
    for (const std::string& n : names_) placements_.push_back({n});
    engine.setAdverts(this);
}

// Lifts an interruption left by a show still running, then clears the engine's pointer so that it
// does not dangle.
AdvertSystem::~AdvertSystem() {
    if (showing_ >= 0 && engine_.hasAudio()) engine_.audio().setInterrupted(false);
    engine_.setAdverts(nullptr);
}

double AdvertSystem::now() const {
    return engine_.time().realtime;
}

// Returns -1 for an unknown name; for a repeated name the first entry answers.
int AdvertSystem::find(const std::string& placement) const {
    for (size_t i = 0; i < placements_.size(); ++i)
        if (placements_[i].name == placement) return int(i);
    return -1;
}

// Only the first call has an effect. With the "unavailable" outcome it returns before any ready
// time is set.
void AdvertSystem::initialize(const std::string& gameId, bool testMode) {
    if (initialized_) return;
    initialized_ = true;
    if (gameId.empty()) engine_.log().engineWarning("advert service: initialised without a game id");
    if (!testMode) engine_.log().engineWarning("advert service: this build only shows test adverts");
    if (options_.result == "unavailable") return;
    for (Placement& p : placements_) p.readyAt = now() + kReadyDelay;
}

// Adding a listener twice does nothing. A component is held through a handle that is checked for
// null before use, but a plain listener is a raw pointer and must be removed before it is
// destroyed.
void AdvertSystem::addListener(AdvertListener& listener) {
    Component* c = dynamic_cast<Component*>(&listener);
    for (const Listener& l : listeners_)
        if ((c && l.component.get() == c) || (!c && l.plain == &listener)) return;
    Listener l;
    if (c)
        l.component = c;
    else
        l.plain = &listener;
    listeners_.push_back(l);
}

void AdvertSystem::removeListener(AdvertListener& listener) {
    Component* c = dynamic_cast<Component*>(&listener);
    std::erase_if(listeners_, [&](const Listener& l) {
        return (c && l.component.get() == c) || (!c && l.plain == &listener);
    });
}

bool AdvertSystem::isReady(const std::string& placement) const {
    int i = find(placement);
    if (!initialized_ || i < 0 || i == showing_) return false;
    const Placement& p = placements_[size_t(i)];
    // A negative readyAt means no load is under way. The epsilon lets a deadline missed only by
    // rounding count: 0.9999999 passes for 1.0.
    return p.readyAt >= 0 && now() + kEpsilon >= p.readyAt;
}

// Queues an error followed by a failed finish, so a caller waiting only for the finish still gets
// an answer.
void AdvertSystem::fail(const std::string& placement, const std::string& message) {
    queue_.push_back({Callback::Error, placement, message});
    queue_.push_back({Callback::Finish, placement, {}, ShowResult::Failed});
}

// Each refusal goes through fail(), and the first check that matches picks the message: during a
// show, even an unknown name is told that an advert is already showing.
void AdvertSystem::show(const std::string& placement) {
    int i = find(placement);
    if (!initialized_) return fail(placement, "the advert service is not initialised");
    if (showing_ >= 0) return fail(placement, "an advert is already showing");
    if (i < 0) return fail(placement, "no advert placement named \"" + placement + "\"");
    if (!isReady(placement)) return fail(placement, "advert placement \"" + placement + "\" is not ready");
    // Returns before any state changes, so the placement stays ready and can be tried again.
    if (options_.result == "failed")
        return fail(placement, "the test advert for \"" + placement + "\" failed to play");
    showing_ = i;
    skipped_ = false;
    queue_.push_back({Callback::Start, placement, {}});
    showEnd_ = now() + options_.videoSeconds;
    // Keeps the placement unready until endShow() sets a new time, and lets that next load be
    // announced again.
    placements_[size_t(i)].readyAt = -1;
    placements_[size_t(i)].announced = false;
    if (engine_.hasAudio()) engine_.audio().setInterrupted(true);
}

const std::string& AdvertSystem::showingPlacement() const {
    return showing_ >= 0 ? placements_[size_t(showing_)].name : none_;
}

double AdvertSystem::secondsLeft() const {
    return showing_ >= 0 ? std::max(0.0, showEnd_ - now()) : 0.0;
}

// Only raises a flag; the show ends in the next beginFrame(). show() clears the flag, so an old
// skip cannot end a new advert.
void AdvertSystem::skip() {
    if (showing_ >= 0) skipped_ = true;
}

// Needs a show in progress, since showing_ is used as an index.
void AdvertSystem::endShow(ShowResult result) {
    Placement& p = placements_[size_t(showing_)];
    queue_.push_back({Callback::Finish, p.name, {}, result});
    p.readyAt = now() + kReadyDelay;  // the next video loads
    p.announced = false;
    showing_ = -1;
    if (engine_.hasAudio()) engine_.audio().setInterrupted(false);
}

// The show is ended before the queue is delivered, so its finish reaches listeners in the same
// frame.
void AdvertSystem::beginFrame(EngineCore&) {
    double t = now();
    if (showing_ >= 0) {
        // A skip wins even when the time is also up. Otherwise an interactive show that runs out
        // counts as finished, while a non-interactive one follows the configured outcome, so
        // "skipped" is still reported only after the full time.
        if (skipped_)
            endShow(ShowResult::Skipped);
        else if (t + kEpsilon >= showEnd_)
            endShow(options_.interactive || options_.result == "finished" ? ShowResult::Finished
                                                                          : ShowResult::Skipped);
    }
    // The announced flag limits this to one ready event per load.
    for (Placement& p : placements_)
        if (!p.announced && p.readyAt >= 0 && t + kEpsilon >= p.readyAt &&
            int(&p - placements_.data()) != showing_) {
            p.announced = true;
            queue_.push_back({Callback::Ready, p.name, {}});
        }
    if (!queue_.empty()) {
        std::vector<Callback> due;
        // Callbacks may call show(), which appends to the queue. Swapping it out first keeps this
        // loop's iterators valid and leaves new events for the next frame: a show() made in
        // onAdvertReady has its start delivered one frame later.
        due.swap(queue_);
        for (const Callback& cb : due) deliver(cb);
    }
    // Drops entries whose component has gone.
    std::erase_if(listeners_, [](const Listener& l) { return !l.plain && !l.component; });
}

void AdvertSystem::deliver(const Callback& cb) {
    auto call = [&cb](AdvertListener& l) {
        switch (cb.kind) {
            case Callback::Ready:
                l.onAdvertReady(cb.placement);
                break;
            case Callback::Start:
                l.onAdvertStart(cb.placement);
                break;
            case Callback::Error:
                l.onAdvertError(cb.message);
                break;
            case Callback::Finish:
                l.onAdvertFinish(cb.placement, cb.result);
                break;
        }
    };
    // A callback may add or remove listeners; this one goes to those there when it was sent.
    std::vector<Listener> sent = listeners_;
    for (const Listener& l : sent) {
        Component* c = l.component.get();
        if (!l.plain && !c) continue;
        // Checked against the live list for each listener, because an earlier callback may have
        // removed this one, and a plain pointer may no longer be valid after that.
        bool still = std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& o) {
            return l.plain ? o.plain == l.plain : o.component.get() == c;
        });
        if (!still) continue;  // removed by an earlier callback
        // Plain listeners have no component to pass to guarded(), so engine errors are caught and
        // logged here and the remaining listeners are still called. Other exception types pass
        // through.
        if (l.plain) {
            try {
                call(*l.plain);
            } catch (const GoneError& e) {
                engine_.log().engineError(std::string("advert listener: ") + e.what());
            } catch (const EngineError& e) {
                engine_.log().engineError(std::string("advert listener: ") + e.what());
            }
        } else if (auto* target = dynamic_cast<AdvertListener*>(c)) {
            engine_.guarded(*c, [&] { call(*target); });
        }
    }
}

}  // namespace qf
