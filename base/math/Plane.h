// Plane: the infinite plane of the points p with normal . p + d = 0. The
// normal need not be unit length; d is measured in units of its length.
#pragma once

#include "base/Export.h"
#include "base/math/Vector3.h"

namespace ruzo {
namespace math {

class RUZO_BASE_API Plane {
public:
    Vector3 normal;
    float d;

    Plane(const Vector3& rkNormal, float fConstant) : normal(rkNormal), d(fConstant) {}
    Plane(const Plane&) = default;
    Plane& operator=(const Plane&) = default;
};

} // namespace math
} // namespace ruzo
