#include "engine/physics/ode/OdeWorld.h"

#include "base/Exception.h"
#include "engine/common/Trace.h"
#include "engine/physics/ode/OdeActor.h"
#include "engine/physics/ode/OdeConvert.h"
#include "engine/physics/ode/OdeJoint.h"
#include "engine/physics/ode/OdeMaterial.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ruzo {
namespace physics {
namespace ode {

namespace {

// Contact points kept per pair of shapes in a sub-step.
const int kMaxContacts = 8;
// Simulated seconds one step call may advance; time beyond it is dropped.
const double kMaxStepSeconds = 0.25;

// Sub-steps two actors may spend apart and still be in the same touch:
// resting contacts come and go for a sub-step or two as the solver settles
// them, and one touch must not be reported again and again.
const std::uint64_t kTouchGrace = 3;

// Sets a flag for the life of a scope, also when a slot throws.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : mFlag(flag) { mFlag = true; }
    ~FlagScope() { mFlag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& mFlag;
};

ActorCollisionInfo infoFor(IActor* self, IActor* other, const dContactGeom& contact, dReal sign) {
    ActorCollisionInfo info;
    info.pActor = self;
    info.pOtherActor = other;
    info.position = toVector3(contact.pos);
    info.normal =
        math::Vector3(static_cast<float>(sign * contact.normal[0]), static_cast<float>(sign * contact.normal[1]),
                      static_cast<float>(sign * contact.normal[2]));
    info.depth = static_cast<float>(contact.depth);
    return info;
}

} // namespace

OdeWorld::OdeWorld() : mWorld(dWorldCreate()), mSpace(dHashSpaceCreate(nullptr)), mContacts(dJointGroupCreate(0)) {
    // The actors own their geoms; the space must not free them again.
    dSpaceSetCleanup(mSpace.get(), 0);
    dWorldSetGravity(mWorld.get(), 0, 0, 0);
    mMaterials[std::string()].reset(new OdeMaterial(std::string(), OdeMaterial::defaultDesc()));
}

OdeWorld::~OdeWorld() {}

IActor* OdeWorld::createActorImpl(ActorType type) {
    std::unique_ptr<OdeActor> actor(new OdeActor(*this, type, mNextSerial++));
    OdeActor* made = actor.get();
    mActors.emplace(made, std::move(actor));
    return made;
}

OdeActor* OdeWorld::findActor(IActor* actor) const {
    auto it = mActors.find(actor);
    return it == mActors.end() ? nullptr : it->second.get();
}

IJoint* OdeWorld::createJoint(const IJoint::DescBase& desc) {
    OdeActor* actor1 = findActor(desc.actor1);
    OdeActor* actor2 = desc.actor2 ? findActor(desc.actor2) : nullptr;
    if (!actor1 || (desc.actor2 && !actor2)) {
        return nullptr;
    }
    std::unique_ptr<OdeJoint> joint = OdeJoint::create(mWorld.get(), desc, actor1, actor2, mStepSize);
    if (!joint) {
        return nullptr;
    }
    OdeJoint* made = joint.get();
    mJoints.emplace(made, std::move(joint));
    if (made->getType() == IJoint::JT_SLIDER) {
        mLimitedSliders.push_back(made);
    }
    actor1->addJoint(made);
    if (actor2) {
        actor2->addJoint(made);
    }
    return made;
}

IMaterial* OdeWorld::createMaterial(const IMaterial::Desc& desc, const std::string& name) {
    OdeMaterial& material = materialFor(name);
    material.setDesc(desc);
    return &material;
}

OdeMaterial& OdeWorld::materialFor(const std::string& name) {
    std::unique_ptr<OdeMaterial>& slot = mMaterials[name];
    if (!slot) {
        slot.reset(new OdeMaterial(name, OdeMaterial::defaultDesc()));
    }
    return *slot;
}

void OdeWorld::destroyActor(IActor* actor) {
    auto it = mActors.find(actor);
    if (it == mActors.end()) {
        return;
    }
    std::unique_ptr<OdeActor> owned = std::move(it->second);
    mActors.erase(it);
    // Copy: detaching a joint removes it from the actor's list.
    const std::vector<OdeJoint*> joints = owned->joints();
    for (OdeJoint* joint : joints) {
        joint->detach();
    }
    forgetTouches(owned.get());
    if (mReporting) {
        // A collision slot freed it: reports still pending may name it.
        owned->setDying();
        mDying.push_back(std::move(owned));
    }
}

void OdeWorld::destroyJoint(IJoint* joint) {
    auto it = mJoints.find(joint);
    if (it != mJoints.end()) {
        mLimitedSliders.erase(std::remove(mLimitedSliders.begin(), mLimitedSliders.end(), it->second.get()),
                              mLimitedSliders.end());
        mJoints.erase(it);
    }
}

void OdeWorld::setProperty(const std::string& name, const std::any& value) {
    if (name != "stepsize") {
        return;
    }
    double size = 0.0;
    if (const float* f = std::any_cast<float>(&value)) {
        size = *f;
    } else if (const double* d = std::any_cast<double>(&value)) {
        size = *d;
    } else {
        RUZO_EXCEPT("physics: the property \"stepsize\" takes a float or a double");
    }
    if (!std::isfinite(size) || size <= 0.0) {
        RUZO_EXCEPT("physics: the property \"stepsize\" must be a positive number of seconds");
    }
    mStepSize = size;
    for (auto& joint : mJoints) {
        joint.second->setStepSize(size);
    }
}

void OdeWorld::setGlobalGravity(const math::Vector3& gravity) {
    dWorldSetGravity(mWorld.get(), gravity.x, gravity.y, gravity.z);
}

math::Vector3 OdeWorld::getGlobalGravity() const {
    dVector3 gravity;
    dWorldGetGravity(mWorld.get(), gravity);
    return toVector3(gravity);
}

void OdeWorld::step(float seconds) {
    // ODE rejects a zero step; a slot that steps again from inside a step
    // would cut the sub-step in progress short.
    if (!std::isfinite(seconds) || seconds <= 0.0f || mStepping) {
        return;
    }
    bool advanced = false;
    {
        FlagScope stepping(mStepping);
        mCarry = std::min(mCarry + seconds, std::max(kMaxStepSeconds, mStepSize));
        // A rounding hair below a whole sub-step still counts as one, so that
        // 1/30 s and two steps of 1/60 s do the same number of sub-steps.
        const double slack = mStepSize * 1e-6;
        while (mCarry + slack >= mStepSize) {
            subStep();
            mCarry = std::max(0.0, mCarry - mStepSize);
            mElapsed += mStepSize;
            advanced = true;
        }
    }
    for (OdeBody* body : mForced) {
        body->clearForce();
    }
    mForced.clear();
    if (advanced) {
        mPostStep(static_cast<float>(mElapsed));
    }
}

boost::signals2::connection OdeWorld::subscribeToPostStep(const PostStepSignal::slot_type& slot) {
    return mPostStep.connect(slot);
}

void OdeWorld::forgetForce(OdeBody* body) {
    mForced.erase(std::remove(mForced.begin(), mForced.end(), body), mForced.end());
}

void OdeWorld::subStep() {
    // Actors a slot freed while its reports were running (and that a slot
    // exception kept from going at once).
    mDying.clear();
    for (OdeBody* body : mForced) {
        body->applyForce();
    }
    mTouches.clear();
    dSpaceCollide(mSpace.get(), this, &OdeWorld::nearCallback);
    // The iterative solver shuffles its constraints with ODE's one global
    // random generator; seeding it from this world's own sub-step count
    // keeps a world's results independent of other worlds and of how
    // frames cut the time.
    dRandSetSeed(static_cast<unsigned long>(mSubSteps++));
    for (OdeJoint* slider : mLimitedSliders) {
        slider->beforeSubStep(mStepSize);
    }
    dWorldQuickStep(mWorld.get(), mStepSize);
    for (OdeJoint* slider : mLimitedSliders) {
        slider->afterSubStep();
    }
    dJointGroupEmpty(mContacts.get());
    reportNewTouches();
}

void OdeWorld::nearCallback(void* data, dGeomID geom1, dGeomID geom2) {
    static_cast<OdeWorld*>(data)->collide(geom1, geom2);
}

void OdeWorld::collide(dGeomID geom1, dGeomID geom2) {
    // Most pairs the space offers do not touch: reject what the geoms alone
    // tell (two static shapes, two shapes of one body, no contact) before
    // reaching for the shapes and actors.
    dBodyID body1 = dGeomGetBody(geom1);
    dBodyID body2 = dGeomGetBody(geom2);
    if (body1 == body2) {
        return;
    }
    dContact contacts[kMaxContacts];
    const int count = dCollide(geom1, geom2, kMaxContacts, &contacts[0].geom, sizeof(dContact));
    if (count <= 0) {
        return;
    }
    // What the filter needs is kept in the shapes, so that only the two
    // shapes are read here, not their actors.
    auto* shape1 = static_cast<OdeShape*>(dGeomGetData(geom1));
    auto* shape2 = static_cast<OdeShape*>(dGeomGetData(geom2));
    if (!shape1->actorIsDynamic() && !shape2->actorIsDynamic()) {
        return;
    }
    OdeActor& actor1 = shape1->actor();
    OdeActor& actor2 = shape2->actor();
    if (shape1->actorHasJoints() && shape2->actorHasJoints()) {
        for (const OdeJoint* joint : actor1.joints()) {
            if (joint->separates(&actor1, &actor2)) {
                return;
            }
        }
    }
    // ODE's normal points into the first geom; keep it pointing towards a.
    const bool firstIsA = shape1->actorSerial() < shape2->actorSerial();
    // Until the touches are merged, lastSeen holds the order they were found.
    Touch touch{firstIsA ? shape1->actorSerial() : shape2->actorSerial(),
                firstIsA ? shape2->actorSerial() : shape1->actorSerial(),
                firstIsA ? &actor1 : &actor2,
                firstIsA ? &actor2 : &actor1,
                contacts[0].geom,
                mTouches.size()};
    if (!firstIsA) {
        for (int i = 0; i < 3; ++i) {
            touch.contact.normal[i] = -touch.contact.normal[i];
        }
    }
    mTouches.push_back(touch);
    if (shape1->isTrigger() || shape2->isTrigger()) {
        return;
    }
    const dSurfaceParameters surface = OdeMaterial::surface(shape1->material(), shape2->material());
    for (int i = 0; i < count; ++i) {
        contacts[i].surface = surface;
        dJointID contact = dJointCreateContact(mWorld.get(), mContacts.get(), &contacts[i]);
        dJointAttach(contact, body1, body2);
    }
}

void OdeWorld::reportNewTouches() {
    // One touch per pair of actors, whichever shapes and points made it; the
    // first contact found stands for the pair.
    auto byPair = [](const Touch& x, const Touch& y) {
        return x.serialA != y.serialA ? x.serialA < y.serialA : x.serialB < y.serialB;
    };
    auto samePair = [](const Touch& x, const Touch& y) { return x.serialA == y.serialA && x.serialB == y.serialB; };
    // The order found breaks ties, so the first contact found is kept.
    std::sort(mTouches.begin(), mTouches.end(), [&byPair, &samePair](const Touch& x, const Touch& y) {
        return byPair(x, y) || (samePair(x, y) && x.lastSeen < y.lastSeen);
    });
    mTouches.erase(std::unique(mTouches.begin(), mTouches.end(), samePair), mTouches.end());

    // Merge with the recent touches: a pair is new unless it touched within
    // the grace; pairs apart for longer are forgotten.
    const std::uint64_t now = mSubSteps;
    auto recent = [now](const Touch& touch) { return now - touch.lastSeen <= kTouchGrace; };
    mNewTouches.clear();
    mMergedTouches.clear();
    auto old = mRecentTouches.begin();
    for (Touch& touch : mTouches) {
        for (; old != mRecentTouches.end() && byPair(*old, touch); ++old) {
            if (recent(*old)) {
                mMergedTouches.push_back(*old);
            }
        }
        const bool known = old != mRecentTouches.end() && samePair(*old, touch) && recent(*old);
        if (old != mRecentTouches.end() && samePair(*old, touch)) {
            ++old;
        }
        if (!known) {
            mNewTouches.push_back(touch);
        }
        touch.lastSeen = now;
        mMergedTouches.push_back(touch);
    }
    for (; old != mRecentTouches.end(); ++old) {
        if (recent(*old)) {
            mMergedTouches.push_back(*old);
        }
    }
    std::swap(mRecentTouches, mMergedTouches);
    if (mNewTouches.empty()) {
        return;
    }
    {
        FlagScope reporting(mReporting);
        for (const Touch& touch : mNewTouches) {
            if (engine::tracing()) {
                // Actors by their number in the world, from 1 in creation order.
                engine::trace("physics touch " + std::to_string(touch.serialA) + " " + std::to_string(touch.serialB) +
                              " at " + std::to_string(touch.contact.pos[0]) + " " +
                              std::to_string(touch.contact.pos[1]) + " " + std::to_string(touch.contact.pos[2]));
            }
            if (!touch.a->isDying() && !touch.b->isDying()) {
                touch.a->fireCollision(infoFor(touch.a, touch.b, touch.contact, 1));
            }
            if (!touch.a->isDying() && !touch.b->isDying()) {
                touch.b->fireCollision(infoFor(touch.b, touch.a, touch.contact, -1));
            }
        }
    }
    mDying.clear();
}

void OdeWorld::forgetTouches(const OdeActor* actor) {
    auto names = [actor](const Touch& touch) { return touch.a == actor || touch.b == actor; };
    mRecentTouches.erase(std::remove_if(mRecentTouches.begin(), mRecentTouches.end(), names), mRecentTouches.end());
    mTouches.erase(std::remove_if(mTouches.begin(), mTouches.end(), names), mTouches.end());
}

} // namespace ode
} // namespace physics
} // namespace ruzo
