#include "engine/physics/ode/OdeJoint.h"

#include "engine/physics/ode/OdeActor.h"

#include <algorithm>
#include <cmath>

namespace ruzo {
namespace physics {
namespace ode {

std::unique_ptr<OdeJoint> OdeJoint::create(dWorldID world, const IJoint::DescBase& desc, OdeActor* actor1,
                                           OdeActor* actor2) {
    if (!actor1 || actor1 == actor2) {
        return nullptr;
    }
    dBodyID body1 = actor1->bodyId();
    dBodyID body2 = actor2 ? actor2->bodyId() : nullptr;
    if (!body1 && !body2) {
        return nullptr;
    }
    std::unique_ptr<OdeJoint> joint;
    if (const auto* slider = dynamic_cast<const IJoint::DescSlider*>(&desc)) {
        const math::Vector3& axis = slider->axis;
        if (desc.type != JT_SLIDER || !std::isfinite(axis.x) || !std::isfinite(axis.y) || !std::isfinite(axis.z) ||
            (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f)) {
            return nullptr;
        }
        joint.reset(new OdeJoint(JT_SLIDER, actor1, actor2, desc.collideConnected));
        joint->mJoint = JointHandle(dJointCreateSlider(world, nullptr));
        // ODE measures its first body's travel along the axis relative to
        // its second. With a static first actor, the second body's travel
        // along the reversed axis is that same relative travel.
        if (body1) {
            dJointAttach(joint->mJoint.get(), body1, body2);
            dJointSetSliderAxis(joint->mJoint.get(), axis.x, axis.y, axis.z);
        } else {
            dJointAttach(joint->mJoint.get(), body2, nullptr);
            dJointSetSliderAxis(joint->mJoint.get(), -axis.x, -axis.y, -axis.z);
        }
        if (desc.erp > 0.0f) {
            dJointSetSliderParam(joint->mJoint.get(), dParamStopERP, desc.erp);
        }
        if (desc.cfm > 0.0f) {
            dJointSetSliderParam(joint->mJoint.get(), dParamStopCFM, desc.cfm);
        }
    } else if (dynamic_cast<const IJoint::DescFixed*>(&desc)) {
        if (desc.type != JT_FIXED) {
            return nullptr;
        }
        joint.reset(new OdeJoint(JT_FIXED, actor1, actor2, desc.collideConnected));
        joint->mJoint = JointHandle(dJointCreateFixed(world, nullptr));
        if (body1) {
            dJointAttach(joint->mJoint.get(), body1, body2);
        } else {
            dJointAttach(joint->mJoint.get(), body2, nullptr);
        }
        dJointSetFixed(joint->mJoint.get());
        if (desc.erp > 0.0f) {
            dJointSetFixedParam(joint->mJoint.get(), dParamERP, desc.erp);
        }
        if (desc.cfm > 0.0f) {
            dJointSetFixedParam(joint->mJoint.get(), dParamCFM, desc.cfm);
        }
    } else {
        return nullptr;
    }
    for (size_t axis = 0; axis < desc.limits.size(); ++axis) {
        joint->setLimits(static_cast<int>(axis), desc.limits[axis].low, desc.limits[axis].high);
    }
    return joint;
}

OdeJoint::~OdeJoint() { detach(); }

void OdeJoint::setLimits(int axis, float low, float high) {
    if (mType != JT_SLIDER || axis != 0 || !(low <= high)) {
        return;
    }
    mLimited = true;
    mLow = low;
    mHigh = high;
    setStops(low, high);
}

void OdeJoint::setStops(dReal low, dReal high) {
    // ODE ignores a low stop above the present high stop (and the reverse),
    // so the low stop is set again once the high one is in place.
    dJointSetSliderParam(mJoint.get(), dParamLoStop, low);
    dJointSetSliderParam(mJoint.get(), dParamHiStop, high);
    dJointSetSliderParam(mJoint.get(), dParamLoStop, low);
}

void OdeJoint::beforeSubStep(double seconds) {
    if (!mLimited || (!mActor1 && !mActor2)) {
        return;
    }
    const dReal position = dJointGetSliderPosition(mJoint.get());
    const dReal next = position + dJointGetSliderPositionRate(mJoint.get()) * seconds;
    if (position < mHigh && next > mHigh) {
        dJointSetSliderParam(mJoint.get(), dParamHiStop, std::max<dReal>(position, mLow));
        mSpeculating = true;
    } else if (position > mLow && next < mLow) {
        dJointSetSliderParam(mJoint.get(), dParamLoStop, std::min<dReal>(position, mHigh));
        mSpeculating = true;
    }
}

void OdeJoint::afterSubStep() {
    if (mSpeculating) {
        setStops(mLow, mHigh);
        mSpeculating = false;
    }
}

void OdeJoint::detach() {
    for (OdeActor* actor : {mActor1, mActor2}) {
        if (actor) {
            actor->removeJoint(this);
        }
    }
    mActor1 = mActor2 = nullptr;
    if (mJoint.get()) {
        dJointAttach(mJoint.get(), nullptr, nullptr);
    }
}

} // namespace ode
} // namespace physics
} // namespace ruzo
