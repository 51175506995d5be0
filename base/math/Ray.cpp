/*
 * Solves normal . (origin + t * direction) + d = 0 for t.
 */
#include "base/math/Ray.h"

#include <limits>

namespace ruzo {
namespace math {

std::pair<bool, float> Ray::intersects(const Plane& plane) const {
    const float denom = plane.normal.dotProduct(mDirection);
    // denom scales with the direction's length, so a very short direction also counts as parallel.
    if (Math::Abs(denom) < std::numeric_limits<float>::epsilon()) {
        return std::pair<bool, float>(false, 0.0f);
    }
    const float nom = plane.normal.dotProduct(mOrigin) + plane.d;
    const float t = -(nom / denom);
    return std::pair<bool, float>(t >= 0.0f, t);
}

} // namespace math
} // namespace ruzo
