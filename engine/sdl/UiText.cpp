#include "platform/UI.h"

namespace qf {

QF_REGISTER(Text)

void Text::reflect(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold)
        .field("raycastTarget", &Text::raycastTarget)
        .op("setText", &Text::setText);
}

}  // namespace qf
