// Wheel joints, forces at points, torques and damping of the ODE plug-in,
// each scene run twice: through the physics module and through raw ODE
// calls doing the same (one sub-step of 0.01 s per step, ODE's random
// generator seeded as the module seeds it), and compared, besides the
// physics each case must show (a motor reaching its speed, steering held
// by its limits, a spring's travel of force over stiffness, an offset
// force turning the body).
#include "base/Library.h"
#include "base/templates/Registry.h"
#include "engine/physics/IPhysicsSystem.h"
#include "engine/physics/IWorld.h"
#include "engine/physics/OdeWorldTest.h"

#include <gtest/gtest.h>
#include <ode/ode.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

using ruzo::SharedPtr;
using ruzo::math::Quaternion;
using ruzo::math::Vector3;
using namespace ruzo::physics;

// Seconds per sub-step. It stays a double for the raw world and is cast to float for the module's
// step calls.
const double kStep = 0.01;

// Lengths and projections are computed here rather than with the module's own vector functions, so
// the checks don't depend on them.
float length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Compares the module's float vector with ODE's array, one component at a time. The trace names
// the quantity, because a failure inside this helper would otherwise show only x, y or z.
void expectNear(const Vector3& ours, const dReal* raw, double tolerance, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(ours.x, raw[0], tolerance);
    EXPECT_NEAR(ours.y, raw[1], tolerance);
    EXPECT_NEAR(ours.z, raw[2], tolerance);
}

// The raw side: an ODE world stepped as the module steps it.
struct RawWorld {
    // A new ODE world has no gravity, and no collision geometry is ever made on this side, so only
    // joints and applied forces move the bodies.
    RawWorld() : world(dWorldCreate()) {}
    ~RawWorld() { dWorldDestroy(world); } // with its bodies and joints
    // The destructor destroys the world, so a copy would make ODE destroy the same world twice.
    RawWorld(const RawWorld&) = delete;
    RawWorld& operator=(const RawWorld&) = delete;

    // Takes the mass by value because dMassAdjust rewrites it: the inertia is scaled along with
    // the total. The chassis of 3 x 0.5 x 1.5 at density 1 weighs 2.25, so for a total of 50 its
    // inertia grows by 50 / 2.25, about 22.2.
    dBodyID body(const Vector3& at, const Quaternion& q, dMass mass, double total) {
        dBodyID b = dBodyCreate(world);
        dMassAdjust(&mass, total);
        dBodySetMass(b, &mass);
        dBodySetPosition(b, at.x, at.y, at.z);
        // ODE stores quaternions with w first.
        const dQuaternion dq = {q.w, q.x, q.y, q.z};
        dBodySetQuaternion(b, dq);
        return b;
    }
    dBodyID box(const Vector3& at, const Vector3& dims, double total, const Quaternion& q = Quaternion::kIdentity) {
        dMass mass;
        dMassSetBox(&mass, 1, dims.x, dims.y, dims.z);
        return body(at, q, mass, total);
    }
    dBodyID sphere(const Vector3& at, double radius, double total) {
        dMass mass;
        dMassSetSphere(&mass, 1, radius);
        return body(at, Quaternion::kIdentity, mass, total);
    }
    void subStep() {
        // The quick-step solver shuffles its constraints with ODE's random generator, whose state
        // is shared by all worlds in the process. Seeding with 0, 1, 2 and so on before each
        // sub-step keeps the module's own step, which runs in between, from changing the order
        // used here.
        dRandSetSeed(subSteps++);
        dWorldQuickStep(world, kStep);
    }

    dWorldID world;
    // Counts from zero for each raw world, so a scene compared with it needs a new module world as
    // well.
    unsigned long subSteps = 0;
};

// Builds the module's side of a scene. The helpers create actors in whatever world mWorld holds at
// the time, so a test that replaces mWorld must do so before calling them.
class PhysicsAgainstOde : public ruzo::test::OdeWorldTest {
protected:

    // Mirrors RawWorld::box: a shape gives the form, then the total mass is set. The shape check
    // is an EXPECT because ASSERT cannot be used in a function that returns a value; a failure is
    // recorded and the scene goes on.
    IActor* box(const Vector3& at, const Vector3& dims, float mass, const Quaternion& q = Quaternion::kIdentity) {
        IActor* actor = mWorld->createActor(AT_DYNAMIC);
        EXPECT_NE(actor->createShape(IShape::BoxDesc(dims), 0, false), nullptr);
        actor->getBody()->setMass(mass);
        actor->setPosition(at);
        actor->setOrientation(q);
        return actor;
    }
    IActor* sphere(const Vector3& at, float radius, float mass) {
        IActor* actor = mWorld->createActor(AT_DYNAMIC);
        EXPECT_NE(actor->createShape(IShape::SphereDesc(radius), 0, false), nullptr);
        actor->getBody()->setMass(mass);
        actor->setPosition(at);
        return actor;
    }

};

// A chassis held in place by a fixed joint, and a wheel on it; no gravity,
// so that only the joint's motors, limits and spring move the wheel.
struct WheelCase {
    const char* name;
    Vector3 steeringAxis;
    Vector3 wheelAxis;
    // Equal limits, such as 0 and 0, lock the steering.
    float low, high;             // steering limits, radians
    // A motor with zero force does nothing, whatever its speed.
    float steerVel, steerForce;  // the steering motor
    float spinVel, spinForce;    // the wheel motor
    // With zero stiffness the raw joint keeps ODE's default suspension settings.
    float stiffness, damping;    // the suspension
    // Signed: a negative push acts against the steering axis and gives a negative travel.
    float push;                  // on the wheel along the steering axis, every step
    // What the run must show (NaN: not checked).
    float expectedSteering;
    // Radians per second about the wheel axis.
    float expectedSpin;
    // Checked in every case, unlike the two above; zero means that the wheel must not move along
    // the steering axis.
    float expectedTravel;
};

// Zero is a real expectation, so it cannot mark an unchecked value. NaN differs even from itself
// and has to be tested with std::isnan.
const float kAny = std::numeric_limits<float>::quiet_NaN();

// The rows are filled by position, in the order of the fields. Expected travel is push over
// stiffness: -60 / 2000 = -0.03, -60 / 8000 = -0.0075 and 20 / 1000 = 0.02. Steering cases reach
// their limit early in the run: at 2 rad/s the limit of 0.5 takes about 0.25 s. Where the wheel
// motor has no force and the steering moves, the spin is left unchecked.
const WheelCase kWheels[] = {
    {"wheel motor reaches its speed", Vector3(0, 1, 0), Vector3(1, 0, 0), 0, 0, 0, 0, 12, 20, 0, 0, 0, 0, 12, 0},
    {"wheel motor backwards", Vector3(0, 1, 0), Vector3(1, 0, 0), 0, 0, 0, 0, -5, 20, 0, 0, 0, 0, -5, 0},
    {"steering stops at its high limit", Vector3(0, 1, 0), Vector3(1, 0, 0), -0.5f, 0.5f, 2, 50, 0, 0, 0, 0, 0,
     0.5f, kAny, 0},
    {"steering stops at its low limit", Vector3(0, 1, 0), Vector3(1, 0, 0), -0.4f, 0.6f, -2, 50, 0, 0, 0, 0, 0,
     -0.4f, kAny, 0},
    {"steering and driving on tilted axes", Vector3(0, 1, 0.3f), Vector3(1, 0, 0), -0.3f, 0.3f, 1, 50, 8, 20, 0, 0,
     0, 0.3f, 8, 0},
    {"suspension gives under a push", Vector3(0, 1, 0), Vector3(1, 0, 0), 0, 0, 0, 0, 0, 0, 2000, 150, -60, 0, 0,
     -0.03f},
    {"stiffer suspension gives less", Vector3(0, 1, 0), Vector3(0, 0, 1), 0, 0, 0, 0, 0, 0, 8000, 300, -60, 0, 0,
     -0.0075f},
    {"suspension pulled out", Vector3(0, 0, 1), Vector3(1, 0, 0), 0, 0, 0, 0, 0, 0, 1000, 100, 20, 0, 0, 0.02f},
};

// Runs 300 steps, or 3 s, so that motors, limits and springs have settled before the final state
// is checked. The springs are overdamped for a wheel of mass 2: with stiffness 2000 the critical
// damping is 2 * sqrt(2000 * 2), about 126, and the case uses 150.
TEST_F(PhysicsAgainstOde, WheelJointMatchesHinge2) {
    const Vector3 chassisAt(0, 1, 0), wheelAt(1.2f, 0.6f, 0.8f);
    const Vector3 chassisDims(3, 0.5f, 1.5f);
    const float chassisMass = 50, wheelRadius = 0.4f, wheelMass = 2;
    const int steps = 300;
    for (const WheelCase& c : kWheels) {
        SCOPED_TRACE(c.name);
        // A new world per case, so that nothing from the previous case acts on this one and both
        // sides start at their first sub-step.
        mWorld = mSystem->createWorld();
        IActor* chassis = box(chassisAt, chassisDims, chassisMass);
        IActor* wheel = sphere(wheelAt, wheelRadius, wheelMass);
        // With no second actor the chassis is fixed to the world. The steering axis therefore
        // keeps its direction, which the last check of the loop relies on.
        ASSERT_NE(mWorld->createJoint(IJoint::DescFixed(chassis, nullptr)), nullptr);
        IJoint::DescWheel desc(chassis, wheel, wheelAt, c.steeringAxis, c.wheelAxis);
        desc.suspensionStiffness = c.stiffness;
        desc.suspensionDamping = c.damping;
        // The single entry limits axis 0, the steering; the wheel axis stays free to turn.
        desc.limits.push_back(IJoint::Limits{c.low, c.high});
        IJoint* joint = mWorld->createJoint(desc);
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->getType(), IJoint::JT_WHEEL);
        EXPECT_EQ(joint->getNumAxis(), 2);
        EXPECT_EQ(joint->getNumAnchors(), 1);
        joint->setMotor(0, c.steerVel, c.steerForce);
        joint->setMotor(1, c.spinVel, c.spinForce);

        RawWorld raw;
        dBodyID rawChassis = raw.box(chassisAt, chassisDims, chassisMass);
        dBodyID rawWheel = raw.sphere(wheelAt, wheelRadius, wheelMass);
        dJointID fixed = dJointCreateFixed(raw.world, nullptr);
        // Attach comes first: dJointSetFixed records the pose the attached bodies have at that
        // moment, so they must also be in place already.
        dJointAttach(fixed, rawChassis, nullptr);
        dJointSetFixed(fixed);
        dJointID hinge = dJointCreateHinge2(raw.world, nullptr);
        // The order of the bodies matters: the first carries the steering axis, the second the
        // wheel axis. ODE stores anchor and axes relative to the bodies, so they can only be set
        // after attaching.
        dJointAttach(hinge, rawChassis, rawWheel);
        dJointSetHinge2Anchor(hinge, wheelAt.x, wheelAt.y, wheelAt.z);
        dVector3 a1 = {c.steeringAxis.x, c.steeringAxis.y, c.steeringAxis.z, 0};
        dVector3 a2 = {c.wheelAxis.x, c.wheelAxis.y, c.wheelAxis.z, 0};
        // The table's axes need not be unit vectors: (0, 1, 0.3) has a length of about 1.044.
        dSafeNormalize3(a1);
        dSafeNormalize3(a2);
        dJointSetHinge2Axes(hinge, a1, a2);
        // With stiffness and damping both zero the formulas below would divide by zero.
        if (c.stiffness > 0) {
            const double hk = kStep * c.stiffness;
            // ODE's form of a spring and damper for step h: ERP = hk / (hk + d) and CFM = 1 / (hk
            // + d). For stiffness 2000 and damping 150, hk is 20, so ERP is 20 / 170, about 0.118,
            // and CFM is 1 / 170, about 0.0059. At rest the stiffness is ERP / (CFM * h) = 20 /
            // 0.01 = 2000 again.
            dJointSetHinge2Param(hinge, dParamSuspensionERP, hk / (hk + c.damping));
            dJointSetHinge2Param(hinge, dParamSuspensionCFM, 1 / (hk + c.damping));
        }
        dJointSetHinge2Param(hinge, dParamLoStop, c.low);
        dJointSetHinge2Param(hinge, dParamHiStop, c.high);
        dJointSetHinge2Param(hinge, dParamLoStop, c.low);
        // Parameters without a number belong to the first axis, the steering; those ending in 2
        // belong to the wheel axis.
        dJointSetHinge2Param(hinge, dParamVel, c.steerVel);
        dJointSetHinge2Param(hinge, dParamFMax, c.steerForce);
        dJointSetHinge2Param(hinge, dParamVel2, c.spinVel);
        dJointSetHinge2Param(hinge, dParamFMax2, c.spinForce);

        // Made a unit vector so that the push has the size given in the table, and so that the
        // projection at the end of the loop is a length.
        const Vector3 axis = c.steeringAxis / length(c.steeringAxis);
        float widestSteering = 0;
        for (int i = 0; i < steps; ++i) {
            // A force acts for one step only, so both sides add it again before each step.
            wheel->getBody()->addForce(axis * c.push);
            mWorld->step(static_cast<float>(kStep));
            dBodyAddForce(rawWheel, axis.x * c.push, axis.y * c.push, axis.z * c.push);
            raw.subStep();
            // Kept over the whole run, since the final angle alone would not show a limit overrun
            // on the way.
            widestSteering = std::max(widestSteering, std::fabs(joint->getAxisPosition(0)));
        }
        expectNear(wheel->getPosition(), dBodyGetPosition(rawWheel), 1e-4, "wheel position");
        expectNear(wheel->getBody()->getAngularVelocity(), dBodyGetAngularVel(rawWheel), 1e-3, "wheel spin");
        EXPECT_NEAR(joint->getAxisPosition(0), dJointGetHinge2Angle1(hinge), 1e-4);
        EXPECT_NEAR(joint->getAxisRate(0), dJointGetHinge2Angle1Rate(hinge), 1e-3);
        EXPECT_NEAR(joint->getAxisRate(1), dJointGetHinge2Angle2Rate(hinge), 1e-3);
        // The wheel's own angle is not reported: axis 1 gives exactly zero even when the wheel has
        // been turning at 12 rad/s. Only its rate can be read.
        EXPECT_EQ(joint->getAxisPosition(1), 0.0f);

        if (!std::isnan(c.expectedSteering)) {
            EXPECT_NEAR(joint->getAxisPosition(0), c.expectedSteering, 0.02f);
            // The bound is the larger limit by size, plus 0.02 for the give of the stop. For
            // limits -0.4 and 0.6 it is 0.62; the end position is checked more closely above.
            EXPECT_LE(widestSteering, std::max(std::fabs(c.low), std::fabs(c.high)) + 0.02f);
        }
        if (!std::isnan(c.expectedSpin)) {
            EXPECT_NEAR(joint->getAxisRate(1), c.expectedSpin, 0.05f);
        }
        // Three percent of the travel plus 1 mm: about 0.0019 for a travel of -0.03, and 0.001
        // where none is expected.
        EXPECT_NEAR(joint->getSuspensionTravel(), c.expectedTravel, std::fabs(c.expectedTravel) * 0.03f + 1e-3f);
        // The wheel stays at its anchor but for the suspension's travel.
        const Vector3 moved = wheel->getPosition() - wheelAt;
        // Takes away the part of the movement along the steering axis; what is left is drift
        // sideways from the anchor, which must stay below 1 mm.
        EXPECT_LT(length(moved - axis * dot(moved, axis)), 1e-3f);
    }
}

// Each row is a valid wheel but for one defect, so a joint created by mistake points to the check
// that let it through. Refusal means a null result.
TEST_F(PhysicsAgainstOde, WheelJointRefusesWhatCannotBeAWheel) {
    IActor* chassis = box(Vector3::kZero, Vector3(2, 1, 1), 10);
    IActor* wheel = sphere(Vector3(1, 0, 1), 0.3f, 1);
    IActor* ground = mWorld->createActor(AT_STATIC);
    struct Bad {
        const char* name;
        IActor* chassis;
        IActor* wheel;
        Vector3 anchor, steering, spin;
    };
    const float nan = std::nanf("");
    // The parallel row uses (0, 1, 0) and (0, -2, 0), which differ in length and sign, so
    // comparing the two vectors for equality would not catch it.
    const Bad bad[] = {
        {"parallel axes", chassis, wheel, Vector3(1, 0, 1), Vector3(0, 1, 0), Vector3(0, -2, 0)},
        {"no steering axis", chassis, wheel, Vector3(1, 0, 1), Vector3::kZero, Vector3(1, 0, 0)},
        {"wheel axis not finite", chassis, wheel, Vector3(1, 0, 1), Vector3(0, 1, 0), Vector3(nan, 0, 0)},
        {"anchor not finite", chassis, wheel, Vector3(1, nan, 1), Vector3(0, 1, 0), Vector3(1, 0, 0)},
        {"no wheel", chassis, nullptr, Vector3(1, 0, 1), Vector3(0, 1, 0), Vector3(1, 0, 0)},
        {"static chassis", ground, wheel, Vector3(1, 0, 1), Vector3(0, 1, 0), Vector3(1, 0, 0)},
        {"static wheel", chassis, ground, Vector3(1, 0, 1), Vector3(0, 1, 0), Vector3(1, 0, 0)},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(mWorld->createJoint(IJoint::DescWheel(b.chassis, b.wheel, b.anchor, b.steering, b.spin)), nullptr);
    }
    // Motors and springs on joints that have none change nothing.
    IJoint* fixed = mWorld->createJoint(IJoint::DescFixed(chassis, wheel));
    ASSERT_NE(fixed, nullptr);
    fixed->setMotor(0, 5, 5);
    fixed->setSuspension(100, 10);
    EXPECT_EQ(fixed->getAxisRate(0), 0.0f);
    EXPECT_EQ(fixed->getSuspensionTravel(), 0.0f);
}

// Force 100 on mass 5 adds 0.2 to the speed per step, so 1.5 is reached after 8 of the 100 steps.
TEST_F(PhysicsAgainstOde, SliderMotorDrivesItsActorAtItsSpeed) {
    IActor* sled = box(Vector3::kZero, Vector3(1, 1, 1), 5);
    // The axis has length 2 on purpose: it gives only a direction. If its length counted, the rate
    // and the actor's speed would not both be 1.5.
    IJoint* joint = mWorld->createJoint(IJoint::DescSlider(sled, nullptr, Vector3(0, 0, 2)));
    ASSERT_NE(joint, nullptr);
    joint->setMotor(0, 1.5f, 100);
    joint->setMotor(1, 9, 100);   // a slider has one axis: ignored
    // Comes after the valid call, so the final rate shows that the earlier setting was kept.
    joint->setMotor(0, 3, -1);    // a negative force: ignored
    for (int i = 0; i < 100; ++i) {
        mWorld->step(static_cast<float>(kStep));
    }
    EXPECT_NEAR(joint->getAxisRate(0), 1.5f, 1e-3f);
    EXPECT_NEAR(sled->getBody()->getLinearVelocity().z, 1.5f, 1e-3f);
    // The sled starts at the origin, so its z coordinate is the distance it has slid.
    EXPECT_NEAR(joint->getAxisPosition(0), sled->getPosition().z, 1e-4f);
}

// Pushes on a free, tilted box: a force at a point or a torque, in world or
// body coordinates, held through every step.
struct PushCase {
    const char* name;
    Vector3 force;
    // Not used for torques. A world point stays where it is while the box moves away from it; a
    // body point moves along with the box.
    Vector3 point;
    IBody::Frame forceFrame;
    IBody::Frame pointFrame;
    bool torque;
    bool spins; // whether the push must turn the box
};

// The box starts at (1, 2, 3). In the first row the force and the box's drift are both along y, so
// the force keeps passing through the centre and gives no spin. In the second the arm starts as
// (1, 0, 0), and its cross product with (0, 5, 0) is a torque about +z.
const PushCase kPushes[] = {
    {"world force at the centre", Vector3(0, 5, 0), Vector3(1, 2, 3), IBody::F_WORLD, IBody::F_WORLD, false, false},
    {"world force at a world point", Vector3(0, 5, 0), Vector3(2, 2, 3), IBody::F_WORLD, IBody::F_WORLD, false, true},
    {"world force at a body point", Vector3(3, 0, 1), Vector3(0.5f, 0.2f, 0), IBody::F_WORLD, IBody::F_BODY, false,
     true},
    {"body force at a world point", Vector3(0, 0, 4), Vector3(1, 2.5f, 3), IBody::F_BODY, IBody::F_WORLD, false,
     true},
    {"body force at a body point (a thruster)", Vector3(0, 6, 0), Vector3(-1, 0, 0.2f), IBody::F_BODY,
     IBody::F_BODY, false, true},
    {"body force at the body's centre", Vector3(2, 0, 0), Vector3::kZero, IBody::F_BODY, IBody::F_BODY, false,
     false},
    {"world torque", Vector3(0, 0, 2), Vector3::kZero, IBody::F_WORLD, IBody::F_WORLD, true, true},
    {"body torque", Vector3(1, 0, 0), Vector3::kZero, IBody::F_BODY, IBody::F_BODY, true, true},
};

TEST_F(PhysicsAgainstOde, ForcesAtPointsAndTorquesMatchOde) {
    const Vector3 at(1, 2, 3), dims(2, 1, 0.5f);
    const float mass = 3;
    // The tilt makes body and world axes differ from the first step, so a push applied in the
    // wrong frame shows up in the comparison.
    const Quaternion tilt(0.9659258f, 0.1830127f, 0.1830127f, 0); // 30 degrees about (1, 1, 0)
    for (const PushCase& c : kPushes) {
        SCOPED_TRACE(c.name);
        mWorld = mSystem->createWorld();
        IActor* actor = box(at, dims, mass, tilt);
        IBody* body = actor->getBody();
        RawWorld raw;
        dBodyID rawBody = raw.box(at, dims, mass, tilt);
        const Vector3& f = c.force;
        const Vector3& p = c.point;
        for (int i = 0; i < 100; ++i) {
            if (c.torque) {
                body->addTorque(f, c.forceFrame);
                (c.forceFrame == IBody::F_BODY ? dBodyAddRelTorque : dBodyAddTorque)(rawBody, f.x, f.y, f.z);
            } else {
                body->addForceAtPoint(f, p, c.forceFrame, c.pointFrame);
                // The two frames pick one of four ODE calls: Rel before Force means a force in
                // body coordinates, Rel before Pos a point in body coordinates.
                if (c.forceFrame == IBody::F_WORLD) {
                    (c.pointFrame == IBody::F_WORLD ? dBodyAddForceAtPos
                                                    : dBodyAddForceAtRelPos)(rawBody, f.x, f.y, f.z, p.x, p.y, p.z);
                } else {
                    (c.pointFrame == IBody::F_WORLD ? dBodyAddRelForceAtPos
                                                    : dBodyAddRelForceAtRelPos)(rawBody, f.x, f.y, f.z, p.x, p.y,
                                                                                p.z);
                }
            }
            mWorld->step(static_cast<float>(kStep));
            raw.subStep();
        }
        expectNear(actor->getPosition(), dBodyGetPosition(rawBody), 1e-4, "position");
        expectNear(body->getLinearVelocity(), dBodyGetLinearVel(rawBody), 1e-4, "velocity");
        expectNear(body->getAngularVelocity(), dBodyGetAngularVel(rawBody), 1e-4, "spin");
        const Quaternion q = actor->getOrientation();
        const dReal* rq = dBodyGetQuaternion(rawBody);
        // q and -q are the same rotation, hence the absolute value. The product is the cosine of
        // half the angle between the two, so 1e-5 allows a difference of about half a degree.
        EXPECT_NEAR(std::fabs(q.w * rq[0] + q.x * rq[1] + q.y * rq[2] + q.z * rq[3]), 1.0, 1e-5);
        if (c.spins) {
            EXPECT_GT(length(body->getAngularVelocity()), 0.1f);
        } else {
            EXPECT_LT(length(body->getAngularVelocity()), 1e-5f);
        }
        // The velocity of a point on the box, both ways of naming it.
        const Vector3 corner(1, 0.5f, 0.25f);
        // The corner is half of dims in body coordinates. ODE's velocity for it serves as the
        // reference for both queries below.
        dVector3 rawVel;
        dBodyGetRelPointVel(rawBody, corner.x, corner.y, corner.z, rawVel);
        expectNear(body->getPointVelocity(corner, IBody::F_BODY), rawVel, 1e-4, "corner velocity");
        dVector3 worldCorner;
        dBodyGetRelPointPos(rawBody, corner.x, corner.y, corner.z, worldCorner);
        const Vector3 w{float(worldCorner[0]), float(worldCorner[1]), float(worldCorner[2])};
        // Without a frame argument the point is taken in world coordinates. Its position was
        // rounded to float on the way, hence the wider tolerance.
        expectNear(body->getPointVelocity(w), rawVel, 1e-3, "corner velocity from a world point");
    }
    // A push lasts one step: the next step without one leaves the velocity.
    mWorld = mSystem->createWorld();
    // No tilt here, so the body axes start out along the world's and the sign of the spin can be
    // read directly.
    IActor* actor = box(at, dims, mass);
    actor->getBody()->addForceAtPoint(Vector3(0, 3, 0), Vector3(1, 0, 0), IBody::F_WORLD, IBody::F_BODY);
    mWorld->step(static_cast<float>(kStep));
    const Vector3 spin = actor->getBody()->getAngularVelocity();
    EXPECT_GT(spin.z, 0.0f); // (1, 0, 0) x (0, 3, 0) turns it about +z
    mWorld->step(static_cast<float>(kStep));
    // The spin is about a principal axis of the box, so without a torque it stays constant. One
    // step gives about 3 * 0.01 / 1.25 = 0.024 rad/s; a push still held would double that.
    EXPECT_NEAR(actor->getBody()->getAngularVelocity().z, spin.z, 1e-6f);
}

// A ball is used because its inertia is the same about every axis: its spin keeps its direction
// and only shrinks, so the length alone can be checked against a power.
TEST_F(PhysicsAgainstOde, DampingTakesItsSharePerSubStep) {
    struct Case {
        float angular, linear;
    };
    // The ends of the range are included: 0 keeps the full speed and 1 takes all of it in the
    // first sub-step.
    const Case cases[] = {{0, 0}, {0.02f, 0}, {0, 0.05f}, {0.1f, 0.01f}, {1, 1}};
    const Vector3 spin0(0, 4, 1), velocity0(2, 0, -1);
    const int n = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angular << " " << c.linear);
        mWorld = mSystem->createWorld();
        IActor* ball = sphere(Vector3::kZero, 0.5f, 2);
        IBody* body = ball->getBody();
        body->setAngularDamping(c.angular);
        body->setLinearDamping(c.linear);
        // Set after the valid values, so the getters below can tell a refused value from one
        // clamped to 1 or 0.
        body->setAngularDamping(1.5f); // outside [0, 1]: ignored
        body->setLinearDamping(-0.1f);
        EXPECT_FLOAT_EQ(body->getAngularDamping(), c.angular);
        EXPECT_FLOAT_EQ(body->getLinearDamping(), c.linear);
        body->setAngularVelocity(spin0);
        body->setLinearVelocity(velocity0);
        RawWorld raw;
        dBodyID rawBody = raw.sphere(Vector3::kZero, 0.5, 2);
        // ODE does not damp speeds below its threshold. With zero the share is taken at any speed,
        // as the power law below needs.
        dBodySetAngularDampingThreshold(rawBody, 0);
        dBodySetLinearDampingThreshold(rawBody, 0);
        dBodySetAngularDamping(rawBody, c.angular);
        dBodySetLinearDamping(rawBody, c.linear);
        dBodySetAngularVel(rawBody, spin0.x, spin0.y, spin0.z);
        dBodySetLinearVel(rawBody, velocity0.x, velocity0.y, velocity0.z);
        for (int i = 0; i < n; ++i) {
            mWorld->step(static_cast<float>(kStep));
            raw.subStep();
        }
        expectNear(body->getAngularVelocity(), dBodyGetAngularVel(rawBody), 1e-5, "spin against ODE");
        expectNear(body->getLinearVelocity(), dBodyGetLinearVel(rawBody), 1e-5, "velocity against ODE");
        // Each sub-step leaves 1 - damping of the speed. For 0.02 over 50 sub-steps that is
        // 0.98^50, about 0.364, so a spin of length 4.123 falls to about 1.50.
        const float spinLeft = std::pow(1 - c.angular, float(n)), velocityLeft = std::pow(1 - c.linear, float(n));
        EXPECT_NEAR(length(body->getAngularVelocity()), length(spin0) * spinLeft, 1e-3f);
        EXPECT_NEAR(length(body->getLinearVelocity()), length(velocity0) * velocityLeft, 1e-3f);
    }
}

TEST_F(PhysicsAgainstOde, SuspensionFollowsTheStepSize) {
    // The spring is the same spring whatever the sub-step: its travel under
    // one push is force over stiffness at 0.01 s and at 0.005 s.
    for (const double size : {0.01, 0.005}) {
        SCOPED_TRACE(size);
        mWorld = mSystem->createWorld();
        IActor* chassis = box(Vector3::kZero, Vector3(2, 1, 1), 40);
        IActor* wheel = sphere(Vector3(1, -0.5f, 0.8f), 0.3f, 1);
        mWorld->createJoint(IJoint::DescFixed(chassis, nullptr));
        IJoint::DescWheel desc(chassis, wheel, Vector3(1, -0.5f, 0.8f), Vector3(0, 1, 0), Vector3(0, 0, 1));
        IJoint* joint = mWorld->createJoint(desc);
        ASSERT_NE(joint, nullptr);
        // The property is passed as a double inside std::any, which does not convert between
        // number types when read.
        mWorld->setProperty("stepsize", std::any(size)); // after the joint was made
        // Set after the step size has changed, since ERP and CFM depend on it. Values worked out
        // for 0.01 s but used at 0.005 s would act as a stiffness of 8000 and give a travel of
        // 0.005, well outside the tolerance.
        joint->setSuspension(4000, 200);
        for (int i = 0; i < 200; ++i) {
            wheel->getBody()->addForce(Vector3(0, 40, 0));
            // The time asked for is the same in both cases, so at the smaller size the push has to
            // last through two sub-steps to give the full travel.
            mWorld->step(0.01f);
        }
        // 40 / 4000 = 0.01.
        EXPECT_NEAR(joint->getSuspensionTravel(), 0.01f, 3e-4f);
    }
}

} // namespace
