// The local test-mode advert service. Placements become ready one second of real time after
// initialising (and again one second after each show); a shown video lasts a set time of real time and
// ends as the run's advert outcome says: "finished", "skipped", "failed" (an error and Failed instead of
// the video) or "unavailable" (never ready). In a window the viewer decides between the other two: the
// skip button gives Skipped, watching to the end Finished.
#pragma once
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "platform/Adverts.h"
#include "platform/Handle.h"

namespace qf {

class EngineCore;

class AdvertSystem : public EngineSystem, public AdvertService {
public:
    struct Options {
        std::string result = "finished";
        double videoSeconds = 2;
        bool interactive = false;  // a viewer ends the video (window); otherwise `result` does
        // The placement names; when empty they are read from content/adverts.json.
        std::vector<std::string> placements;
    };
    static constexpr double kReadyDelay = 1.0;

    // Installs itself as the engine's advert service.
    AdvertSystem(EngineCore& engine, Options options);
    ~AdvertSystem() override;

    void beginFrame(EngineCore& e) override;

    void initialize(const std::string& gameId, bool testMode) override;
    bool isInitialized() const override { return initialized_; }
    void addListener(AdvertListener& listener) override;
    void removeListener(AdvertListener& listener) override;
    bool isReady(const std::string& placement) const override;
    void show(const std::string& placement) override;
    bool isShowing() const override { return showing_ >= 0; }

    // The video on screen, for the window's overlay.
    const std::string& showingPlacement() const;
    double secondsLeft() const;
    double videoSeconds() const { return options_.videoSeconds; }
    // The viewer skipped the video: it ends as Skipped at the start of the next frame.
    void skip();
    const std::vector<std::string>& placements() const { return names_; }

private:
    struct Placement {
        std::string name;
        double readyAt = -1;  // real time it is (or will be) ready; < 0 not loading
        bool announced = false;
    };
    struct Listener {
        Ref<Component> component;  // when the listener is a component
        AdvertListener* plain = nullptr;
    };
    struct Callback {
        enum Kind { Ready, Start, Error, Finish } kind;
        std::string placement;
        std::string message;
        ShowResult result = ShowResult::Failed;
    };
    int find(const std::string& placement) const;
    void fail(const std::string& placement, const std::string& message);
    void endShow(ShowResult result);
    void deliver(const Callback& cb);
    double now() const;

    EngineCore& engine_;
    Options options_;
    std::vector<std::string> names_;
    std::vector<Placement> placements_;
    std::vector<Listener> listeners_;
    std::vector<Callback> queue_;
    bool initialized_ = false;
    int showing_ = -1;
    bool skipped_ = false;
    double showEnd_ = 0;
    std::string none_;
};

// Reads content/adverts.json; an error naming the file and the entry, or "".
std::string loadAdvertPlacements(const std::string& contentDir, std::vector<std::string>& out);

}  // namespace qf
