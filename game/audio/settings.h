// The settings screen's two volume sliders: each stores its value, then hands it to the audio manager.
#pragma once
#include "platform/Component.h"
#include "platform/Fresh.h"
#include "platform/Handle.h"

namespace qf {
class Slider;
}  // namespace qf

namespace game {

class audioManage;

class settings : public qf::Component {
public:
    qf::Cached<game::audioManage> audioManage;  // looked up when the scene starts
    qf::Ref<qf::Slider> music;
    qf::Ref<qf::Slider> sound;

    void start() override;
    // Bound to the sound slider.
    void voloumChange(float voloum);
    // Bound to the music slider.
    void MusicVoioumChange(float voloum);

    static void reflect(qf::TypeBuilder<settings>& t);
};

}  // namespace game
