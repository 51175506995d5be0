// Conversions between the engine's single-precision maths types and ODE's
// double-precision arrays, and the pose arithmetic the module needs.
#pragma once

#include "base/math/Quaternion.h"
#include "base/math/Vector3.h"

#include <ode/ode.h>

namespace ruzo {
namespace physics {
namespace ode {

inline math::Vector3 toVector3(const dReal* v) {
    return math::Vector3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

/// ODE quaternions are stored w, x, y, z, as the engine's.
inline math::Quaternion toQuaternion(const dReal* q) {
    return math::Quaternion(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]),
                            static_cast<float>(q[3]));
}

inline void fromQuaternion(const math::Quaternion& q, dQuaternion out) {
    out[0] = q.w;
    out[1] = q.x;
    out[2] = q.y;
    out[3] = q.z;
}

/// A rigid transform in ODE's precision: the pose of an actor or of a shape
/// relative to it.
struct Pose {
    dVector3 position = {0, 0, 0, 0};
    dQuaternion orientation = {1, 0, 0, 0};

    Pose() = default;
    Pose(const math::Vector3& p, const math::Quaternion& q) {
        position[0] = p.x;
        position[1] = p.y;
        position[2] = p.z;
        fromQuaternion(q, orientation);
        if (!dSafeNormalize4(orientation)) {
            orientation[0] = 1;
            orientation[1] = orientation[2] = orientation[3] = 0;
        }
    }

    /// The point p of this pose's frame, in the outer frame.
    void apply(const dReal* p, dVector3 out) const {
        dMatrix3 r;
        dRfromQ(r, orientation);
        dMultiply0_331(out, r, p);
        out[0] += position[0];
        out[1] += position[1];
        out[2] += position[2];
    }
    /// The direction d of this pose's frame, in the outer frame.
    void rotate(const dReal* d, dVector3 out) const {
        dMatrix3 r;
        dRfromQ(r, orientation);
        dMultiply0_331(out, r, d);
    }
    /// This pose followed by the inner pose: the inner frame in the outer one.
    Pose compose(const Pose& inner) const {
        Pose result;
        apply(inner.position, result.position);
        dQMultiply0(result.orientation, orientation, inner.orientation);
        return result;
    }
    bool isIdentity() const {
        return position[0] == 0 && position[1] == 0 && position[2] == 0 && orientation[0] == 1 && orientation[1] == 0 &&
               orientation[2] == 0 && orientation[3] == 0;
    }
};

} // namespace ode
} // namespace physics
} // namespace ruzo
