// One shop page of a skin category ("bowskin", "outfit"...): shows the worn skin, previews locked ones and
// sells them for gems. Saves the worn index under the category and the unlocked ones under category + "str".
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Text;
}

namespace game {

class skintype;
class SkinButton;

class skin : public qf::Component {
public:
    std::vector<qf::Ref<game::skintype>> skintypes;     // the preview parts
    std::string type = "bowskin";                       // the category key
    std::vector<std::string> unlock;                    // `unlockstring` split at ","
    std::string unlockstring = "0";                     // the saved unlocked indices, "0,3,1"
    std::vector<qf::Ref<game::SkinButton>> skinButton;  // position = skin index
    int index = 0;                                      // the worn skin
    qf::Ref<qf::Object> buybtton;                       // shown while a locked skin is previewed
    qf::Ref<qf::Text> details;                          // the selected skin's description
    int buyindex = 0;                                   // the skin being previewed

    void start() override;

    void changeSkin(int i);
    void changeskintemp(int i);
    void buy();
    void unlockSkin(int ind);

    // A description as shown: every "@" becomes a space and a line break.
    static std::string detailText(const std::string& d);

    static void reflect(qf::TypeBuilder<skin>& t);

private:
    SkinButton* button(int i) const;
    void showDetails(int i);
    void preview(int i);
    void split();
};

}  // namespace game
