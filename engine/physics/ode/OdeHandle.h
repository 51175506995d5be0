// Small owning wrappers of ODE's C handles: each destroys its object when it
// goes, so that a world, a body or a geom is never leaked or freed twice,
// whatever throws half-way through building something.
#pragma once

#include <ode/ode.h>

namespace ruzo {
namespace physics {
namespace ode {

template <class Id, void (*Destroy)(Id)> class OdeHandle {
public:
    OdeHandle() = default;
    explicit OdeHandle(Id id) : mId(id) {}
    OdeHandle(const OdeHandle&) = delete;
    OdeHandle& operator=(const OdeHandle&) = delete;
    OdeHandle(OdeHandle&& other) noexcept : mId(other.release()) {}
    OdeHandle& operator=(OdeHandle&& other) noexcept {
        if (this != &other) {
            reset();
            mId = other.release();
        }
        return *this;
    }
    ~OdeHandle() { reset(); }

    Id get() const { return mId; }
    Id release() {
        Id id = mId;
        mId = nullptr;
        return id;
    }
    void reset() {
        if (mId) {
            Destroy(mId);
            mId = nullptr;
        }
    }

private:
    Id mId = nullptr;
};

typedef OdeHandle<dWorldID, &dWorldDestroy> WorldHandle;
typedef OdeHandle<dSpaceID, &dSpaceDestroy> SpaceHandle;
typedef OdeHandle<dJointGroupID, &dJointGroupDestroy> JointGroupHandle;
typedef OdeHandle<dBodyID, &dBodyDestroy> BodyHandle;
typedef OdeHandle<dGeomID, &dGeomDestroy> GeomHandle;
typedef OdeHandle<dJointID, &dJointDestroy> JointHandle;

} // namespace ode
} // namespace physics
} // namespace ruzo
