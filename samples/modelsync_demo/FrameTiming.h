// The demo's frame timing: the frame clock that caps each frame's step, and
// the fixed physics steps taken from the frames' time.
#pragma once

namespace modelsync {

/// Simulated time advances at most kMaxFrame per frame; time not yet used
/// is carried into later frames, so a short stall is caught up. A machine
/// too slow to catch up would fall ever further behind real time, so a
/// backlog beyond kMaxBacklog is dropped: the simulation then runs slower
/// than real time instead of lagging more and more.
class FrameClock {
public:
    static constexpr float kMaxFrame = 0.05f;
    static constexpr float kMaxBacklog = 0.5f;

    explicit FrameClock(float now) : mLast(now) {}

    /// The time step of a frame that starts at now (seconds).
    float tick(float now) {
        float dt = now - mLast;
        if (dt > kMaxFrame)
            dt = kMaxFrame;
        if (dt < 0)
            dt = 0;
        mLast += dt;
        if (now - mLast > kMaxBacklog)
            mLast = now - kMaxBacklog;
        return dt;
    }
    /// Real time not yet simulated.
    float backlog(float now) const { return now - mLast; }

private:
    float mLast;
};

/// Collects frame time and takes fixed physics steps of kStep while more
/// than a step has been collected.
class PhysicsStepper {
public:
    static constexpr float kStep = 0.1f;

    /// Adds dt and calls step() once per step taken; returns their number.
    template <class Step>
    int advance(float dt, Step&& step) {
        mAccumulator += dt;
        int steps = 0;
        while (mAccumulator > kStep) {
            step();
            mAccumulator -= kStep;
            ++steps;
        }
        return steps;
    }
    float pending() const { return mAccumulator; }

private:
    float mAccumulator = 0;
};

} // namespace modelsync
