// Quaternions and 4x4 matrices: rotating vectors, products, quaternion to
// matrix, Slerp, Matrix4 products with matrices and points, and the Matrix4
// inverse, ours against GLM and Eigen on the same inputs. Before timing,
// main checks that every peer computes the same results.
#include "bench/CheckedMain.h"
#include "base/math/Matrix3.h"
#include "base/math/Matrix4.h"
#include "base/math/Quaternion.h"
#include "base/math/Vector3.h"

#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using ruzo::math::Matrix3;
using ruzo::math::Matrix4;
using ruzo::math::Quaternion;
using ruzo::math::Vector3;

// Every array in Inputs gets exactly this many entries, and checkAgreement and run index them from
// 0 to kCount - 1 without a bounds check.
constexpr int kCount = 1024;

// GLM stores columns: element [c][r] is row r, column c.
glm::mat4 toGlm(const Matrix4& m) {
    glm::mat4 g;
    for (unsigned r = 0; r < 4; ++r) {
        for (unsigned c = 0; c < 4; ++c) {
            // The indices swap because GLM takes the column first: m[0][3], the x translation of
            // an affine matrix, lands in g[3][0].
            g[c][r] = m[r][c];
        }
    }
    return g;
}

Eigen::Matrix4f toEigen(const Matrix4& m) {
    Eigen::Matrix4f e;
    for (unsigned r = 0; r < 4; ++r) {
        for (unsigned c = 0; c < 4; ++c) {
            // Eigen's call operator takes row then column whatever the storage order, so no swap
            // is needed here.
            e(r, c) = m[r][c];
        }
    }
    return e;
}

// Parallel arrays: index i names the same input in all three libraries, the g arrays holding GLM's
// copy and the e arrays Eigen's. An input added to one array has to be added to its peers in the
// same pass of the loop.
struct Inputs {
    std::vector<Quaternion> p, q;
    std::vector<glm::quat> gp, gq;
    std::vector<Eigen::Quaternionf> ep, eq;
    std::vector<Vector3> v;
    std::vector<glm::vec3> gv;
    std::vector<Eigen::Vector3f> ev;
    std::vector<float> t;
    // General matrices (well conditioned) and affine transforms.
    std::vector<Matrix4> a, b, affine;
    std::vector<glm::mat4> ga, gb, gaffine;
    std::vector<Eigen::Matrix4f> ea, eb, eaffine;

    Inputs() {
        // The fixed seed gives repeated runs of one build the same inputs.
        std::mt19937 rng(321);
        std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
        // Draws four components until they fall inside the unit ball, then scales them to length
        // 1. Rejecting the corners of the cube keeps directions evenly spread, and the lower bound
        // avoids dividing by almost zero. Norm() is used as the squared length: 0.25 gives a
        // factor of 1 / 0.5 = 2.
        const auto unitQuaternion = [&] {
            for (;;) {
                const Quaternion r(dist(rng), dist(rng), dist(rng), dist(rng));
                if (r.Norm() > 0.01f && r.Norm() <= 1.0f) {
                    return r * (1.0f / std::sqrt(r.Norm()));
                }
            }
        };
        // Entries lie in [-1, 1), with the diagonal shifted by the argument. A shift of 3 puts the
        // diagonal in [2, 4), which keeps the matrices that get inverted away from singular ones.
        const auto matrix = [&](float diagonal) {
            Matrix4 m;
            for (unsigned r = 0; r < 4; ++r) {
                for (unsigned c = 0; c < 4; ++c) {
                    m[r][c] = dist(rng) + (r == c ? diagonal : 0.0f);
                }
            }
            return m;
        };
        for (int i = 0; i < kCount; ++i) {
            p.push_back(unitQuaternion());
            Quaternion other = unitQuaternion();
            // A quaternion and its negative are the same rotation, but closeQuaternion compares
            // signs too, so each pair is brought to a non-negative dot product first.
            if (p.back().Dot(other) < 0.0f) {
                other = -other; // the peers' Slerp always takes the short way
            }
            q.push_back(other);
            // Both peers' constructors take w first, however they store the components.
            gp.emplace_back(p.back().w, p.back().x, p.back().y, p.back().z);
            gq.emplace_back(q.back().w, q.back().x, q.back().y, q.back().z);
            ep.emplace_back(p.back().w, p.back().x, p.back().y, p.back().z);
            eq.emplace_back(q.back().w, q.back().x, q.back().y, q.back().z);
            v.emplace_back(100 * dist(rng), 100 * dist(rng), 100 * dist(rng));
            gv.emplace_back(v.back().x, v.back().y, v.back().z);
            ev.emplace_back(v.back().x, v.back().y, v.back().z);
            // Maps [-1, 1) to [0, 1), the range of a Slerp parameter: -0.5 becomes 0.25.
            t.push_back(0.5f + 0.5f * dist(rng));

            a.push_back(matrix(3.0f));
            b.push_back(matrix(0.0f));
            Matrix4 m = matrix(0.0f);
            // With a last row of 0 0 0 1 a point keeps w = 1, so the division by w in the
            // transforms costs time but leaves the value alone.
            m[3][0] = m[3][1] = m[3][2] = 0.0f;
            m[3][3] = 1.0f;
            affine.push_back(m);
            ga.push_back(toGlm(a.back()));
            gb.push_back(toGlm(b.back()));
            gaffine.push_back(toGlm(m));
            ea.push_back(toEigen(a.back()));
            eb.push_back(toEigen(b.back()));
            eaffine.push_back(toEigen(m));
        }
    }
};

// Built during static initialization, before main runs the check, and only read afterwards, so the
// check and the timed loops see identical data.
const Inputs gInputs;

// The operations under test, once per library, so that the agreement check
// and the timed loops run the same code.
Vector3 ourRotate(const Inputs& in, int i) { return in.p[i] * in.v[i]; }
glm::vec3 glmRotate(const Inputs& in, int i) { return in.gp[i] * in.gv[i]; }
Eigen::Vector3f eigenRotate(const Inputs& in, int i) { return in.ep[i] * in.ev[i]; }

Quaternion ourProduct(const Inputs& in, int i) { return in.p[i] * in.q[i]; }
glm::quat glmProduct(const Inputs& in, int i) { return in.gp[i] * in.gq[i]; }
Eigen::Quaternionf eigenProduct(const Inputs& in, int i) { return in.ep[i] * in.eq[i]; }

// Wraps the output parameter in a return value, giving this the signature that run expects of op.
Matrix3 ourToMatrix(const Inputs& in, int i) {
    Matrix3 m;
    in.p[i].ToRotationMatrix(m);
    return m;
}
glm::mat3 glmToMatrix(const Inputs& in, int i) { return glm::mat3_cast(in.gp[i]); }
Eigen::Matrix3f eigenToMatrix(const Inputs& in, int i) { return in.ep[i].toRotationMatrix(); }

// The parameter comes first here, last in glm::slerp and ahead of the target in Eigen's member;
// each goes from p at 0 to q at 1.
Quaternion ourSlerp(const Inputs& in, int i) { return Quaternion::Slerp(in.t[i], in.p[i], in.q[i], true); }
glm::quat glmSlerp(const Inputs& in, int i) { return glm::slerp(in.gp[i], in.gq[i], in.t[i]); }
Eigen::Quaternionf eigenSlerp(const Inputs& in, int i) { return in.ep[i].slerp(in.t[i], in.eq[i]); }

Matrix4 ourMatMul(const Inputs& in, int i) { return in.a[i] * in.b[i]; }
glm::mat4 glmMatMul(const Inputs& in, int i) { return in.ga[i] * in.gb[i]; }
// The declared return type matters: Eigen's product is a lazy expression, and converting it to
// Matrix4f makes the multiplication happen inside this call.
Eigen::Matrix4f eigenMatMul(const Inputs& in, int i) { return in.ea[i] * in.eb[i]; }

// A point through an affine transform, divided by w as our product does.
Vector3 ourTransform(const Inputs& in, int i) { return in.affine[i] * in.v[i]; }
glm::vec3 glmTransform(const Inputs& in, int i) {
    const glm::vec4 r = in.gaffine[i] * glm::vec4(in.gv[i], 1.0f);
    return glm::vec3(r) / r.w;
}
// homogeneous() appends a 1 and hnormalized() divides by the last component, so (2, 4, 6, 2) would
// become (1, 2, 3).
Eigen::Vector3f eigenTransform(const Inputs& in, int i) {
    return (in.eaffine[i] * in.ev[i].homogeneous()).hnormalized();
}

Matrix4 ourInverse(const Inputs& in, int i) { return in.a[i].inverse(); }
glm::mat4 glmInverse(const Inputs& in, int i) { return glm::inverse(in.ga[i]); }
Eigen::Matrix4f eigenInverse(const Inputs& in, int i) { return in.ea[i].inverse(); }

// The tolerance grows with the expected size of the values but never drops below 1e-5: scale 100
// allows a difference of 1e-3. A NaN on either side fails the comparison and so counts as a
// disagreement.
bool close(float ours, float peer, float scale) { return std::fabs(ours - peer) <= 1e-5f * std::fmax(1.0f, scale); }

bool closeVector(const Vector3& ours, const glm::vec3& g, const Eigen::Vector3f& e, float scale) {
    return close(ours.x, g.x, scale) && close(ours.y, g.y, scale) && close(ours.z, g.z, scale) &&
           close(ours.x, e.x(), scale) && close(ours.y, e.y(), scale) && close(ours.z, e.z(), scale);
}

// Scale 1 suits unit quaternions, whose components stay within [-1, 1]. Opposite signs count as
// different even though the rotation is the same.
bool closeQuaternion(const Quaternion& ours, const glm::quat& g, const Eigen::Quaternionf& e) {
    return close(ours.w, g.w, 1) && close(ours.x, g.x, 1) && close(ours.y, g.y, 1) && close(ours.z, g.z, 1) &&
           close(ours.w, e.w(), 1) && close(ours.x, e.x(), 1) && close(ours.y, e.y(), 1) && close(ours.z, e.z(), 1);
}

template <typename Ours, typename Glm, typename Eig>
bool closeMatrix(const Ours& ours, const Glm& g, const Eig& e, int size, float scale) {
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            // GLM is read column first, the other two row first. Ours is compared with each peer,
            // not the peers with each other.
            if (!close(ours[r][c], g[c][r], scale) || !close(ours[r][c], e(r, c), scale)) {
                return false;
            }
        }
    }
    return true;
}

bool checkAgreement() {
    const Inputs& in = gInputs;
    int failures = 0;
    const auto report = [&failures](bool ok, const char* what, int i) {
        // The counter advances only on a failure, and only the first ten are printed; later ones
        // still count towards the result.
        if (!ok && failures++ < 10) {
            std::fprintf(stderr, "bench_rotations: %s disagrees at input %d\n", what, i);
        }
    };
    for (int i = 0; i < kCount; ++i) {
        // Inputs reach 100 per coordinate, hence the scale; the allowed difference is 1e-3.
        report(closeVector(ourRotate(in, i), glmRotate(in, i), eigenRotate(in, i), 100), "quaternion * vector", i);
        report(closeQuaternion(ourProduct(in, i), glmProduct(in, i), eigenProduct(in, i)), "quaternion product", i);
        report(closeMatrix(ourToMatrix(in, i), glmToMatrix(in, i), eigenToMatrix(in, i), 3, 1), "to matrix", i);
        report(closeQuaternion(ourSlerp(in, i), glmSlerp(in, i), eigenSlerp(in, i)), "slerp", i);
        // A row of a holds one entry up to 4 and three up to 1, so a product entry stays within 7
        // and the scale of 16 leaves room.
        report(closeMatrix(ourMatMul(in, i), glmMatMul(in, i), eigenMatMul(in, i), 4, 16), "matrix product", i);
        // A coordinate is at most 3 * 100 + 1 = 301 in size, which the scale of 400 covers.
        report(closeVector(ourTransform(in, i), glmTransform(in, i), eigenTransform(in, i), 400), "transform", i);
        report(closeMatrix(ourInverse(in, i), glmInverse(in, i), eigenInverse(in, i), 4, 10), "inverse", i);
    }
    return failures == 0;
}

// Runs one operation over all inputs per iteration.
template <typename Result, Result (*op)(const Inputs&, int)>
void run(benchmark::State& state) {
    // The operation is a template argument, not a runtime pointer, so the compiler can inline it
    // into the loop.
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            // Handing the result to DoNotOptimize keeps the compiler from dropping a computation
            // whose value nobody reads.
            Result r = op(gInputs, i);
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// One operation for the three libraries, under one name.
#define RUZO_BENCH_TRIPLE(name, ourType, glmType, eigenType)             \
    BENCHMARK_TEMPLATE(run, ourType, our##name)->Name(#name "/ruzo");    \
    BENCHMARK_TEMPLATE(run, glmType, glm##name)->Name(#name "/glm");     \
    BENCHMARK_TEMPLATE(run, eigenType, eigen##name)->Name(#name "/eigen")

// The macro pastes the name onto each prefix: Rotate registers ourRotate, glmRotate and
// eigenRotate as Rotate/ruzo, Rotate/glm and Rotate/eigen. Each type must match its function's
// return type exactly, or the template does not compile.
RUZO_BENCH_TRIPLE(Rotate, Vector3, glm::vec3, Eigen::Vector3f);
RUZO_BENCH_TRIPLE(Product, Quaternion, glm::quat, Eigen::Quaternionf);
RUZO_BENCH_TRIPLE(ToMatrix, Matrix3, glm::mat3, Eigen::Matrix3f);
RUZO_BENCH_TRIPLE(Slerp, Quaternion, glm::quat, Eigen::Quaternionf);
RUZO_BENCH_TRIPLE(MatMul, Matrix4, glm::mat4, Eigen::Matrix4f);
RUZO_BENCH_TRIPLE(Transform, Vector3, glm::vec3, Eigen::Vector3f);
RUZO_BENCH_TRIPLE(Inverse, Matrix4, glm::mat4, Eigen::Matrix4f);

} // namespace

RUZO_BENCHMARK_MAIN_CHECKED(checkAgreement)
