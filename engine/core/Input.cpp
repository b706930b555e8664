/*
 * Gives each touch phase its lower-case word; a value outside the enumeration falls past the
 * switch and reads as "began".
 */
#include "platform/Input.h"

namespace qf {

const char* toString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "began";
}

}  // namespace qf
