// Rectangle: an axis-aligned rectangle in the x-y plane between two Vector3
// corners. Only x and y take part in the tests and in clipping; z is carried
// along untouched. The operations assume mMin <= mMax in x and y.
#pragma once

#include "base/Export.h"
#include "base/math/Vector3.h"

namespace ruzo {
namespace math {

struct RUZO_BASE_API Rectangle {
    Vector3 mMin;
    Vector3 mMax;

    Rectangle() : mMin(Vector3::kZero), mMax(Vector3::kZero) {}
    /// Stores the corners as given (not sorted).
    Rectangle(const Vector3& min, const Vector3& max) : mMin(min), mMax(max) {}
    Rectangle(const Rectangle&) = default;
    Rectangle& operator=(const Rectangle&) = default;

    float getWidth() const { return mMax.x - mMin.x; }
    float getHeight() const { return mMax.y - mMin.y; }

    /// Edges and corners included; z ignored.
    bool contains(const Vector3& p) const {
        return mMin.x <= p.x && mMin.y <= p.y && p.x <= mMax.x && p.y <= mMax.y;
    }

    /// Whether the two rectangles share any point, edges included (z
    /// ignored): every kind of overlap counts, crosses and corners too.
    bool intersects(const Rectangle& other) const {
        return mMin.x <= other.mMax.x && other.mMin.x <= mMax.x && mMin.y <= other.mMax.y &&
               other.mMin.y <= mMax.y;
    }

    /// Clips this rectangle to limit in place; a rectangle disjoint from
    /// limit is left unchanged.
    void clipLimit(const Rectangle& limit);
};

} // namespace math
} // namespace ruzo
