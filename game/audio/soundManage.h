// The menu's sound and music on/off buttons: each press stores the new volume (0 or 1), then applies it.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Fresh.h"
#include "platform/Handle.h"

namespace qf {
class Image;
}  // namespace qf

namespace game {

class audioManage;

class soundManage : public qf::Component {
public:
    qf::Cached<game::audioManage> audioManage;  // looked up when the scene starts
    // Sprite names for the two images' off and on looks.
    std::string nosound;
    std::string sound;
    std::string nomusic;
    std::string music;
    qf::Ref<qf::Image> soundImg;
    qf::Ref<qf::Image> musicImg;

    void start() override;
    void checkVoloume();
    void changeSound();
    void changeMusic();
    void clickSound();
    // For scene events.
    void Play(std::string s);

    static void reflect(qf::TypeBuilder<soundManage>& t);
};

}  // namespace game
