/*
 * Builds an ODE slider, fixed or hinge-2 joint from a description and drives it through ODE's
 * joint parameters. The world builds a joint through create, which attaches the bodies before it
 * sets axes and anchors, because ODE stores those relative to the attached bodies. Limits and
 * spring values are also kept in the object, so that stops can be restored after a sub-step and
 * the spring recomputed when the step size changes. Around each solver step the world calls
 * beforeSubStep and then afterSubStep on its sliders. Once detached, a joint reads as zero.
 */
#include "engine/physics/ode/OdeJoint.h"

#include "engine/physics/ode/OdeActor.h"

#include <algorithm>
#include <cmath>

namespace ruzo {
namespace physics {
namespace ode {

namespace {

bool isFinite(const math::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The direction of v as a unit vector; false when it has none.
bool unit(const math::Vector3& v, dVector3 out) {
    // A NaN or infinite component would survive the normalisation, so it is refused first.
    if (!isFinite(v)) {
        return false;
    }
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = 0;
    return dSafeNormalize3(out) != 0;
}

} // namespace

std::unique_ptr<OdeJoint> OdeJoint::create(dWorldID world, const IJoint::DescBase& desc, OdeActor* actor1,
                                           OdeActor* actor2, double stepSize) {
    // The first actor is required and cannot be joined to itself; a null second actor stands for
    // the static world.
    if (!actor1 || actor1 == actor2) {
        return nullptr;
    }
    dBodyID body1 = actor1->bodyId();
    dBodyID body2 = actor2 ? actor2->bodyId() : nullptr;
    // With no body on either side there is nothing for the solver to move or hold.
    if (!body1 && !body2) {
        return nullptr;
    }
    std::unique_ptr<OdeJoint> joint;
    // The description's class picks the branch, and its type field must agree with that class or
    // nothing is made.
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
            // Attaching comes first: the axis is given in world coordinates, and ODE converts it
            // to the frames of the bodies attached at that moment.
            dJointAttach(joint->mJoint.get(), body1, body2);
            dJointSetSliderAxis(joint->mJoint.get(), axis.x, axis.y, axis.z);
        } else {
            dJointAttach(joint->mJoint.get(), body2, nullptr);
            dJointSetSliderAxis(joint->mJoint.get(), -axis.x, -axis.y, -axis.z);
        }
        // On a slider these two values soften only the stops, not the sliding constraint itself;
        // zero keeps ODE's default.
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
        // Records the present relative pose of the bodies as the one to hold, so it must follow
        // the attachment.
        dJointSetFixed(joint->mJoint.get());
        if (desc.erp > 0.0f) {
            dJointSetFixedParam(joint->mJoint.get(), dParamERP, desc.erp);
        }
        if (desc.cfm > 0.0f) {
            dJointSetFixedParam(joint->mJoint.get(), dParamCFM, desc.cfm);
        }
    } else if (const auto* wheel = dynamic_cast<const IJoint::DescWheel*>(&desc)) {
        dVector3 steering, spin, across;
        if (desc.type != JT_WHEEL || !body1 || !body2 || !isFinite(wheel->anchor) ||
            !unit(wheel->steeringAxis, steering) || !unit(wheel->wheelAxis, spin)) {
            return nullptr;
        }
        // Both axes are unit vectors, so the length of their cross product is the sine of the
        // angle between them; 1e-3 is about 0.06 degrees.
        dCalcVectorCross3(across, steering, spin);
        if (dCalcVectorLength3(across) < 1e-3) {
            return nullptr; // parallel axes leave the wheel nothing to hold
        }
        joint.reset(new OdeJoint(JT_WHEEL, actor1, actor2, desc.collideConnected));
        dJointID id = dJointCreateHinge2(world, nullptr);
        joint->mJoint = JointHandle(id);
        dJointAttach(id, body1, body2);
        dJointSetHinge2Anchor(id, wheel->anchor.x, wheel->anchor.y, wheel->anchor.z);
        dJointSetHinge2Axes(id, steering, spin);
        // ODE's initial suspension values have to be read before setSuspension overwrites them;
        // they come back when stiffness and damping are both zero.
        joint->mRigidErp = dJointGetHinge2Param(id, dParamSuspensionERP);
        joint->mRigidCfm = dJointGetHinge2Param(id, dParamSuspensionCFM);
        // The spring formula uses the step size, so it is stored before setSuspension runs.
        joint->mStepSize = stepSize;
        joint->setSuspension(wheel->suspensionStiffness, wheel->suspensionDamping);
        if (desc.erp > 0.0f) {
            dJointSetHinge2Param(id, dParamStopERP, desc.erp);
        }
        if (desc.cfm > 0.0f) {
            dJointSetHinge2Param(id, dParamStopCFM, desc.cfm);
        }
    } else {
        return nullptr;
    }
    // Entries that setLimits does not accept, such as those past axis 0 or those of a fixed joint,
    // are skipped without failing the creation.
    for (size_t axis = 0; axis < desc.limits.size(); ++axis) {
        joint->setLimits(static_cast<int>(axis), desc.limits[axis].low, desc.limits[axis].high);
    }
    return joint;
}

// Detaching runs while the ODE joint still exists; the handle destroys it afterwards, when the
// members go.
OdeJoint::~OdeJoint() { detach(); }

void OdeJoint::setLimits(int axis, float low, float high) {
    // Written as a negated comparison so that a NaN limit is refused too; equal limits are allowed
    // and lock the axis.
    if ((mType != JT_SLIDER && mType != JT_WHEEL) || axis != 0 || !(low <= high)) {
        return;
    }
    if (mType == JT_WHEEL) {
        // ODE takes steering stops within half a turn either way.
        low = std::max(low, -static_cast<float>(M_PI));
        high = std::min(high, static_cast<float>(M_PI));
    }
    mLimited = true;
    mLow = low;
    mHigh = high;
    setStops(low, high);
}

// Does nothing for a fixed joint. On a wheel, plain parameter names address the steering axis and
// those ending in 2 the spin axis.
void OdeJoint::setParam(int parameter, dReal value) {
    if (mType == JT_SLIDER) {
        dJointSetSliderParam(mJoint.get(), parameter, value);
    } else if (mType == JT_WHEEL) {
        dJointSetHinge2Param(mJoint.get(), parameter, value);
    }
}

// Moving from stops 0..1 to 2..3, the first low of 2 is ignored because it lies above 1; the high
// becomes 3, and the second low of 2 is then accepted.
void OdeJoint::setStops(dReal low, dReal high) {
    // ODE ignores a low stop above the present high stop (and the reverse),
    // so the low stop is set again once the high one is in place.
    setParam(dParamLoStop, low);
    setParam(dParamHiStop, high);
    setParam(dParamLoStop, low);
}

// A slider gives a distance, a wheel its steering angle in radians. The wheel's spin axis has no
// position here, only a rate.
float OdeJoint::getAxisPosition(int axis) const {
    if (!attached() || axis != 0) {
        return 0.0f;
    }
    if (mType == JT_SLIDER) {
        return static_cast<float>(dJointGetSliderPosition(mJoint.get()));
    }
    return mType == JT_WHEEL ? static_cast<float>(dJointGetHinge2Angle1(mJoint.get())) : 0.0f;
}

float OdeJoint::getAxisRate(int axis) const {
    if (!attached() || axis < 0 || axis >= getNumAxis()) {
        return 0.0f;
    }
    if (mType == JT_SLIDER) {
        return static_cast<float>(dJointGetSliderPositionRate(mJoint.get()));
    }
    return static_cast<float>(axis == 0 ? dJointGetHinge2Angle1Rate(mJoint.get())
                                        : dJointGetHinge2Angle2Rate(mJoint.get()));
}

// Axis 0 is the slide or the steering, axis 1 the wheel's spin. A maximum force of zero turns the
// motor off.
void OdeJoint::setMotor(int axis, float velocity, float maxForce) {
    if (axis < 0 || axis >= getNumAxis() || !std::isfinite(velocity) || !std::isfinite(maxForce) ||
        maxForce < 0.0f) {
        return;
    }
    setParam(axis == 0 ? dParamVel : dParamVel2, velocity);
    setParam(axis == 0 ? dParamFMax : dParamFMax2, maxForce);
}

// A refused value leaves the previous spring untouched.
void OdeJoint::setSuspension(float stiffness, float damping) {
    if (mType != JT_WHEEL || !std::isfinite(stiffness) || !std::isfinite(damping) || stiffness < 0.0f ||
        damping < 0.0f) {
        return;
    }
    mStiffness = stiffness;
    mDamping = damping;
    applySuspension();
}

void OdeJoint::setStepSize(double seconds) {
    mStepSize = seconds;
    applySuspension();
}

void OdeJoint::applySuspension() {
    if (mType != JT_WHEEL) {
        return;
    }
    // A spring of stiffness k and damping c, stepped by h, is the
    // constraint with ERP = h k / (h k + c) and CFM = 1 / (h k + c).
    const double hk = mStepSize * mStiffness;
    // Besides selecting the rigid wheel, this keeps the divisions below from dividing by zero. For
    // example, h = 0.01, k = 20000 and c = 1000 give hk = 200, an ERP of 200 / 1200 = 0.167 and a
    // CFM of 1 / 1200 = 0.00083.
    if (mStiffness == 0.0f && mDamping == 0.0f) {
        dJointSetHinge2Param(mJoint.get(), dParamSuspensionERP, mRigidErp);
        dJointSetHinge2Param(mJoint.get(), dParamSuspensionCFM, mRigidCfm);
        return;
    }
    dJointSetHinge2Param(mJoint.get(), dParamSuspensionERP, hk / (hk + mDamping));
    dJointSetHinge2Param(mJoint.get(), dParamSuspensionCFM, 1.0 / (hk + mDamping));
}

// The gap between the wheel's anchor and the chassis's, projected on the steering axis: zero where
// the joint was made, positive when the wheel has moved along that axis.
float OdeJoint::getSuspensionTravel() const {
    if (mType != JT_WHEEL || !attached()) {
        return 0.0f;
    }
    dVector3 onChassis, onWheel, axis;
    dJointGetHinge2Anchor(mJoint.get(), onChassis);
    dJointGetHinge2Anchor2(mJoint.get(), onWheel);
    dJointGetHinge2Axis1(mJoint.get(), axis);
    return static_cast<float>((onWheel[0] - onChassis[0]) * axis[0] + (onWheel[1] - onChassis[1]) * axis[1] +
                              (onWheel[2] - onChassis[2]) * axis[2]);
}

// Reads slider positions, so it is meant for sliders only. With a high limit of 1, a position of
// 0.95 and a rate of 10, a sub-step of 0.01 would reach 1.05, so the high stop becomes 0.95 for
// this sub-step.
void OdeJoint::beforeSubStep(double seconds) {
    if (!mLimited || (!mActor1 && !mActor2)) {
        return;
    }
    const dReal position = dJointGetSliderPosition(mJoint.get());
    const dReal next = position + dJointGetSliderPositionRate(mJoint.get()) * seconds;
    if (position < mHigh && next > mHigh) {
        // Clamped to the low limit so that the temporary high stop never falls below the low one,
        // which ODE would ignore.
        dJointSetSliderParam(mJoint.get(), dParamHiStop, std::max<dReal>(position, mLow));
        mSpeculating = true;
    } else if (position > mLow && next < mLow) {
        dJointSetSliderParam(mJoint.get(), dParamLoStop, std::min<dReal>(position, mHigh));
        mSpeculating = true;
    }
}

// Restores both stops from the stored limits, and only when beforeSubStep moved one.
void OdeJoint::afterSubStep() {
    if (mSpeculating) {
        setStops(mLow, mHigh);
        mSpeculating = false;
    }
}

// Both actors drop the joint, including one that lives on, so neither keeps a pointer to it. A
// second call finds no actors and changes nothing, which lets the destructor follow an earlier
// detach.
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
