/*
 * Clips a rectangle by pulling each side that sticks out of the limit back onto it.
 */
#include "base/math/Rectangle.h"

namespace ruzo {
namespace math {

void Rectangle::clipLimit(const Rectangle& limit) {
    // Without this return, x range 0..1 against limit 3..4 would become min 3, max 1. Rectangles
    // that only touch go on and end with zero width or height.
    if (mMax.x < limit.mMin.x || mMin.x > limit.mMax.x || mMax.y < limit.mMin.y || mMin.y > limit.mMax.y) {
        return;
    }
    if (limit.mMin.x > mMin.x) {
        mMin.x = limit.mMin.x;
    }
    if (mMax.x > limit.mMax.x) {
        mMax.x = limit.mMax.x;
    }
    if (mMin.y < limit.mMin.y) {
        mMin.y = limit.mMin.y;
    }
    if (mMax.y > limit.mMax.y) {
        mMax.y = limit.mMax.y;
    }
}

} // namespace math
} // namespace ruzo
