// Quaternion: conversions, algebra, the vector product, Exp/Log and the
// interpolations, checked against Eigen and GLM on random rotations and
// against the edge cases of each operation.
#include "base/math/Quaternion.h"

#include "matrix_oracles.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <type_traits>

namespace {

using namespace ruzo_test;
using ruzo::math::Math;

static_assert(sizeof(Quaternion) == 4 * sizeof(float), "four floats");
static_assert(std::is_standard_layout<Quaternion>::value, "");

glm::quat toGlm(const Quaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }

// The quaternion in double precision, for Eigen.
Eigen::Quaterniond toEigenD(const Quaternion& q) { return Eigen::Quaterniond(q.w, q.x, q.y, q.z); }

TEST(QuaternionEdgeCases, IdentityAndQuarterTurn) {
    EXPECT_EQ(Quaternion(), Quaternion::kIdentity);
    EXPECT_EQ(Quaternion::kIdentity * Vector3(1.5f, -2, 3), Vector3(1.5f, -2, 3));

    const Quaternion quarter(Math::HALF_PI, Vector3(0, 0, 1));
    EXPECT_TRUE(near(quarter, Quaternion(0.70710677f, 0, 0, 0.70710677f), 1e-7f));
    EXPECT_TRUE(near(quarter * Vector3(1, 0, 0), Vector3(0, 1, 0), 1e-6f));
    float angle;
    Vector3 axis;
    quarter.ToAngleAxis(angle, axis);
    EXPECT_FLOAT_EQ(angle, Math::HALF_PI);
    EXPECT_TRUE(near(axis, Vector3(0, 0, 1), 1e-7f));

    Matrix3 m;
    quarter.ToRotationMatrix(m);
    EXPECT_TRUE(near(m.GetColumn(0), Vector3(0, 1, 0), 1e-6f));
    Quaternion back;
    back.FromRotationMatrix(m);
    EXPECT_TRUE(near(back, quarter, 1e-7f));

    // A half turn about x: trace -1, the largest-diagonal branch with i = 0.
    Quaternion halfX;
    halfX.FromRotationMatrix(Matrix3(1, 0, 0, 0, -1, 0, 0, 0, -1));
    EXPECT_EQ(halfX, Quaternion(0, 1, 0, 0));

    Quaternion::kZero.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3(1, 0, 0));
}

TEST(QuaternionEdgeCases, InverseAndAlgebra) {
    EXPECT_EQ(Quaternion(2, 0, 0, 0).Inverse(), Quaternion(0.5f, 0, 0, 0));
    EXPECT_EQ(Quaternion::kZero.Inverse(), Quaternion::kZero);
    EXPECT_EQ(Quaternion(1, 2, 3, 4).UnitInverse(), Quaternion(1, -2, -3, -4));
    EXPECT_EQ(Quaternion(1, 2, 3, 4).Norm(), 30.0f);
    EXPECT_EQ(Quaternion(1, 2, 3, 4).Dot(Quaternion(2, 0, 1, -1)), 1.0f);
    EXPECT_EQ(Quaternion(1, 2, 3, 4) + Quaternion(1, 1, 1, 1), Quaternion(2, 3, 4, 5));
    EXPECT_EQ(Quaternion(1, 2, 3, 4) - Quaternion(1, 1, 1, 1), Quaternion(0, 1, 2, 3));
    EXPECT_EQ(2.0f * Quaternion(1, 2, 3, 4), Quaternion(2, 4, 6, 8));
    EXPECT_EQ(-Quaternion(1, 2, 3, 4), Quaternion(-1, -2, -3, -4));
    EXPECT_NE(Quaternion(1, 2, 3, 4), Quaternion(1, 2, 3, 5));
    // i * j = k
    EXPECT_EQ(Quaternion(0, 1, 0, 0) * Quaternion(0, 0, 1, 0), Quaternion(0, 0, 0, 1));
    const Quaternion q(0.5f, 0.5f, -0.5f, 0.5f);
    EXPECT_TRUE(near(q * q.Inverse(), Quaternion::kIdentity, 1e-7f));
}

TEST(QuaternionEdgeCases, AxesRoundTrip) {
    Random random(31);
    for (int i = 0; i < 100; ++i) {
        const Quaternion q = random.unitQuaternion();
        Vector3 axes[3];
        q.ToAxes(axes[0], axes[1], axes[2]);
        EXPECT_TRUE(near(axes[0], q * Vector3(1, 0, 0), 1e-6f));
        EXPECT_TRUE(near(axes[2], q * Vector3(0, 0, 1), 1e-6f));
        Quaternion fromArray;
        fromArray.FromAxes(axes);
        Quaternion fromThree;
        fromThree.FromAxes(axes[0], axes[1], axes[2]);
        EXPECT_EQ(fromArray, fromThree);
        EXPECT_TRUE(sameRotation(fromArray, q, 1e-6f));
    }
}

TEST(QuaternionOracle, MatrixConversionsMatchEigen) {
    Random random(32);
    for (int i = 0; i < 2000; ++i) {
        const Quaternion q = random.unitQuaternion();
        Matrix3 m;
        q.ToRotationMatrix(m);
        EXPECT_LE(maxDiff(m, toEigen(q).toRotationMatrix(), 3), 1e-6f);
        Quaternion back;
        back.FromRotationMatrix(m);
        EXPECT_TRUE(sameRotation(back, q, 2e-6f));
        const Eigen::Quaternionf expected(toEigen(m));
        EXPECT_TRUE(sameRotation(back, Quaternion(expected.w(), expected.x(), expected.y(), expected.z()), 2e-6f));
    }
    // Through every branch of FromRotationMatrix: half turns about each axis
    // and near them.
    for (const Vector3& axis : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(0.6f, 0.8f, 0)}) {
        for (float angle : {Math::PI, Math::PI - 0.1f, 2.5f}) {
            const Quaternion q(angle, axis);
            Matrix3 m;
            q.ToRotationMatrix(m);
            Quaternion back;
            back.FromRotationMatrix(m);
            EXPECT_TRUE(sameRotation(back, q, 2e-6f));
        }
    }
}

TEST(QuaternionOracle, VectorProductMatchesMatrixEigenAndGlm) {
    Random random(33);
    for (int i = 0; i < 2000; ++i) {
        const Quaternion q = random.unitQuaternion();
        const Quaternion p = random.unitQuaternion();
        const Vector3 v = random.vector(10.0f);
        Matrix3 m;
        q.ToRotationMatrix(m);
        const Vector3 rotated = q * v;
        EXPECT_TRUE(near(rotated, m * v, 1e-5f));
        const Eigen::Vector3f eigen = toEigen(q) * toEigen(v);
        EXPECT_TRUE(near(rotated, Vector3(eigen.x(), eigen.y(), eigen.z()), 1e-5f));
        const glm::vec3 glmResult = toGlm(q) * glm::vec3(v.x, v.y, v.z);
        EXPECT_TRUE(near(rotated, Vector3(glmResult.x, glmResult.y, glmResult.z), 1e-5f));
        // p * q applies q first.
        EXPECT_TRUE(near((p * q) * v, p * (q * v), 2e-5f));
        const Eigen::Quaternionf product = toEigen(p) * toEigen(q);
        EXPECT_TRUE(near(p * q, Quaternion(product.w(), product.x(), product.y(), product.z()), 1e-6f));
    }
}

TEST(QuaternionOracle, AngleAxisMatchesEigen) {
    Random random(34);
    for (int i = 0; i < 1000; ++i) {
        const Vector3 axis = random.unitVector();
        const float angle = random.uniform(0.0f, 6.28f);
        const Quaternion q(angle, axis);
        const Eigen::Quaternionf expected(Eigen::AngleAxisf(angle, toEigen(axis)));
        EXPECT_TRUE(near(q, Quaternion(expected.w(), expected.x(), expected.y(), expected.z()), 1e-6f));
        float angleOut;
        Vector3 axisOut;
        q.ToAngleAxis(angleOut, axisOut);
        EXPECT_NEAR(angleOut, angle, 2e-3f);
        EXPECT_TRUE(near(axisOut, axis, 1e-5f));
    }
}

// Small turns keep their angle and axis (an arc-cosine of w would read
// them as no turn at all), against Eigen in double precision.
TEST(QuaternionOracle, SmallAnglesKeepTheirAngleAndAxis) {
    Random random(40);
    for (float angle : {1e-7f, 1e-6f, 1e-5f, 1e-4f, 4e-4f, 1e-3f, 1e-2f}) {
        for (int i = 0; i < 50; ++i) {
            const Vector3 axis = random.unitVector();
            const Quaternion q(angle, axis);
            const Eigen::AngleAxisd expected(toEigenD(q));
            float angleOut;
            Vector3 axisOut;
            q.ToAngleAxis(angleOut, axisOut);
            EXPECT_NEAR(angleOut, expected.angle(), 1e-6 * expected.angle()) << "angle " << angle;
            EXPECT_TRUE(near(axisOut, Vector3(float(expected.axis().x()), float(expected.axis().y()),
                                              float(expected.axis().z())),
                             1e-6f))
                << "angle " << angle;
        }
    }
}

TEST(QuaternionExpLog, EdgeCases) {
    EXPECT_EQ(Quaternion::kIdentity.Log(), Quaternion(0, 0, 0, 0));
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Exp(), Quaternion::kIdentity);
    // exp(pi i) = -1: the sine vanishes there, but the angle is not small.
    EXPECT_TRUE(near(Quaternion(0, Math::PI, 0, 0).Exp(), Quaternion(-1, 0, 0, 0), 1e-6f));
    EXPECT_TRUE(near(Quaternion(0, 0, Math::HALF_PI, 0).Exp(), Quaternion(0, 0, 1, 0), 1e-6f));
    // Below the threshold the vector part is copied.
    EXPECT_EQ(Quaternion(0, 1e-4f, 0, 0).Exp().x, 1e-4f);
}

TEST(QuaternionExpLog, RoundTripsAtAllAngles) {
    Random random(35);
    for (int i = 0; i < 2000; ++i) {
        const Vector3 axis = random.unitVector();
        // Rotation angles up to a full turn and just short of it.
        const float angle = i % 4 == 0 ? Math::TWO_PI - random.uniform(1e-4f, 1e-2f) : random.uniform(0.01f, 6.28f);
        const Quaternion q(angle, axis);
        const Quaternion log = q.Log();
        EXPECT_EQ(log.w, 0.0f);
        // log q = (angle / 2) * axis, angle / 2 in [0, PI].
        EXPECT_TRUE(near(Vector3(log.x, log.y, log.z), axis * (0.5f * angle), 2e-4f)) << "angle " << angle;
        EXPECT_TRUE(near(log.Exp(), q, 2e-6f)) << "angle " << angle;
        const Quaternion pure(0, log.x, log.y, log.z);
        EXPECT_TRUE(near(pure.Exp().Log(), pure, 2e-4f));
    }
}

TEST(QuaternionSlerp, EdgeCases) {
    EXPECT_EQ(Quaternion::Slerp(0.5f, Quaternion::kIdentity, Quaternion::kIdentity), Quaternion::kIdentity);
    const Quaternion p(0.3f, Vector3(0, 1, 0));
    const Quaternion q(1.2f, Vector3(0, 1, 0));
    EXPECT_TRUE(near(Quaternion::Slerp(0, p, q), p, 1e-6f));
    EXPECT_TRUE(near(Quaternion::Slerp(1, p, q), q, 1e-6f));
    EXPECT_TRUE(near(Quaternion::Slerp(0.5f, p, q), Quaternion(0.75f, Vector3(0, 1, 0)), 1e-6f));
    // Nearly equal ends give the normalised linear interpolation.
    const Quaternion close(0.3f + 1e-4f, Vector3(0, 1, 0));
    EXPECT_TRUE(near(Quaternion::Slerp(0.7f, p, close), Quaternion(0.3f + 0.7e-4f, Vector3(0, 1, 0)), 1e-7f));
}

// Small turns, where the ends are closer than Slerp's threshold or just
// beyond it: the result follows the arc, measured against Eigen in double
// precision (and GLM) from the same float inputs.
TEST(QuaternionSlerp, SmallAnglesFollowTheArc) {
    Random random(39);
    for (float angle : {1e-6f, 1e-5f, 1e-4f, 1e-3f, 1.9e-3f, 2.1e-3f, 4e-3f}) {
        for (int i = 0; i < 50; ++i) {
            const Quaternion p = i == 0 ? Quaternion::kIdentity : random.unitQuaternion();
            const Quaternion q = p * Quaternion(angle, random.unitVector());
            for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
                const Quaternion ours = Quaternion::Slerp(t, p, q);
                const Eigen::Quaterniond theirs = toEigenD(p).slerp(t, toEigenD(q));
                EXPECT_TRUE(near(ours, Quaternion(float(theirs.w()), float(theirs.x()), float(theirs.y()),
                                                  float(theirs.z())),
                                 3e-7f))
                    << "angle " << angle << " t " << t;
                EXPECT_NEAR(ours.Norm(), 1.0f, 1e-6f);
            }
            if (i == 0) {
                const glm::quat glmResult = glm::slerp(toGlm(p), toGlm(q), 1.0f);
                EXPECT_TRUE(near(Quaternion::Slerp(1, p, q), Quaternion(glmResult.w, glmResult.x, glmResult.y, glmResult.z),
                                 3e-7f))
                    << "angle " << angle;
            }
        }
    }
}

// With a negative dot product the shortest path runs to -q: the result is
// a unit quaternion on that arc, the rotation at t = 1 is q's, and halfway
// it is the halfway rotation of the short way round.
TEST(QuaternionSlerp, ShortestPathStaysOnTheArc) {
    const Quaternion p = Quaternion::kIdentity;
    const Quaternion q = -Quaternion(Math::HALF_PI, Vector3(0, 0, 1)); // dot < 0
    ASSERT_LT(p.Dot(q), 0.0f);
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        const Quaternion r = Quaternion::Slerp(t, p, q, true);
        EXPECT_NEAR(r.Norm(), 1.0f, 1e-6f) << "t " << t;
        EXPECT_TRUE(sameRotation(r, Quaternion(t * Math::HALF_PI, Vector3(0, 0, 1)), 1e-6f)) << "t " << t;
    }
    // Without shortestPath it goes the long way round, still on the arc.
    const Quaternion longWay = Quaternion::Slerp(0.5f, p, q, false);
    EXPECT_NEAR(longWay.Norm(), 1.0f, 1e-6f);
    EXPECT_TRUE(sameRotation(longWay, Quaternion(-0.75f * Math::PI, Vector3(0, 0, 1)), 1e-6f));
}

TEST(QuaternionSlerp, MatchesEigen) {
    Random random(36);
    int compared = 0;
    for (int i = 0; i < 3000; ++i) {
        const Quaternion p = random.unitQuaternion();
        const Quaternion q = random.unitQuaternion();
        const float t = random.uniform(0.0f, 1.0f);
        if (Math::ACos(std::fabs(p.Dot(q))) < 2 * Quaternion::ms_fEpsilon) {
            continue; // the near-equal cut-off returns p
        }
        ++compared;
        const Quaternion ours = Quaternion::Slerp(t, p, q, true);
        const Eigen::Quaternionf theirs = toEigen(p).slerp(t, toEigen(q));
        EXPECT_TRUE(near(ours, Quaternion(theirs.w(), theirs.x(), theirs.y(), theirs.z()), 2e-5f));
        EXPECT_NEAR(ours.Norm(), 1.0f, 1e-5f);
        const glm::quat glmResult = glm::slerp(toGlm(p), toGlm(q), t);
        EXPECT_TRUE(near(ours, Quaternion(glmResult.w, glmResult.x, glmResult.y, glmResult.z), 2e-5f));
        if (p.Dot(q) >= 0.0f) {
            EXPECT_EQ(ours, Quaternion::Slerp(t, p, q, false));
        }
    }
    EXPECT_GT(compared, 2900);
}

TEST(QuaternionSlerp, ExtraSpinsAndSquad) {
    Random random(37);
    for (int i = 0; i < 200; ++i) {
        Quaternion p = random.unitQuaternion();
        Quaternion q = random.unitQuaternion();
        if (p.Dot(q) < 0.0f) {
            q = -q;
        }
        const float t = random.uniform(0.0f, 1.0f);
        // No extra spins is the plain Slerp.
        EXPECT_TRUE(near(Quaternion::SlerpExtraSpins(t, p, q, 0), Quaternion::Slerp(t, p, q), 1e-6f));
        // One extra spin (a full turn of phase) still starts at p, ends at q
        // and stays on the unit sphere.
        EXPECT_TRUE(near(Quaternion::SlerpExtraSpins(0, p, q, 2), p, 1e-5f));
        EXPECT_TRUE(near(Quaternion::SlerpExtraSpins(1, p, q, 2), q, 1e-4f));
        EXPECT_NEAR(Quaternion::SlerpExtraSpins(t, p, q, 2).Norm(), 1.0f, 1e-4f);

        const Quaternion o = random.unitQuaternion();
        const Quaternion r = random.unitQuaternion();
        Quaternion a;
        Quaternion b;
        Quaternion::Intermediate(o, p, q, a, b);
        EXPECT_NEAR(a.Norm(), 1.0f, 1e-5f);
        EXPECT_NEAR(b.Norm(), 1.0f, 1e-5f);
        Quaternion c;
        Quaternion d;
        Quaternion::Intermediate(p, q, r, c, d);
        EXPECT_TRUE(near(Quaternion::Squad(0, p, a, d, q), p, 1e-5f));
        EXPECT_TRUE(sameRotation(Quaternion::Squad(1, p, a, d, q), q, 1e-5f));
    }
    // Along one great circle with evenly spaced keys, Squad is Slerp.
    const Vector3 axis(0, 0, 1);
    const Quaternion k0(0.0f, axis);
    const Quaternion k1(0.5f, axis);
    const Quaternion k2(1.0f, axis);
    const Quaternion k3(1.5f, axis);
    Quaternion a;
    Quaternion b;
    Quaternion c;
    Quaternion d;
    Quaternion::Intermediate(k0, k1, k2, a, b);
    Quaternion::Intermediate(k1, k2, k3, c, d);
    EXPECT_TRUE(near(a, k1, 1e-6f));
    EXPECT_TRUE(near(Quaternion::Squad(0.3f, k1, a, d, k2), Quaternion::Slerp(0.3f, k1, k2), 1e-6f));
}

TEST(QuaternionRotationTo, EdgeCasesAndRandomPairs) {
    EXPECT_TRUE(near(Vector3(1, 0, 0).getRotationTo(Vector3(0, 1, 0)), Quaternion(0.70710677f, 0, 0, 0.70710677f), 1e-7f));
    EXPECT_EQ(Vector3(1, 0, 0).getRotationTo(Vector3(2, 0, 0)), Quaternion::kIdentity);
    Random random(38);
    for (int i = 0; i < 1000; ++i) {
        const Vector3 from = random.vector(5.0f);
        const Vector3 to = random.vector(5.0f);
        if (from.normalisedCopy().dotProduct(to.normalisedCopy()) < -0.99f) {
            continue; // nearly opposite: no single shortest arc
        }
        const Quaternion q = from.getRotationTo(to);
        EXPECT_NEAR(q.Norm(), 1.0f, 1e-5f);
        EXPECT_TRUE(near(q * from.normalisedCopy(), to.normalisedCopy(), 2e-5f));
        const Eigen::Quaternionf expected = Eigen::Quaternionf::FromTwoVectors(toEigen(from), toEigen(to));
        EXPECT_TRUE(near(q, Quaternion(expected.w(), expected.x(), expected.y(), expected.z()), 2e-5f));
    }
}

// Close to (but not at) opposite directions: a unit quaternion that maps
// one direction onto the other. The reference is the turn about a x b by
// atan2(|a x b|, a.b), built by Eigen in double precision (its own
// FromTwoVectors goes through 1 + a.b, which loses digits there even in
// double precision).
TEST(QuaternionRotationTo, NearlyOppositeDirections) {
    Random random(41);
    for (float offset : {1e-1f, 1e-2f, 1e-3f, 3e-4f, 1e-4f, 1e-5f, 1e-6f}) {
        for (int i = 0; i < 50; ++i) {
            Vector3 from(1, 0, 0);
            Vector3 to(-1, offset, 0);
            if (i > 0) {
                from = random.unitVector() * random.uniform(0.5f, 3.0f);
                const Vector3 side = from.perpendicular().normalisedCopy();
                to = (-from.normalisedCopy() + side * offset) * random.uniform(0.5f, 3.0f);
            }
            const Quaternion q = from.getRotationTo(to);
            const Eigen::Vector3d a(from.x, from.y, from.z), b(to.x, to.y, to.z);
            const Eigen::Quaterniond expected(
                Eigen::AngleAxisd(std::atan2(a.cross(b).norm(), a.dot(b)), a.cross(b).normalized()));
            EXPECT_NEAR(q.Norm(), 1.0f, 1e-6f) << "offset " << offset << " case " << i;
            EXPECT_TRUE(sameRotation(q, Quaternion(float(expected.w()), float(expected.x()), float(expected.y()),
                                                   float(expected.z())),
                                     1e-6f))
                << "offset " << offset << " case " << i;
            const Eigen::Vector3d direction = b.normalized();
            EXPECT_TRUE(near(q * from.normalisedCopy(),
                             Vector3(float(direction.x()), float(direction.y()), float(direction.z())), 1e-6f))
                << "offset " << offset << " case " << i;
        }
    }
    // Exactly opposite: no single arc, but a half turn that maps one onto
    // the other, never a NaN.
    const Quaternion half = Vector3(0, 2, 0).getRotationTo(Vector3(0, -1, 0));
    EXPECT_NEAR(half.Norm(), 1.0f, 1e-6f);
    EXPECT_TRUE(near(half * Vector3(0, 1, 0), Vector3(0, -1, 0), 1e-6f));
}

} // namespace
