#include "net/Timer.h"

#include "base/native/Native.h"

namespace net {

namespace {
double now() { return static_cast<double>(ruzo::native::getTime()); }
} // namespace

Timer::Timer() : startTime_(now()), elapsed_(0.0), stopped_(false) {}

void Timer::start() {
    startTime_ = now();
    elapsed_ = 0.0;
    stopped_ = false;
}

void Timer::stop() { stopped_ = true; }

void Timer::pause() { stop(); }

void Timer::resume() {
    if (stopped_) {
        // Move the start back by the frozen time so counting goes on from it.
        startTime_ = now() - elapsed_;
        stopped_ = false;
    }
}

void Timer::reset() {
    stop();
    start();
}

double Timer::getTime() const {
    if (!stopped_) {
        elapsed_ = now() - startTime_;
    }
    return elapsed_;
}

} // namespace net
