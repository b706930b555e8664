// The settings button for the UI scale: each press steps it on (0.8, 1, 1.2, round again), stores it at
// once as the float preference "uiScale" and shows it on a label. Scenes apply it when they start.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Text;
}

namespace game {

class scaleSetting : public qf::Component {
public:
    qf::Ref<qf::Text> label;
    std::string title = "UI size";

    void start() override;
    void next();  // bound to the button

    static void reflect(qf::TypeBuilder<scaleSetting>& t);

private:
    void show();
};

}  // namespace game
