// The travelling light's place on its closed path, as a parameter of the
// path's spline (ruzo::math::SimpleSpline::interpolate).
#pragma once

#include <cmath>

namespace ruzo {
namespace graphics_demo {

/// Fraction of the path parameter the light travels per second.
const float kPathSpeed = 0.05f;

/// Moves the parameter on by `seconds` and wraps it for a path of `points`
/// points: the spline's n - 1 segments span [0, 1 - 1/n], so the parameter
/// goes back by that span whenever it passes its end (with five points the
/// light goes round every 16 seconds). A path of one point or none has no
/// span: the parameter stays 0. However long the time, the wrap is one
/// step, never a loop.
inline float advancePathParameter(float parameter, float seconds, unsigned int points) {
    const float limit = points > 0 ? 1.0f - 1.0f / static_cast<float>(points) : 0.0f;
    if (!(limit > 0.0f)) {
        return 0.0f;
    }
    parameter += seconds * kPathSpeed;
    if (parameter > limit) {
        // What subtracting the span until the parameter is no longer past
        // it leaves: a value in (0, limit].
        parameter = std::fmod(parameter, limit);
        if (parameter <= 0.0f) {
            parameter += limit;
        }
    }
    return parameter;
}

} // namespace graphics_demo
} // namespace ruzo
