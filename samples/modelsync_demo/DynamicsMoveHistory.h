// The recent motion of a physics actor: samples of its pose and velocity
// taken after physics steps, and the pose at any moment between them (or a
// little beyond), so a scene node can follow the actor smoothly although
// physics steps are coarse.
#pragma once

#include "base/math/Quaternion.h"
#include "base/math/Vector3.h"

#include <deque>

namespace ruzo {
namespace model {

class DynamicsMoveHistory {
public:
    /// One sample. The acceleration is set by add from the velocity change
    /// since the sample before it.
    struct Move {
        Move(float moveTime, const math::Vector3& movePosition, const math::Vector3& moveVelocity,
             const math::Quaternion& moveOrientation)
            : time(moveTime),
              position(movePosition),
              velocity(moveVelocity),
              acceleration(math::Vector3::kZero),
              orientation(moveOrientation) {}

        float time; // seconds, on the physics world's clock
        math::Vector3 position;
        math::Vector3 velocity;
        math::Vector3 acceleration;
        math::Quaternion orientation;
    };
    /// The newest sample at the front, the oldest at the back.
    typedef std::deque<Move> Moves;

    /// Records a sample. At least 10 samples are always kept; older ones go
    /// once they are more than 5 s older than the newest.
    void add(const Move& m) {
        mMoves.push_front(m);
        if (mMoves.size() > 1) {
            const float dt = mMoves[0].time - mMoves[1].time;
            if (dt > 0)
                mMoves[0].acceleration = (mMoves[0].velocity - mMoves[1].velocity) / dt;
        }
        while (mMoves.size() > 10) {
            if (m.time - mMoves.back().time > 5)
                mMoves.pop_back();
            else
                break;
        }
    }

    /// Writes the pose at time t into position and orientation: the oldest
    /// pose before the first sample; the newest pose after the last one,
    /// pushed on by the second-newest sample's acceleration times the time
    /// past it squared; between two samples, the older one's motion carried
    /// forward, and the orientations slerped. Writes nothing with no sample,
    /// or with one sample and t at its time.
    void query(float t, math::Vector3& position, math::Quaternion& orientation) const {
        if (mMoves.empty())
            return;
        const Move& newest = mMoves.front();
        const Move& oldest = mMoves.back();
        if (t < oldest.time) {
            position = oldest.position;
            orientation = oldest.orientation;
            return;
        }
        if (t > newest.time) {
            position = newest.position;
            orientation = newest.orientation;
            if (mMoves.size() >= 2) {
                const float ahead = t - newest.time;
                position += mMoves[1].acceleration * (ahead * ahead);
            }
            return;
        }
        if (mMoves.size() < 2)
            return;
        for (std::size_t i = 0; i + 1 < mMoves.size(); ++i) {
            const Move& newer = mMoves[i];
            const Move& older = mMoves[i + 1];
            if (older.time <= t && t <= newer.time) {
                const float span = newer.time - older.time;
                if (span != 0) {
                    const float frac = (t - older.time) / span;
                    const float e = span * frac;
                    position = older.position + older.velocity * e + (0.5f * older.acceleration) * e * e;
                    orientation = math::Quaternion::Slerp(frac, older.orientation, newer.orientation, false);
                } else {
                    position = older.position;
                    orientation = older.orientation;
                }
                return;
            }
        }
    }

    const Moves& getMoves() const { return mMoves; }

private:
    Moves mMoves;
};

} // namespace model
} // namespace ruzo
