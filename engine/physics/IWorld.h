// A physics world: actors, joints and materials, advanced in time by step.
//
// step(seconds) advances the simulation in fixed sub-steps of the world's
// step size (property "stepsize", 0.01 s unless set), carrying the part of
// the time that does not fill a sub-step over to the next call; so the same
// total time gives the same result however frames (of up to 0.25 s) cut
// it. One call simulates at most 0.25 s (or one sub-step, when the step
// size is longer) and drops the rest, so a stalled frame (a debugger, a
// loaded machine) costs a bounded number of sub-steps instead of freezing
// the program while the world catches up. Collision slots run inside step,
// after the sub-step in which the touch began; the post-step slots run once
// at the end of a step that advanced the world.
//
// Actors and joints belong to the world: they are freed with it (or by
// destroyActor / destroyJoint), and pointers to them are valid until then.
#pragma once

#include "base/math/Vector3.h"
#include "engine/physics/Export.h"
#include "engine/physics/Fwd.h"
#include "engine/physics/IActor.h"
#include "engine/physics/IJoint.h"
#include "engine/physics/IMaterial.h"

#include <boost/signals2/signal.hpp>

#include <any>
#include <string>

namespace ruzo {
namespace physics {

class RUZO_PHYSICS_API IWorld {
public:
    /// The argument: the world's simulated time in seconds, a running total
    /// from 0 over every sub-step done so far.
    typedef boost::signals2::signal<void(float)> PostStepSignal;

    virtual ~IWorld();

    /// A new actor of the type, at the origin, without shapes; owned by the
    /// world. Null for a type that is not an ActorType.
    IActor* createActor(ActorType type);

    /// A joint between the description's actors (both of this world; actor2
    /// may be null for the static world); owned by the world. Null when the
    /// type is not a joint type, actor1 is missing, an actor is not of this
    /// world, or neither actor can move.
    virtual IJoint* createJoint(const IJoint::DescBase& desc) = 0;
    /// The material named `name`, with the description's values; making a
    /// name again gives the same material with the new values. Owned by the
    /// world; never null.
    virtual IMaterial* createMaterial(const IMaterial::Desc& desc, const std::string& name) = 0;
    /// Frees the actor and its shapes; joints on it stay (as joints to
    /// nothing) until destroyJoint or the world's end. Null or an actor of
    /// another world is ignored.
    virtual void destroyActor(IActor* actor) = 0;
    virtual void destroyJoint(IJoint* joint) = 0;

    /// Known properties: "stepsize", a float or double > 0 (seconds).
    /// Other names are ignored; a known name with an unusable value throws
    /// ruzo::Exception.
    virtual void setProperty(const std::string& name, const std::any& value) = 0;
    /// Units per second squared, e.g. (0, -9.81, 0).
    virtual void setGlobalGravity(const math::Vector3& gravity) = 0;
    virtual math::Vector3 getGlobalGravity() const = 0;
    /// Advances the world by `seconds`, at most 0.25 s of it (with what was
    /// carried); a time that is not positive and finite does nothing.
    virtual void step(float seconds) = 0;
    /// Simulated seconds so far (whole sub-steps).
    virtual double getElapsedTime() const = 0;

    virtual boost::signals2::connection subscribeToPostStep(const PostStepSignal::slot_type& slot) = 0;

protected:
    /// createActor's work, for a type that is a valid ActorType.
    virtual IActor* createActorImpl(ActorType type) = 0;
};

} // namespace physics
} // namespace ruzo
