// The exported Vector3 constants. The constructors are constexpr, so the
// constants hold their values before any dynamic initialiser runs.
#include "base/math/Vector3.h"

namespace ruzo {
namespace math {

const Vector3 Vector3::kZero(0.0f, 0.0f, 0.0f);
const Vector3 Vector3::kUnitX(1.0f, 0.0f, 0.0f);
const Vector3 Vector3::kUnitY(0.0f, 1.0f, 0.0f);
const Vector3 Vector3::kUnitZ(0.0f, 0.0f, 1.0f);
const Vector3 Vector3::kUnitScale(1.0f, 1.0f, 1.0f);

} // namespace math
} // namespace ruzo
