#include "engine/physics/ode/OdeMaterial.h"

namespace ruzo {
namespace physics {
namespace ode {

dSurfaceParameters OdeMaterial::surface(const OdeMaterial& a, const OdeMaterial& b) {
    const IMaterial::Desc& x = a.mDesc;
    const IMaterial::Desc& y = b.mDesc;
    dSurfaceParameters s = {};
    s.mode = dContactApprox1 | dContactSoftERP;
    // Friction multiplies: a shape of the default material (friction 1)
    // leaves the other's friction as it is, and two smooth surfaces slide
    // more easily than either does on a rough one.
    s.mu = dReal(x.friction) * y.friction;
    s.bounce = 0.5 * (dReal(x.bounce) + y.bounce);
    s.bounce_vel = 0.5 * (dReal(x.bounceVelocity) + y.bounceVelocity);
    s.soft_erp = 0.5 * (dReal(x.softErp) + y.softErp);
    const dReal slip = 0.5 * (dReal(x.slip) + y.slip);
    if (s.bounce > 0) {
        s.mode |= dContactBounce;
    }
    if (slip > 0) {
        s.mode |= dContactSlip1 | dContactSlip2;
        s.slip1 = s.slip2 = slip;
    }
    return s;
}

} // namespace ode
} // namespace physics
} // namespace ruzo
