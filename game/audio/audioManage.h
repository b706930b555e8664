// The one audio manager: every sound of the game is a named cue in its list. The first copy created
// registers itself and survives scene loads; any later copy removes itself.
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class AudioSource;
}  // namespace qf

namespace game {

// One cue of the manager's list, set in content as {"name", "clip", "volume", "pitch", "loop"}.
struct sound {
    std::string name;
    std::string clip;  // a file under content/audio/, e.g. "hit.wav"
    float volume = 1;
    float pitch = 1;
    qf::Ref<qf::AudioSource> source;  // made by the manager when it is created
    bool loop = false;
};

class audioManage : public qf::Component {
public:
    std::vector<sound> sounds;

    // The registered manager, or nullptr.
    static audioManage* Instance() { return instance; }

    // Restarts the first cue of that name; an unknown name does nothing.
    void play(std::string name);
    void stop(std::string name);
    void clickSound();
    // Every cue but "theme".
    void voloumChange(float voloum);
    // Only "theme".
    void MusicVoioumChange(float voloum);

    void awake() override;
    void start() override;
    void onDestroy() override;

    // For tests only: forgets the registered manager.
    static void resetForTests() { instance = nullptr; }

    static void reflect(qf::TypeBuilder<audioManage>& t);

private:
    sound* find(const std::string& name);

    static inline audioManage* instance = nullptr;  // cleared when the registered manager goes
};

}  // namespace game
