// The physics description records: what each constructor stores, the type
// it sets, and that each record is a polymorphic value with a virtual
// destructor (the module tells them apart by their dynamic type).
#include "engine/physics/IJoint.h"
#include "engine/physics/IMaterial.h"
#include "engine/physics/IShape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <type_traits>

namespace {

using ruzo::math::Quaternion;
using ruzo::math::Vector3;
using ruzo::physics::IActor;
using ruzo::physics::IJoint;
using ruzo::physics::IMaterial;
using ruzo::physics::IShape;

// Checked at compile time, because deleting a derived record through a base without a virtual
// destructor is undefined and may go unnoticed in a run.
static_assert(std::has_virtual_destructor<IShape::Desc>::value, "shape descriptions are deleted through the base");
static_assert(std::has_virtual_destructor<IJoint::DescBase>::value, "joint descriptions are deleted through the base");
static_assert(std::has_virtual_destructor<IMaterial::Desc>::value, "material descriptions have a virtual destructor");
static_assert(std::is_base_of<IShape::Desc, IShape::BoxDesc>::value &&
                  std::is_base_of<IShape::Desc, IShape::SphereDesc>::value &&
                  std::is_base_of<IShape::Desc, IShape::PlaneDesc>::value,
              "shape forms derive from the shape description");
static_assert(std::is_base_of<IJoint::DescBase, IJoint::DescSlider>::value &&
                  std::is_base_of<IJoint::DescBase, IJoint::DescFixed>::value,
              "joint forms derive from the joint description");
// The operand of sizeof is not evaluated, so the member can be named without an object.
static_assert(sizeof(IShape::ShapeType) == 4 && sizeof(IJoint::DescBase::type) == 4, "types are 32-bit");

// Exact equality is right here, as the values are only stored and not computed. The quaternion is
// compared by component, so a failure names the one that differs, and -q does not pass for q.
void expectPose(const IShape::Desc& desc, const Vector3& position, const Quaternion& orientation) {
    EXPECT_EQ(desc.position, position);
    EXPECT_EQ(desc.orientation.w, orientation.w);
    EXPECT_EQ(desc.orientation.x, orientation.x);
    EXPECT_EQ(desc.orientation.y, orientation.y);
    EXPECT_EQ(desc.orientation.z, orientation.z);
}

// Types are compared partly with plain numbers, which fixes the values of the enumerators
// themselves: 0 for a plane, 1 for a box, 2 for a sphere. Renumbering the enum would fail here
// even if the code still compiled.
TEST(ShapeDescTest, FormsStoreTheirArgumentsAndType) {
    const Vector3 at(1, -2, 3);
    // A unit quaternion, as 4 * 0.5^2 = 1, and different from the identity, so a constructor that
    // dropped its argument would be caught.
    const Quaternion turned(0.5f, 0.5f, 0.5f, 0.5f);

    const IShape::BoxDesc unit(Vector3(1, 1, 1), "", Vector3::kZero, Quaternion::kIdentity);
    EXPECT_EQ(unit.type, 1);
    EXPECT_EQ(unit.dimensions, Vector3(1, 1, 1));
    EXPECT_EQ(unit.materialName, "");
    expectPose(unit, Vector3::kZero, Quaternion::kIdentity);

    const IShape::BoxDesc box(Vector3(20, 2, 12), "wall_material", at, turned);
    EXPECT_EQ(box.type, IShape::ST_BOX);
    EXPECT_EQ(box.dimensions, Vector3(20, 2, 12));
    EXPECT_EQ(box.materialName, "wall_material");
    expectPose(box, at, turned);

    const IShape::SphereDesc sphere(0.75f, "ball_material", at, turned);
    EXPECT_EQ(sphere.type, 2);
    EXPECT_EQ(sphere.radius, 0.75f);
    EXPECT_EQ(sphere.materialName, "ball_material");
    expectPose(sphere, at, turned);

    const IShape::PlaneDesc plane(Vector3(0, 1, 0), -4.5f, "", Vector3::kZero, Quaternion::kIdentity);
    EXPECT_EQ(plane.type, 0);
    EXPECT_EQ(plane.normal, Vector3(0, 1, 0));
    // The distance is kept with its sign.
    EXPECT_EQ(plane.distance, -4.5f);
    expectPose(plane, Vector3::kZero, Quaternion::kIdentity);

    // The base takes the pose before the material name, while the forms take the material name
    // before the pose.
    const IShape::Desc base(IShape::ST_SPHERE, at, turned, "m");
    EXPECT_EQ(base.type, 2);
    EXPECT_EQ(base.materialName, "m");
    expectPose(base, at, turned);
}

// The name of 40 characters is longer than the usual small-string buffers, so the record also owns
// heap memory that its destructor must release.
TEST(ShapeDescTest, DeletedThroughTheBaseFreesTheForm) {
    // Run under the address sanitizer: a destructor that is not virtual
    // would free the wrong size here.
    std::unique_ptr<IShape::Desc> desc(new IShape::BoxDesc(Vector3(1, 2, 3), std::string(40, 'm')));
    EXPECT_EQ(desc->type, IShape::ST_BOX);
    // The cast succeeds only for the form that was really created; through a base pointer the
    // others give null.
    EXPECT_NE(dynamic_cast<IShape::BoxDesc*>(desc.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IShape::SphereDesc*>(desc.get()), nullptr);
}

TEST(JointDescTest, FormsStoreActorsAxisAndDefaults) {
    // Made-up addresses, only stored and compared. Nothing may dereference them, so a constructor
    // that touched its actors would break this test. They differ, so swapped actors are noticed.
    IActor* first = reinterpret_cast<IActor*>(0x10);
    IActor* second = reinterpret_cast<IActor*>(0x20);

    const IJoint::DescSlider slider(first, nullptr, Vector3(0, 0, 1));
    EXPECT_EQ(slider.type, 4);
    EXPECT_EQ(slider.actor1, first);
    EXPECT_EQ(slider.actor2, nullptr);
    EXPECT_EQ(slider.axis, Vector3(0, 0, 1));

    const IJoint::DescFixed fixed(first, second);
    EXPECT_EQ(fixed.type, 3);
    EXPECT_EQ(fixed.actor1, first);
    EXPECT_EQ(fixed.actor2, second);

    // The base stores the type number and the order of the actors as given: 7 is neither of the
    // forms' numbers, and the actors are swapped compared with the joint above.
    const IJoint::DescBase base(7, second, first);
    EXPECT_EQ(base.type, 7);
    EXPECT_EQ(base.actor1, second);
    EXPECT_EQ(base.actor2, first);
    for (const IJoint::DescBase* desc :
         {static_cast<const IJoint::DescBase*>(&slider), static_cast<const IJoint::DescBase*>(&fixed), &base}) {
        // Read through base pointers, since these defaults belong to the base and must hold
        // whichever form was built.
        EXPECT_FALSE(desc->collideConnected);
        EXPECT_EQ(desc->erp, 0.0f);
        EXPECT_EQ(desc->cfm, 0.0f);
        EXPECT_TRUE(desc->limits.empty());
    }
}

// The first record repeats 0.2 in three places, so a mix-up among friction, softErp and slip would
// pass there. The second gives each argument its own value, 1 to 5, and shows any swap.
TEST(MaterialDescTest, FiveRealsInArgumentOrder) {
    const IMaterial::Desc game(0.2f, 1.0f, 0.8f, 0.2f, 0.2f);
    EXPECT_EQ(game.friction, 0.2f);
    EXPECT_EQ(game.bounce, 1.0f);
    EXPECT_EQ(game.bounceVelocity, 0.8f);
    EXPECT_EQ(game.softErp, 0.2f);
    EXPECT_EQ(game.slip, 0.2f);
    const IMaterial::Desc distinct(1, 2, 3, 4, 5);
    // Listed in the order of the constructor's arguments, so element i must hold i + 1.
    const float stored[] = {distinct.friction, distinct.bounce, distinct.bounceVelocity, distinct.softErp,
                            distinct.slip};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stored[i], float(i + 1)) << i;
    }
}

} // namespace
