// Something updated once a frame with two values; model links implement it
// so that their update can be subscribed to a central controller's update
// signal (unsigned value, frame time in seconds).
#pragma once

namespace ruzo {
namespace model {

template <class A, class B>
class Updatable2 {
public:
    virtual ~Updatable2() {}
    virtual void update(A a, B b) = 0;
};

} // namespace model
} // namespace ruzo
