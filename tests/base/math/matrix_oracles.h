// Helpers shared by the matrix and quaternion tests: deterministic random
// inputs, conversions to Eigen's types (row r, column c on both sides) and
// element-wise comparisons.
#pragma once

#include "base/math/Matrix3.h"
#include "base/math/Matrix4.h"
#include "base/math/Quaternion.h"
#include "base/math/Vector3.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <random>

namespace ruzo_test {

using ruzo::math::Matrix3;
using ruzo::math::Matrix4;
using ruzo::math::Quaternion;
using ruzo::math::Vector3;

// Lets tests check the engine's matrices, vectors and quaternions against Eigen. The toEigen()
// overloads copy a value across so that the same calculation can be done on both sides, and
// maxDiff() reduces the two results to one number. orthogonal(), near() and sameRotation() return
// gtest assertion results, so a failed EXPECT_TRUE prints the size of the error. Random supplies
// the inputs from a seed the test picks.
inline Eigen::Matrix3f toEigen(const Matrix3& m) {
    Eigen::Matrix3f e;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            e(r, c) = m[r][c];
        }
    }
    return e;
}

// Widening keeps the float values exactly; it is the later Eigen arithmetic that gains precision.
inline Eigen::Matrix3d toEigenD(const Matrix3& m) { return toEigen(m).cast<double>(); }

inline Eigen::Matrix4f toEigen(const Matrix4& m) {
    Eigen::Matrix4f e;
    for (unsigned r = 0; r < 4; ++r) {
        for (unsigned c = 0; c < 4; ++c) {
            e(r, c) = m[r][c];
        }
    }
    return e;
}

inline Matrix3 fromEigen(const Eigen::Matrix3f& e) {
    return Matrix3(e(0, 0), e(0, 1), e(0, 2), e(1, 0), e(1, 1), e(1, 2), e(2, 0), e(2, 1), e(2, 2));
}

inline Eigen::Vector3f toEigen(const Vector3& v) { return Eigen::Vector3f(v.x, v.y, v.z); }

// Eigen's constructor takes w first, although it stores x, y, z, w.
inline Eigen::Quaternionf toEigen(const Quaternion& q) { return Eigen::Quaternionf(q.w, q.x, q.y, q.z); }

inline float maxAbs(const Matrix3& m) {
    float result = 0.0f;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            result = std::max(result, std::fabs(m[r][c]));
        }
    }
    return result;
}

// Largest element-wise difference.
template <typename Ours, typename Theirs>
float maxDiff(const Ours& ours, const Theirs& theirs, int size) {
    float result = 0.0f;
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            // A double result is rounded to float before the subtraction, so the difference is
            // measured in float.
            result = std::max(result, std::fabs(ours[r][c] - static_cast<float>(theirs(r, c))));
        }
    }
    return result;
}

inline float maxDiff(const Matrix3& a, const Matrix3& b) { return maxDiff(a, toEigen(b), 3); }

inline ::testing::AssertionResult orthogonal(const Matrix3& m, float tolerance = 2e-6f) {
    const float error = maxDiff(m.Transpose() * m, Matrix3::IDENTITY);
    if (error <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "M^T M differs from I by " << error;
}

// Compares the largest component difference, not the distance: (0, 0, 0) and (0.1, 0.1, 0.1) are
// off by 0.1.
inline ::testing::AssertionResult near(const Vector3& a, const Vector3& b, float tolerance) {
    const float error = std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
    if (error <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << "): off by " << error;
}

inline ::testing::AssertionResult near(const Quaternion& a, const Quaternion& b, float tolerance) {
    const float error = std::max({std::fabs(a.w - b.w), std::fabs(a.x - b.x), std::fabs(a.y - b.y),
                                  std::fabs(a.z - b.z)});
    if (error <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.w << ", " << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.w << ", " << b.x << ", " << b.y << ", " << b.z << "): off by "
                                         << error;
}

// Equal as rotations: q or -q.
inline ::testing::AssertionResult sameRotation(const Quaternion& a, const Quaternion& b, float tolerance) {
    if (near(a, b, tolerance) || near(a, -b, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    // Repeats the failed comparison with b to return its message; the distance to -b is not
    // reported.
    return near(a, b, tolerance);
}

// Deterministic random inputs.
class Random {
public:
    explicit Random(unsigned seed) : mEngine(seed) {}

    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(mEngine); }

    Matrix3 matrix3(float scale) {
        Matrix3 m;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                m[r][c] = uniform(-scale, scale);
            }
        }
        return m;
    }

    Matrix4 matrix4(float scale) {
        Matrix4 m;
        for (unsigned r = 0; r < 4; ++r) {
            for (unsigned c = 0; c < 4; ++c) {
                m[r][c] = uniform(-scale, scale);
            }
        }
        return m;
    }

    Vector3 vector(float scale) { return Vector3(uniform(-scale, scale), uniform(-scale, scale), uniform(-scale, scale)); }

    // Draws from a cube and keeps points inside the unit ball, so that directions towards the
    // cube's corners are not favoured; very short vectors are refused because scaling them up
    // would magnify rounding. (0.3, 0, 0.4) has length 0.5 and becomes (0.6, 0, 0.8).
    Vector3 unitVector() {
        for (;;) {
            const Vector3 v = vector(1.0f);
            const float length = v.length();
            if (length > 0.1f && length <= 1.0f) {
                return v * (1.0f / length);
            }
        }
    }

    Quaternion unitQuaternion() {
        for (;;) {
            const Quaternion q(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
            // Norm() is the squared length, as the square root below shows, so the lower bound
            // 0.01 means a length of 0.1.
            const float norm = q.Norm();
            if (norm > 0.01f && norm <= 1.0f) {
                return q * (1.0f / std::sqrt(norm));
            }
        }
    }

    Matrix3 rotation() {
        Matrix3 m;
        unitQuaternion().ToRotationMatrix(m);
        return m;
    }

private:
    // Each draw advances it, so an added draw changes the values that later calls get.
    std::mt19937 mEngine;
};

} // namespace ruzo_test
