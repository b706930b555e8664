// A trap of one of three kinds that fires once when the player walks into its trigger: `type1` hands over
// to its animation, `type2` drops at once, `type3` drops a second later and lets go of its floor. The trap
// itself hurts nobody: the scene gives it a kill zone or a hazard of its own.
//
// Scene sets: `traptype`, and `animator` for `type1`. The animation may call `play` with cue names.
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/EnumNames.h"
#include "platform/Handle.h"
#include "platform/Render.h"

namespace qf {
struct Contact;
class Animator;
}  // namespace qf

namespace game {

class audioManage;

class trap : public qf::Component {
public:
    enum class type { type1 = 0, type2 = 1, type3 = 2 };

    qf::Ref<qf::Animator> animator;
    bool isActivate = false;
    type traptype = type::type1;

    void start() override;
    void onTriggerEnter(const qf::Contact& c) override;
    // For the trap's animation: plays an audio cue.
    void play(std::string s);

    static void reflect(qf::TypeBuilder<trap>& t);

private:
    // Gives the trap's object a dynamic body of 1000 kg with this gravity scale.
    void fall(float gravityScale);
    qf::Routine dropLater();

    qf::Ref<game::audioManage> audioManage;
};

}  // namespace game

template <>
struct qf::EnumNames<game::trap::type> {
    static const std::vector<std::pair<game::trap::type, const char*>>& list() {
        using T = game::trap::type;
        static const std::vector<std::pair<T, const char*>> l{
            {T::type1, "type1"}, {T::type2, "type2"}, {T::type3, "type3"}};
        return l;
    }
};
