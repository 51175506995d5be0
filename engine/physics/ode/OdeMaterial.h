// A named surface material of an ODE world, and how two of them make the
// surface of a contact.
#pragma once

#include "engine/physics/IMaterial.h"

#include <ode/ode.h>

#include <string>

namespace ruzo {
namespace physics {
namespace ode {

class OdeMaterial : public IMaterial {
public:
    OdeMaterial(const std::string& name, const IMaterial::Desc& desc) : mName(name), mDesc(desc) {}

    std::string getName() const override { return mName; }
    IMaterial::Desc getDesc() const override { return mDesc; }
    void setDesc(const IMaterial::Desc& desc) { mDesc = desc; }

    /// The material of shapes that name none.
    static IMaterial::Desc defaultDesc() { return IMaterial::Desc(1.0f, 0.0f, 0.0f, 0.2f, 0.0f); }

    /// The contact surface where shapes of materials a and b touch: the
    /// product of the frictions, the mean of each other value.
    static dSurfaceParameters surface(const OdeMaterial& a, const OdeMaterial& b);

private:
    std::string mName;
    IMaterial::Desc mDesc;
};

} // namespace ode
} // namespace physics
} // namespace ruzo
