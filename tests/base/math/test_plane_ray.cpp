// Plane and Ray: layout, accessors and the ray-plane intersection, against
// Eigen's hyperplane on random inputs.
#include "base/math/Plane.h"
#include "base/math/Ray.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <limits>
#include <random>
#include <type_traits>

namespace {

using ruzo::math::Plane;
using ruzo::math::Ray;
using ruzo::math::Vector3;

TEST(PlaneRayLayout, Members) {
    // These checks run at compile time, so a changed member or an added default constructor stops
    // the build instead of failing the test.
    static_assert(sizeof(Plane) == 4 * sizeof(float), "normal then d");
    static_assert(std::is_standard_layout<Plane>::value && std::is_trivially_copyable<Plane>::value, "");
    static_assert(sizeof(Ray) == 6 * sizeof(float), "origin then direction");
    static_assert(!std::is_default_constructible<Plane>::value && !std::is_default_constructible<Ray>::value, "");
    const Plane p(Vector3(0, 1, 0), -2);
    EXPECT_TRUE(p.normal == Vector3(0, 1, 0));
    EXPECT_EQ(p.d, -2.0f);
    Plane q = p;
    // Changing the copy must leave the source plane as it was, so p.d is read again afterwards.
    q.d = 3;
    EXPECT_EQ(p.d, -2.0f);
    EXPECT_TRUE(q.normal == p.normal);
}

TEST(RayBasics, Accessors) {
    Ray r(Vector3(1, 2, 3), Vector3(0, 0, 2));
    EXPECT_TRUE(r.getOrigin() == Vector3(1, 2, 3));
    EXPECT_TRUE(r.getDirection() == Vector3(0, 0, 2));
    // The parameter counts multiples of the direction, which is not normalised: z = 3 + 1.5 * 2 =
    // 6. A negative parameter steps behind the origin, giving z = 1 below.
    EXPECT_TRUE(r.getPoint(1.5f) == Vector3(1, 2, 6));
    EXPECT_TRUE(r.getPoint(-1) == Vector3(1, 2, 1));
    r.setOrigin(Vector3(0, 0, 0));
    r.setDirection(Vector3(1, 0, 0));
    EXPECT_TRUE(r.getPoint(4) == Vector3(4, 0, 0));
    const Ray copy = r;
    EXPECT_TRUE(copy.getDirection() == Vector3(1, 0, 0));
}

TEST(RayIntersects, Table) {
    const float eps = std::numeric_limits<float>::epsilon();
    const Plane ground(Vector3(0, 1, 0), 0);
    // Expected t is -(normal.origin + d) / (normal.direction). The second row gives -5 / -2 = 2.5,
    // and the last, with a normal of length 2, gives 4 / 2 = 2. A plane behind the ray is a miss
    // that still reports its negative t, whereas a parallel ray reports 0, even when it lies in
    // the plane.
    const struct {
        Ray ray;
        Plane plane;
        bool hit;
        float t;
    } cases[] = {
        {Ray(Vector3(0, 5, 0), Vector3(0, -1, 0)), ground, true, 5.0f},
        {Ray(Vector3(0, 5, 0), Vector3(0, -2, 0)), ground, true, 2.5f},
        {Ray(Vector3(0, 5, 0), Vector3(0, 1, 0)), ground, false, -5.0f},      // plane behind
        {Ray(Vector3(0, 5, 0), Vector3(1, 0, 0)), ground, false, 0.0f},       // parallel
        {Ray(Vector3(3, 0, 0), Vector3(1, 0, 0)), ground, false, 0.0f},       // in the plane
        {Ray(Vector3(0, 0, 0), Vector3(1, 0, 0)), ground, false, 0.0f},
        {Ray(Vector3(0, 1, 0), Vector3(1, eps / 2, 0)), ground, false, 0.0f}, // below epsilon
        {Ray(Vector3(0, 0, 0), Vector3(0, -1, 0)), ground, true, 0.0f},       // origin on the plane
        {Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)), Plane(Vector3(0, 0, 2), -4), true, 2.0f},
    };
    for (const auto& c : cases) {
        const std::pair<bool, float> hit = c.ray.intersects(c.plane);
        EXPECT_EQ(hit.first, c.hit);
        EXPECT_EQ(hit.second, c.t);
    }
    // A dot product of exactly the float epsilon is not parallel.
    const std::pair<bool, float> grazing = Ray(Vector3(0, -1, 0), Vector3(1, eps, 0)).intersects(ground);
    // The dot product equals eps and the origin is one unit below the ground, so t is 1 / eps.
    // Together with the eps / 2 row of the table this fixes the parallel limit as a strict
    // comparison.
    EXPECT_TRUE(grazing.first);
    EXPECT_EQ(grazing.second, 1.0f / eps);
    EXPECT_EQ(Ray(Vector3(0, 5, 0), Vector3(0, -1, 0)).getPoint(5), Vector3(0, 0, 0));
}

TEST(RayIntersects, AgreesWithEigen) {
    std::mt19937 rng(5150);
    // The fixed seed repeats the same generator sequence on every run, so a failure can be
    // reproduced.
    std::uniform_real_distribution<float> dist(-10.0f, 10.0f);
    int hits = 0;
    for (int i = 0; i < 10000; ++i) {
        const Vector3 origin(dist(rng), dist(rng), dist(rng));
        const Vector3 direction(dist(rng), dist(rng), dist(rng));
        const Vector3 normal(dist(rng), dist(rng), dist(rng));
        const float d = dist(rng);
        const std::pair<bool, float> ours = Ray(origin, direction).intersects(Plane(normal, d));
        // Eigen's plane is normal.x + offset = 0, the same sign convention as d here. Normal and
        // direction go in unnormalised on both sides, which keeps the two t values comparable.
        const Eigen::Hyperplane<double, 3> plane(Eigen::Vector3d(normal.x, normal.y, normal.z), d);
        const Eigen::ParametrizedLine<double, 3> line(Eigen::Vector3d(origin.x, origin.y, origin.z),
                                                      Eigen::Vector3d(direction.x, direction.y, direction.z));
        const double denom = plane.normal().dot(line.direction());
        if (std::fabs(denom) < 1e-3) {
            continue; // ill-conditioned: float and double may disagree wildly
        }
        const double t = line.intersectionParameter(plane);
        ASSERT_NEAR(ours.second, t, 1e-3 * std::max(1.0, std::fabs(t)));
        // Close to t = 0 rounding alone can flip the sign, so hit or miss is compared only when t
        // is clearly on one side.
        if (std::fabs(t) > 1e-3) {
            ASSERT_EQ(ours.first, t >= 0);
        }
        hits += ours.first;
        // The point at t lies on the plane.
        const Vector3 p = Ray(origin, direction).getPoint(ours.second);
        // The left side is the point's distance from the plane times the normal's length, so the
        // tolerance carries that length too. It also grows with t, because getPoint multiplies the
        // direction by it and the rounding error with it.
        ASSERT_NEAR(normal.dotProduct(p) + d, 0.0f, 1e-2f * std::max(1.0f, std::fabs(ours.second)) * normal.length());
    }
    // Ensures that the random rays really exercise the hit case, not just misses and skipped
    // inputs.
    EXPECT_GT(hits, 1000);
}

} // namespace
