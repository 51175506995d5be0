// An object of a physics world: static (fixed in place, no body), kinematic
// (moved only by its velocity, pushes others but is not pushed) or dynamic
// (a rigid body under forces, gravity and contacts). Its shapes collide; a
// dynamic actor's body (getBody) carries its mass and motion. Actors are
// made and destroyed through their world (IWorld) and belong to it.
#pragma once

#include "base/Movable.h"
#include "engine/physics/ActorCollisionInfo.h"
#include "engine/physics/Export.h"
#include "engine/physics/Fwd.h"
#include "engine/physics/IBody.h"
#include "engine/physics/IShape.h"

#include <boost/signals2/signal.hpp>

#include <vector>

namespace ruzo {
namespace physics {

enum ActorType { AT_STATIC = 0, AT_KINEMATIC = 1, AT_DYNAMIC = 2 };

class RUZO_PHYSICS_API IActor : public ruzo::Movable {
public:
    typedef std::vector<IShape*> Shapes;
    typedef boost::signals2::signal<void(ActorCollisionInfo)> CollisionSignal;

    ~IActor() override;

    virtual ActorType getType() const = 0;

    /// Adds a shape made from the description; the actor owns it. A dynamic
    /// actor's mass is spread over its shapes by weight: the shape's volume
    /// times `density`, where 0 counts as 1 (the body's total mass stays as
    /// IBody::setMass set it; until then it is the sum of the weights). A
    /// trigger shape reports collisions but nothing bounces off it. Null
    /// when the description cannot be made: an unknown type, a plane on an
    /// actor that is not static, or dimensions that are not positive and
    /// finite.
    virtual IShape* createShape(const IShape::Desc& desc, float density = 0.0f, bool trigger = false) = 0;
    virtual const Shapes& getShapes() const = 0;
    /// The body of a dynamic or kinematic actor; null for a static one.
    virtual IBody* getBody() = 0;

    /// The slot is called, from inside IWorld::step, once each time this
    /// actor starts touching another actor (not per contact point or per
    /// step while the touch lasts).
    virtual boost::signals2::connection subscribeToCollision(const CollisionSignal::slot_type& slot) = 0;
};

} // namespace physics
} // namespace ruzo
