// Ray: the half-line of the points mOrigin + mDirection * t for t >= 0. The
// direction need not be unit length; t is measured in units of its length.
#pragma once

#include "base/Export.h"
#include "base/math/Plane.h"
#include "base/math/Vector3.h"

#include <utility>

namespace ruzo {
namespace math {

class RUZO_BASE_API Ray {
public:
    Ray(const Vector3& origin, const Vector3& direction) : mOrigin(origin), mDirection(direction) {}
    Ray(const Ray&) = default;
    Ray& operator=(const Ray&) = default;

    Vector3 getOrigin() const { return mOrigin; }
    Vector3 getDirection() const { return mDirection; }
    void setOrigin(const Vector3& origin) { mOrigin = origin; }
    void setDirection(const Vector3& direction) { mDirection = direction; }

    Vector3 getPoint(float t) const { return mOrigin + mDirection * t; }

    /// Where the line of the ray meets the plane: (t >= 0, t). A ray running
    /// parallel to the plane (|normal . direction| below the float epsilon)
    /// gives (false, 0); a plane behind the origin gives (false, t < 0).
    std::pair<bool, float> intersects(const Plane& plane) const;

protected:
    Vector3 mOrigin;
    Vector3 mDirection;
};

} // namespace math
} // namespace ruzo
