// SimpleSpline: a cubic Hermite spline through a list of Vector3 control
// points, with tangents worked out from the neighbouring points (Catmull-Rom
// style). A spline whose first and last points are equal is a closed loop:
// both ends then share one tangent.
//
// With automatic calculation on (the default), every addPoint and
// updatePoint recomputes all tangents, so building an n-point spline point by
// point costs O(n^2); turn it off and call recalcTangents once instead.
#pragma once

#include "base/Export.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"

#include <vector>

namespace ruzo {
namespace math {

class RUZO_BASE_API SimpleSpline {
public:
    SimpleSpline();
    SimpleSpline(const SimpleSpline&) = default;
    SimpleSpline& operator=(const SimpleSpline&) = default;
    ~SimpleSpline();

    /// Appends a control point.
    void addPoint(const Vector3& p);
    /// The point at index (debug assertion on the index; in release builds
    /// an index past the end gives the last point).
    const Vector3& getPoint(unsigned short index) const;
    unsigned short getNumPoints() const;
    /// Replaces the point at index (same check; an index past the end is
    /// ignored in release builds).
    void updatePoint(unsigned short index, const Vector3& value);
    /// Removes every point and tangent.
    void clear();
    /// Whether addPoint and updatePoint recompute the tangents.
    void setAutoCalculate(bool autoCalc);
    /// Tangent i = (P[i+1] - P[i-1]) / 2, one-sided at open ends; a closed
    /// loop's ends use the neighbours across the seam.
    void recalcTangents();

    /// The point on segment fromIndex (from point fromIndex to the next) at
    /// t in [0, 1]; the last point for fromIndex = n - 1.
    Vector3 interpolate(unsigned int fromIndex, float t) const;
    /// The point at a global parameter: segment floor(n t), local
    /// parameter n t - floor(n t), with n the number of points (not
    /// segments), so the n - 1 segments span t in [0, (n - 1) / n) and the
    /// rest of [0, 1) gives the last point. t >= 1 gives the last point.
    Vector3 interpolate(float t) const;

protected:
    bool mAutoCalc;
    std::vector<Vector3> mPoints;
    std::vector<Vector3> mTangents;
    /// The Hermite basis.
    Matrix4 mCoeffs;
};

} // namespace math
} // namespace ruzo
