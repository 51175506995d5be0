// The exported Vector2 constants. The constructors are constexpr, so the
// constants hold their values before any dynamic initialiser runs.
#include "base/math/Vector2.h"

namespace ruzo {
namespace math {

const Vector2 Vector2::kZero(0.0f, 0.0f);
const Vector2 Vector2::kUnitX(1.0f, 0.0f);
const Vector2 Vector2::kUnitY(0.0f, 1.0f);
const Vector2 Vector2::kUnitScale(1.0f, 1.0f);

} // namespace math
} // namespace ruzo
