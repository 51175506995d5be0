// Vector3 add, cross, normalise and dot products, and random number
// generation: ours against GLM, Eigen and std::mt19937, on the same inputs.
// Before timing, main checks that every peer computes the same results.
#include "bench/CheckedMain.h"
#include "base/math/RandomNumberGenerator.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using ruzo::math::Vector3;
using ruzo::math::Vector4;

// Number of input pairs. The constructor, the agreement check, the timed loops and the
// items-processed figures share it, so a change here keeps them in step; indices passed to the
// operations below must stay under it.
constexpr int kCount = 1024;

// Parallel arrays: index i holds the same numbers in each library's own type. The a family is the
// left operand and the b family the right; the names ending in 4 extend the same vectors by a
// fourth component.
struct Inputs {
    std::vector<Vector3> a, b;
    std::vector<Vector4> a4, b4;
    std::vector<glm::vec3> ga, gb;
    std::vector<glm::vec4> ga4, gb4;
    std::vector<Eigen::Vector3f> ea, eb;
    std::vector<Eigen::Vector4f> ea4, eb4;

    // The fixed seed makes repeated runs of one build work on identical vectors.
    Inputs() {
        std::mt19937 rng(123);
        std::uniform_real_distribution<float> dist(-100.0f, 100.0f);
        for (int i = 0; i < kCount; ++i) {
            // A braced list is evaluated left to right, so the order of the draws is fixed. v[0]
            // to v[3] form the left vector and v[4] to v[7] the right; v[3] and v[7] reach only
            // the four-component arrays.
            const float v[8] = {dist(rng), dist(rng), dist(rng), dist(rng),
                                dist(rng), dist(rng), dist(rng), dist(rng)};
            a.emplace_back(v[0], v[1], v[2]);
            b.emplace_back(v[4], v[5], v[6]);
            a4.emplace_back(v[0], v[1], v[2], v[3]);
            b4.emplace_back(v[4], v[5], v[6], v[7]);
            ga.emplace_back(v[0], v[1], v[2]);
            gb.emplace_back(v[4], v[5], v[6]);
            ga4.emplace_back(v[0], v[1], v[2], v[3]);
            gb4.emplace_back(v[4], v[5], v[6], v[7]);
            ea.emplace_back(v[0], v[1], v[2]);
            eb.emplace_back(v[4], v[5], v[6]);
            ea4.emplace_back(v[0], v[1], v[2], v[3]);
            eb4.emplace_back(v[4], v[5], v[6], v[7]);
        }
    }
};

// Built during static initialisation, before main, so filling the arrays is never part of a timed
// loop.
const Inputs gInputs;

const Inputs& inputs() { return gInputs; }

// The operations under test, once per library, so that the agreement check
// and the timed loops run the same code.
Vector3 ourAdd(const Inputs& in, int i) { return in.a[i] + in.b[i]; }
glm::vec3 glmAdd(const Inputs& in, int i) { return in.ga[i] + in.gb[i]; }
Eigen::Vector3f eigenAdd(const Inputs& in, int i) { return in.ea[i] + in.eb[i]; }
Vector3 ourCross(const Inputs& in, int i) { return in.a[i].crossProduct(in.b[i]); }
glm::vec3 glmCross(const Inputs& in, int i) { return glm::cross(in.ga[i], in.gb[i]); }
Eigen::Vector3f eigenCross(const Inputs& in, int i) { return in.ea[i].cross(in.eb[i]); }
Vector3 ourNormalise(const Inputs& in, int i) { return in.a[i].normalisedCopy(); }
glm::vec3 glmNormalise(const Inputs& in, int i) { return glm::normalize(in.ga[i]); }
Eigen::Vector3f eigenNormalise(const Inputs& in, int i) { return in.ea[i].normalized(); }
float ourDot3(const Inputs& in, int i) { return in.a[i].dotProduct(in.b[i]); }
float glmDot3(const Inputs& in, int i) { return glm::dot(in.ga[i], in.gb[i]); }
float eigenDot3(const Inputs& in, int i) { return in.ea[i].dot(in.eb[i]); }
float ourDot4(const Inputs& in, int i) { return in.a4[i].dotProduct(in.b4[i]); }
float glmDot4(const Inputs& in, int i) { return glm::dot(in.ga4[i], in.gb4[i]); }
float eigenDot4(const Inputs& in, int i) { return in.ea4[i].dot(in.eb4[i]); }

// The tolerance is absolute up to a scale of 1 and proportional above it: scale 0 allows a
// difference of 0.00001, scale 1000 allows 0.01. A NaN difference compares false and so counts as
// a disagreement.
bool close(float ours, float peer, float scale) { return std::fabs(ours - peer) <= 1e-5f * std::fmax(1.0f, scale); }
// One scale serves all three components, because cancellation can leave a tiny component whose
// rounding error still comes from large products.
bool close(const Vector3& ours, float x, float y, float z, float scale) {
    return close(ours.x, x, scale) && close(ours.y, y, scale) && close(ours.z, z, scale);
}

bool checkAgreement() {
    const Inputs& in = inputs();
    int failures = 0;
    const auto report = [&failures](bool ok, const char* what, int i) {
        // The counter moves only when ok is false. Every failure is counted, but just the first
        // ten are printed, so a systematic mismatch doesn't flood stderr.
        if (!ok && failures++ < 10) {
            std::fprintf(stderr, "bench_math: %s disagrees at input %d\n", what, i);
        }
    };
    for (int i = 0; i < kCount; ++i) {
        // The product of the lengths bounds the dot product and each cross component. For (100, 0,
        // 0) and (0, 100, 0) it is 10000, which allows an error of 0.1.
        const float scale = in.a[i].length() * in.b[i].length();
        const Vector3 add = ourAdd(in, i), cross = ourCross(in, i), unit = ourNormalise(in, i);
        // Scale 0 selects the smallest tolerance: each component is a single addition of the same
        // two floats, so no error builds up.
        report(close(add, glmAdd(in, i).x, glmAdd(in, i).y, glmAdd(in, i).z, 0) &&
                   close(add, eigenAdd(in, i).x(), eigenAdd(in, i).y(), eigenAdd(in, i).z(), 0),
               "add", i);
        report(close(cross, glmCross(in, i).x, glmCross(in, i).y, glmCross(in, i).z, scale) &&
                   close(cross, eigenCross(in, i).x(), eigenCross(in, i).y(), eigenCross(in, i).z(), scale),
               "cross", i);
        // Components of a unit vector never exceed 1 in size, hence scale 1.
        report(close(unit, glmNormalise(in, i).x, glmNormalise(in, i).y, glmNormalise(in, i).z, 1) &&
                   close(unit, eigenNormalise(in, i).x(), eigenNormalise(in, i).y(), eigenNormalise(in, i).z(), 1),
               "normalise", i);
        report(close(ourDot3(in, i), glmDot3(in, i), scale) && close(ourDot3(in, i), eigenDot3(in, i), scale), "dot3", i);
        report(close(ourDot4(in, i), glmDot4(in, i), 4 * scale) && close(ourDot4(in, i), eigenDot4(in, i), 4 * scale), "dot4", i);
    }
    ruzo::math::RandomNumberGeneratorMT ours;
    // Seeding the reference from our generator's own seed starts both sequences together. They are
    // compared exactly and in lockstep, and 10000 draws take std::mt19937 through its 624-word
    // state about 16 times, so the regeneration step is covered too.
    std::mt19937 reference(ours.getSeed());
    for (int i = 0; i < 10000; ++i) {
        report(ours.randInt() == reference(), "randInt", i);
    }
    return failures == 0;
}

// Runs one operation over all inputs per iteration.
template <typename Result, Result (*op)(const Inputs&, int)>
void run(benchmark::State& state) {
    // The operation is a template argument, not a runtime pointer, so the compiler can inline it
    // and the loop needn't pay for an indirect call.
    const Inputs& in = inputs();
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            Result r = op(in, i);
            // Without this the unused result would let the compiler drop the computation.
            benchmark::DoNotOptimize(r);
        }
    }
    // Counts single operations, 1024 per iteration, so the reported rate is per vector operation.
    state.SetItemsProcessed(state.iterations() * kCount);
}

// Result must be exactly the operation's return type, or the function doesn't match the template
// parameter. The part of the name before the slash groups the peers, so one filter selects a whole
// comparison.
BENCHMARK_TEMPLATE(run, Vector3, ourAdd)->Name("Vector3Add/ruzo");
BENCHMARK_TEMPLATE(run, glm::vec3, glmAdd)->Name("Vector3Add/glm");
BENCHMARK_TEMPLATE(run, Eigen::Vector3f, eigenAdd)->Name("Vector3Add/eigen");
BENCHMARK_TEMPLATE(run, Vector3, ourCross)->Name("Vector3Cross/ruzo");
BENCHMARK_TEMPLATE(run, glm::vec3, glmCross)->Name("Vector3Cross/glm");
BENCHMARK_TEMPLATE(run, Eigen::Vector3f, eigenCross)->Name("Vector3Cross/eigen");
BENCHMARK_TEMPLATE(run, Vector3, ourNormalise)->Name("Vector3Normalise/ruzo");
BENCHMARK_TEMPLATE(run, glm::vec3, glmNormalise)->Name("Vector3Normalise/glm");
BENCHMARK_TEMPLATE(run, Eigen::Vector3f, eigenNormalise)->Name("Vector3Normalise/eigen");
BENCHMARK_TEMPLATE(run, float, ourDot3)->Name("Vector3Dot/ruzo");
BENCHMARK_TEMPLATE(run, float, glmDot3)->Name("Vector3Dot/glm");
BENCHMARK_TEMPLATE(run, float, eigenDot3)->Name("Vector3Dot/eigen");
BENCHMARK_TEMPLATE(run, float, ourDot4)->Name("Vector4Dot/ruzo");
BENCHMARK_TEMPLATE(run, float, glmDot4)->Name("Vector4Dot/glm");
BENCHMARK_TEMPLATE(run, float, eigenDot4)->Name("Vector4Dot/eigen");

// Draws kCount numbers per iteration.
template <typename Draw>
void runDraws(benchmark::State& state, Draw draw) {
    // The callers build their generator before this loop and capture it by reference, so seeding
    // is not timed and the sequence runs on from one iteration to the next.
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            benchmark::DoNotOptimize(draw());
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

constexpr unsigned int kSeed = ruzo::math::RandomNumberGeneratorMT::kDefaultSeed;

void randIntOurs(benchmark::State& state) {
    ruzo::math::RandomNumberGeneratorMT rng;
    runDraws(state, [&rng] { return rng.randInt(); });
}
void randIntStd(benchmark::State& state) {
    std::mt19937 rng(kSeed);
    runDraws(state, [&rng] { return rng(); });
}
void randRealOurs(benchmark::State& state) {
    ruzo::math::RandomNumberGeneratorMT rng;
    runDraws(state, [&rng] { return rng.randReal(); });
}
void randRealStd(benchmark::State& state) {
    std::mt19937 rng(kSeed);
    // Dividing by 4294967295, the largest 32-bit value, maps 0 to 0.0 and the maximum to 1.0, both
    // ends included. The scaling is done in double and narrowed to float last.
    runDraws(state, [&rng] { return static_cast<float>(rng() * (1.0 / 4294967295.0)); });
}
BENCHMARK(randIntOurs)->Name("RandInt/ruzo");
BENCHMARK(randIntStd)->Name("RandInt/std_mt19937");
BENCHMARK(randRealOurs)->Name("RandReal/ruzo");
BENCHMARK(randRealStd)->Name("RandReal/std_mt19937");

} // namespace

// Stands outside the unnamed namespace because main must be a global function; checkAgreement is
// still visible here, in the same source file.
RUZO_BENCHMARK_MAIN_CHECKED(checkAgreement)
