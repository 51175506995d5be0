// A link that makes a Movable (a scene node) follow a dynamic physics actor
// smoothly: after every physics step it records the actor's pose and
// velocity (onPostStep), and every frame (update) it sends the pose for a
// moment a little in the past (the time offset), interpolated from the
// record, to its subscribers when it changed.
//
// The link keeps the connections handed to addConnection (its post-step and
// update subscriptions) and disconnects them when it goes, so a model that
// owns it may go before the physics world and the controller.
#pragma once

#include "DynamicsMoveHistory.h"

#include "base/SmartAssert.h"
#include "engine/model/ModelLink.h"
#include "engine/physics/IActor.h"

#include <boost/signals2/signal.hpp>

namespace ruzo {
namespace model {

class ModelLink_DynActorToMovable : public ModelLink, public Updatable2<unsigned int, float> {
public:
    typedef boost::signals2::signal<void(const math::Vector3&)> PositionSignal;
    typedef boost::signals2::signal<void(const math::Quaternion&)> OrientationSignal;

    /// initialTime: the link's clock at the start (seconds); timeOffset:
    /// added to it for every lookup (the demo looks 0.1 s into the past).
    ModelLink_DynActorToMovable(float initialTime, float timeOffset)
        : mpSource(nullptr),
          mTime(initialTime),
          mTimeOffset(timeOffset),
          mLastPosition(0, 0, 0),
          mLastOrientation(1, 0, 0, 0) {}
    ~ModelLink_DynActorToMovable() override {}

    /// The actor followed (not owned).
    void setSource(physics::IActor* source) { mpSource = source; }
    physics::IActor* getSource() const { return mpSource; }

    boost::signals2::connection subscribeToPositionChanged(const PositionSignal::slot_type& slot) {
        return mPositionSignal.connect(slot, boost::signals2::at_back);
    }
    boost::signals2::connection subscribeToOrientationChanged(const OrientationSignal::slot_type& slot) {
        return mOrientationSignal.connect(slot, boost::signals2::at_back);
    }

    /// The frame update: advances the link's clock by dt and sends the pose
    /// of the moment clock + offset where it changed.
    void update(unsigned int, float dt) override {
        mTime += dt;
        RUZO_ASSERT(mpSource);
        math::Vector3 position = mpSource ? mpSource->getPosition() : math::Vector3::kZero;
        math::Quaternion orientation = mpSource ? mpSource->getOrientation() : math::Quaternion::kIdentity;
        mHistory.query(mTime + mTimeOffset, position, orientation);
        if (position != mLastPosition) {
            mPositionSignal(position);
            mLastPosition = position;
        }
        if (orientation != mLastOrientation) {
            mOrientationSignal(orientation);
            mLastOrientation = orientation;
        }
    }

    /// After a physics step: records the actor's pose and velocity at the
    /// world's simulated time t (seconds).
    void onPostStep(float t) {
        if (!mpSource)
            return;
        physics::IBody* body = mpSource->getBody();
        const math::Quaternion orientation = mpSource->getOrientation();
        const math::Vector3 velocity = body ? body->getLinearVelocity() : math::Vector3::kZero;
        mHistory.add(DynamicsMoveHistory::Move(t, mpSource->getPosition(), velocity, orientation));
    }

    const DynamicsMoveHistory& getHistory() const { return mHistory; }
    float getTime() const { return mTime; }

private:
    physics::IActor* mpSource;
    DynamicsMoveHistory mHistory;
    float mTime;
    float mTimeOffset;
    PositionSignal mPositionSignal;
    OrientationSignal mOrientationSignal;
    math::Vector3 mLastPosition;
    math::Quaternion mLastOrientation;
};

} // namespace model
} // namespace ruzo
