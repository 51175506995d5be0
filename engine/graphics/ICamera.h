// A camera of a graphics world. Its position and orientation (ruzo::Movable)
// are in world space (the global ones are the same); it looks along its
// local -z axis with +y up.
#pragma once

#include "base/Movable.h"
#include "base/math/Vector3.h"
#include "engine/graphics/Export.h"

namespace ruzo {
namespace graphics {

class RUZO_GRAPHICS_API ICamera : public Movable {
public:
    ~ICamera() override;

    /// Distances in scene units.
    virtual void setNearClipDistance(float distance) = 0;
    virtual void setFarClipDistance(float distance) = 0;
    /// Keeps the camera's yaw about this axis, so looking around never
    /// rolls it. A new camera keeps its yaw about +y.
    virtual void setFixedYawAxis(const math::Vector3& axis) = 0;
    /// Turns the camera to face a point in world space, upright about the
    /// fixed yaw axis (its horizon stays level).
    virtual void lookAt(const math::Vector3& target) = 0;

    /// Tilts the camera about its own x axis; positive looks up. Degrees.
    void pitch(float degrees) { doPitch(degrees); }
    /// Turns the camera about an axis given in world space. Degrees.
    void rotate(const math::Vector3& axis, float degrees) { doRotate(axis, degrees); }

private:
    virtual void doPitch(float degrees) = 0;
    virtual void doRotate(const math::Vector3& axis, float degrees) = 0;
};

} // namespace graphics
} // namespace ruzo
