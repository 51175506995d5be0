// Movable: the interface of everything that has a position and an
// orientation in space. Scene nodes and cameras, physics actors, audio
// sources and vehicle wheels implement it, and programs move them through
// it without knowing which module they belong to.
#pragma once

#include "base/Export.h"
#include "base/math/Quaternion.h"
#include "base/math/Vector3.h"

namespace ruzo {

class RUZO_BASE_API Movable {
public:
    virtual ~Movable();

    virtual void setPosition(const math::Vector3& position) = 0;
    virtual void setOrientation(const math::Quaternion& orientation) = 0;
    virtual math::Vector3 getPosition() = 0;
    virtual math::Quaternion getOrientation() = 0;
    /// The position in world space: for an object inside a hierarchy (a
    /// child scene node), its parents' transforms applied; otherwise the
    /// same as getPosition.
    virtual math::Vector3 getGlobalPosition() = 0;
    /// The orientation in world space, in the same sense.
    virtual math::Quaternion getGlobalOrientation() = 0;
    /// Moves by offset: one getPosition call and one setPosition call with
    /// the sum, so an implementation's own position handling is used.
    virtual void translate(const math::Vector3& offset);

protected:
    Movable() {}
    /// There is nothing to copy; derived classes copy their own state.
    Movable(const Movable&) {}
    Movable& operator=(const Movable&) { return *this; }
};

} // namespace ruzo
