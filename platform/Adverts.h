// The video advert service: named placements (content/adverts.json), readiness, showing one, and
// callbacks to listeners. Callbacks always come on the main thread, at the start of a frame, never from
// inside a call into the service.
#pragma once
#include <string>

namespace qf {

enum class ShowResult { Failed, Skipped, Finished };
const char* toString(ShowResult result);

// Override what you need. A listener that is also a component is dropped by the service once the
// component is gone, so it never hears about adverts after its scene is unloaded.
class AdvertListener {
public:
    virtual ~AdvertListener() = default;
    virtual void onAdvertReady(const std::string& /*placement*/) {}
    virtual void onAdvertStart(const std::string& /*placement*/) {}
    virtual void onAdvertError(const std::string& /*message*/) {}
    virtual void onAdvertFinish(const std::string& /*placement*/, ShowResult /*result*/) {}
};

class AdvertService {
public:
    virtual ~AdvertService() = default;
    // Starts loading every placement; they become ready a moment later. A second call does nothing.
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isInitialized() const = 0;
    // Adding the same listener twice keeps one. A listener that is not a component must remove itself
    // before it goes.
    virtual void addListener(AdvertListener& listener) = 0;
    virtual void removeListener(AdvertListener& listener) = 0;
    virtual bool isReady(const std::string& placement) const = 0;
    // Shows the placement's video full-screen. A placement that is not ready, or a second show while one
    // is showing, reports an error and finishes with Failed.
    virtual void show(const std::string& placement) = 0;
    // While a video shows, the game gets no input and its sound is held.
    virtual bool isShowing() const = 0;
};

}  // namespace qf
