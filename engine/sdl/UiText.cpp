/*
 * Registers the Text component and exposes its fields and setText through reflection.
 */
#include "platform/Registry.h"
#include "platform/UI.h"

namespace qf {

QF_REGISTER(Text)

void Text::reflect(TypeBuilder<Text>& t) {
    QF_FIELDS(t, text, color, fontSize, alignment, bold, raycastTarget);
    QF_OP(t, setText);
}

}  // namespace qf
