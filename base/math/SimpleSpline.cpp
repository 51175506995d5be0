#include "base/math/SimpleSpline.h"

#include "base/math/Vector4.h"

#include <cassert>

namespace ruzo {
namespace math {

SimpleSpline::SimpleSpline()
    : mAutoCalc(true),
      mCoeffs(2, -2, 1, 1, -3, 3, -2, -1, 0, 0, 1, 0, 1, 0, 0, 0) {}

SimpleSpline::~SimpleSpline() {}

void SimpleSpline::addPoint(const Vector3& p) {
    mPoints.push_back(p);
    if (mAutoCalc) {
        recalcTangents();
    }
}

const Vector3& SimpleSpline::getPoint(unsigned short index) const {
    assert(index < mPoints.size() && "Point index is out of bounds!!");
    if (index >= mPoints.size()) {
        return mPoints.back();
    }
    return mPoints[index];
}

unsigned short SimpleSpline::getNumPoints() const { return static_cast<unsigned short>(mPoints.size()); }

void SimpleSpline::updatePoint(unsigned short index, const Vector3& value) {
    assert(index < mPoints.size() && "Point index is out of bounds!!");
    if (index >= mPoints.size()) {
        return;
    }
    mPoints[index] = value;
    if (mAutoCalc) {
        recalcTangents();
    }
}

void SimpleSpline::clear() {
    mPoints.clear();
    mTangents.clear();
}

void SimpleSpline::setAutoCalculate(bool autoCalc) { mAutoCalc = autoCalc; }

void SimpleSpline::recalcTangents() {
    // Catmull-Rom: tangent i = (P[i+1] - P[i-1]) / 2. A closed loop (first
    // point == last point, exactly) wraps around the seam.
    const size_t numPoints = mPoints.size();
    if (numPoints < 2) {
        return;
    }
    const bool isClosed = mPoints[0] == mPoints[numPoints - 1];
    mTangents.resize(numPoints);
    for (size_t i = 0; i < numPoints; ++i) {
        if (i == 0) {
            if (isClosed) {
                mTangents[i] = 0.5f * (mPoints[1] - mPoints[numPoints - 2]);
            } else {
                mTangents[i] = 0.5f * (mPoints[1] - mPoints[0]);
            }
        } else if (i == numPoints - 1) {
            if (isClosed) {
                mTangents[i] = mTangents[0];
            } else {
                mTangents[i] = 0.5f * (mPoints[i] - mPoints[i - 1]);
            }
        } else {
            mTangents[i] = 0.5f * (mPoints[i + 1] - mPoints[i - 1]);
        }
    }
}

Vector3 SimpleSpline::interpolate(unsigned int fromIndex, float t) const {
    assert(fromIndex < mPoints.size() && "fromIndex out of bounds");
    // Release builds: an empty spline gives the origin, and an index past
    // the end the last point.
    if (mPoints.empty()) {
        return Vector3::kZero;
    }
    if (fromIndex + 1 >= mPoints.size()) {
        return mPoints.back();
    }
    if (t == 0.0f) {
        return mPoints[fromIndex];
    }
    if (t == 1.0f) {
        return mPoints[fromIndex + 1];
    }
    const Vector3& point1 = mPoints[fromIndex];
    const Vector3& point2 = mPoints[fromIndex + 1];
    if (mTangents.size() < mPoints.size()) {
        // Tangents were never computed for these points (automatic
        // calculation off): work them out for this call.
        SimpleSpline withTangents(*this);
        withTangents.recalcTangents();
        return withTangents.interpolate(fromIndex, t);
    }
    const Vector3& tangent1 = mTangents[fromIndex];
    const Vector3& tangent2 = mTangents[fromIndex + 1];

    // (t^3, t^2, t, 1) * basis * (P1, P2, T1, T2) with a homogeneous 1 in
    // the fourth column of the geometry matrix.
    const float t2 = t * t;
    const float t3 = t2 * t;
    const Vector4 powers(t3, t2, t, 1.0f);
    const Matrix4 geometry(point1.x, point1.y, point1.z, 1.0f, point2.x, point2.y, point2.z, 1.0f,
                           tangent1.x, tangent1.y, tangent1.z, 1.0f, tangent2.x, tangent2.y, tangent2.z,
                           1.0f);
    const Vector4 result = (powers * mCoeffs) * geometry;
    return Vector3(result.x, result.y, result.z);
}

Vector3 SimpleSpline::interpolate(float t) const {
    // The point count, not the segment count, scales t. A parameter of 1 or
    // more maps past the last segment: the index check rejects it in debug
    // builds, and release builds give the last point.
    const unsigned int numPoints = static_cast<unsigned int>(mPoints.size());
    const float fSeg = t * static_cast<float>(numPoints);
    unsigned int segIdx = 0;
    if (fSeg >= static_cast<float>(numPoints)) {
        segIdx = numPoints;
    } else if (fSeg > 0.0f) {
        segIdx = static_cast<unsigned int>(fSeg);
    }
    return interpolate(segIdx, fSeg - static_cast<float>(segIdx));
}

} // namespace math
} // namespace ruzo
