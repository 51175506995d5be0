#include "base/math/Math.h"

#include <cassert>
#include <cstdlib>
#include <ctime>

namespace ruzo {
namespace math {

namespace {

// 4 * atan(1) rounded to float (3.14159274). The constants are written as
// constant expressions so that they hold their values before any dynamic
// initialiser of any library runs.
constexpr float kPi = 3.14159265358979323846f;

constexpr unsigned int kDefaultTableSize = 4096;

// Number of live Math objects; the tables are freed with the last one.
int gTableUsers = 0;

void freeTables(float*& sinTable, float*& tanTable) {
    delete[] sinTable;
    delete[] tanTable;
    sinTable = nullptr;
    tanTable = nullptr;
}

} // namespace

const float Math::PI = kPi;
const float Math::TWO_PI = 2.0f * kPi;
const float Math::HALF_PI = 0.5f * kPi;
const float Math::fDeg2Rad = kPi / 180.0f;
const float Math::fRad2Deg = 180.0f / kPi;
const float Math::POS_INFINITY = std::numeric_limits<float>::infinity();
const float Math::NEG_INFINITY = -std::numeric_limits<float>::infinity();
constexpr float Math::EPSILON;

Math::AngleUnit Math::msAngleUnit = Math::kDegree;
int Math::mTrigTableSize = 0;
float Math::mTrigTableFactor = 0.0f;
float* Math::mSinTable = nullptr;
float* Math::mTanTable = nullptr;

namespace {

// Frees tables that were built on first use by a lookup without any Math
// object, when the library is unloaded.
struct LazyTableRelease {
    ~LazyTableRelease();
};

LazyTableRelease gLazyTableRelease;

} // namespace

// Access to the protected members for the release object above and the
// lookups' lazy build.
struct MathTableAccess : Math {
    static void release() {
        if (gTableUsers == 0) {
            freeTables(mSinTable, mTanTable);
            mTrigTableSize = 0;
        }
    }
    static void build(unsigned int size) {
        assert(size > 0);
        mTrigTableSize = static_cast<int>(size);
        mTrigTableFactor = static_cast<float>(mTrigTableSize) / TWO_PI;
        freeTables(mSinTable, mTanTable);
        mSinTable = new float[size];
        mTanTable = new float[size];
        buildTrigTables();
    }
    static void ensure() {
        if (mSinTable == nullptr) {
            build(kDefaultTableSize);
        }
    }
};

LazyTableRelease::~LazyTableRelease() { MathTableAccess::release(); }

Math::Math(unsigned int trigTableSize) {
    msAngleUnit = kDegree;
    MathTableAccess::build(trigTableSize);
    ++gTableUsers;
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
}

Math::Math(const Math&) { ++gTableUsers; }

Math::~Math() {
    --gTableUsers;
    MathTableAccess::release();
}

void Math::buildTrigTables() {
    for (int i = 0; i < mTrigTableSize; ++i) {
        const float angle = static_cast<float>(i) * TWO_PI / static_cast<float>(mTrigTableSize);
        mSinTable[i] = std::sin(angle);
        mTanTable[i] = std::tan(angle);
    }
}

namespace {

// Entry i covers [i / factor, (i + 1) / factor); negative angles mirror into
// the table from its end, so any angle maps to an entry.
int tableIndex(float fRadians, float factor, int size) {
    const bool negative = fRadians < 0.0f;
    const float scaled = (negative ? -fRadians : fRadians) * factor;
    int turnIndex;
    if (scaled < 2147483648.0f) {
        turnIndex = static_cast<int>(scaled) % size;
    } else if (std::isfinite(scaled)) {
        // Beyond the int range: reduce in float rather than overflow the
        // conversion.
        turnIndex = static_cast<int>(std::fmod(std::trunc(scaled), static_cast<float>(size)));
    } else {
        turnIndex = 0; // NaN or infinity
    }
    return negative ? size - turnIndex - 1 : turnIndex;
}

} // namespace

float Math::SinTable(float fRadians) {
    MathTableAccess::ensure();
    return mSinTable[tableIndex(fRadians, mTrigTableFactor, mTrigTableSize)];
}

float Math::TanTable(float fRadians) {
    MathTableAccess::ensure();
    return mTanTable[tableIndex(fRadians, mTrigTableFactor, mTrigTableSize)];
}

float Math::UnitRandom() {
    return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
}

bool Math::pointInTri2D(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
    // Which side of the directed edge s -> e the point lies on.
    const auto side = [px, py](float sx, float sy, float ex, float ey) {
        return (ex - sx) * (py - ey) - (ey - sy) * (px - ex) >= 0.0f;
    };
    const bool first = side(ax, ay, bx, by);
    return side(bx, by, cx, cy) == first && side(cx, cy, ax, ay) == first;
}

} // namespace math
} // namespace ruzo
