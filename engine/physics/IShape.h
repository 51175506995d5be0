// A collision shape of an actor, and the descriptions from which an actor
// makes one (IActor::createShape). A description is a plain value: build it
// on the stack, pass it, and let it go; the module copies what it needs.
//
// Lengths are world units. A shape's position and orientation are relative
// to its actor. Box dimensions are full edge lengths (a box of (2, 1, 4)
// spans 2 units along the actor's x axis), as a unit box mesh scaled by them.
#pragma once

#include "base/math/Quaternion.h"
#include "base/math/Vector3.h"
#include "engine/physics/Export.h"
#include "engine/physics/Fwd.h"

#include <cstdint>
#include <string>

namespace ruzo {
namespace physics {

class RUZO_PHYSICS_API IShape {
public:
    enum ShapeType : std::int32_t { ST_PLANE = 0, ST_BOX = 1, ST_SPHERE = 2 };

    struct Desc {
        Desc(ShapeType shapeType, const math::Vector3& shapePosition, const math::Quaternion& shapeOrientation,
             const std::string& material)
            : type(shapeType), position(shapePosition), orientation(shapeOrientation), materialName(material) {}
        virtual ~Desc() {}

        ShapeType type;
        math::Vector3 position;
        math::Quaternion orientation;
        /// A material made with IWorld::createMaterial; empty: the world's
        /// default material.
        std::string materialName;
    };

    struct BoxDesc : Desc {
        explicit BoxDesc(const math::Vector3& boxDimensions, const std::string& material = std::string(),
                         const math::Vector3& shapePosition = math::Vector3::kZero,
                         const math::Quaternion& shapeOrientation = math::Quaternion::kIdentity)
            : Desc(ST_BOX, shapePosition, shapeOrientation, material), dimensions(boxDimensions) {}

        /// Full edge lengths along the shape's x, y and z axes.
        math::Vector3 dimensions;
    };

    struct SphereDesc : Desc {
        explicit SphereDesc(float sphereRadius, const std::string& material = std::string(),
                            const math::Vector3& shapePosition = math::Vector3::kZero,
                            const math::Quaternion& shapeOrientation = math::Quaternion::kIdentity)
            : Desc(ST_SPHERE, shapePosition, shapeOrientation, material), radius(sphereRadius) {}

        float radius;
    };

    /// The plane of the points p with normal . p == distance, in the actor's
    /// frame (the shape's position and orientation move it further). Planes
    /// are infinite and only static actors take them.
    struct PlaneDesc : Desc {
        PlaneDesc(const math::Vector3& planeNormal, float planeDistance, const std::string& material = std::string(),
                  const math::Vector3& shapePosition = math::Vector3::kZero,
                  const math::Quaternion& shapeOrientation = math::Quaternion::kIdentity)
            : Desc(ST_PLANE, shapePosition, shapeOrientation, material), normal(planeNormal), distance(planeDistance) {}

        math::Vector3 normal;
        float distance;
    };

    virtual ~IShape();

    virtual ShapeType getType() const = 0;
    /// The material name the shape was made with.
    virtual std::string getMaterialName() const = 0;
    /// The actor the shape belongs to.
    virtual IActor* getActor() const = 0;
};

} // namespace physics
} // namespace ruzo
