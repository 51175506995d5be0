// Vector4: the homogeneous companion of Vector3, used by the 4x4 matrix
// products and spline evaluation. Four contiguous floats x, y, z, w.
#pragma once

#include "base/Export.h"
#include "base/math/Vector3.h"

#include <cassert>
#include <type_traits>

namespace ruzo {
namespace math {

class RUZO_BASE_API Vector4 {
public:
    float x;
    float y;
    float z;
    float w;

    /// Leaves the components unset (use Vector4{} for zeros).
    Vector4() = default;
    constexpr Vector4(float fX, float fY, float fZ, float fW) : x(fX), y(fY), z(fZ), w(fW) {}
    /// Copies four floats, or converts four ints.
    template <typename Pointer,
              typename = std::enable_if_t<std::is_same<Pointer, float*>::value ||
                                          std::is_same<Pointer, const float*>::value ||
                                          std::is_same<Pointer, int*>::value ||
                                          std::is_same<Pointer, const int*>::value>>
    explicit Vector4(Pointer afCoordinate)
        : x(static_cast<float>(afCoordinate[0])), y(static_cast<float>(afCoordinate[1])),
          z(static_cast<float>(afCoordinate[2])), w(static_cast<float>(afCoordinate[3])) {}

    Vector4(const Vector4&) = default;
    Vector4& operator=(const Vector4&) = default;
    /// The point rhs in homogeneous form: w becomes 1.
    Vector4& operator=(const Vector3& rhs) {
        x = rhs.x;
        y = rhs.y;
        z = rhs.z;
        w = 1.0f;
        return *this;
    }

    float operator[](unsigned int i) const {
        assert(i < 4);
        return (&x)[i];
    }
    float& operator[](unsigned int i) {
        assert(i < 4);
        return (&x)[i];
    }

    /// Exact comparison of all four components.
    bool operator==(const Vector4& rkVector) const {
        return x == rkVector.x && y == rkVector.y && z == rkVector.z && w == rkVector.w;
    }
    bool operator!=(const Vector4& rkVector) const { return !(*this == rkVector); }

    float dotProduct(const Vector4& vec) const { return x * vec.x + y * vec.y + z * vec.z + w * vec.w; }
};

} // namespace math
} // namespace ruzo
