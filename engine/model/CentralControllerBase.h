// The base of a program's central controller in the model module: the
// signal fired after each physics step and the one fired once a frame, to
// which the model's links subscribe. Header code: each program that derives
// from it compiles its own copy.
#pragma once

#include <boost/signals2/signal.hpp>

namespace ruzo {
namespace model {

class CentralControllerBase {
public:
    /// The argument: the physics step just taken, in seconds.
    typedef boost::signals2::signal<void(float)> StepSignal;
    /// The arguments: a value the links may read (the demos pass 0) and the
    /// frame's time step in seconds.
    typedef boost::signals2::signal<void(unsigned int, float)> UpdateSignal;

    CentralControllerBase() {}
    CentralControllerBase(const CentralControllerBase&) = delete;
    CentralControllerBase& operator=(const CentralControllerBase&) = delete;
    /// Destroys the update signal, then the step signal, disconnecting
    /// their slots.
    virtual ~CentralControllerBase() {}

    /// Calls every slot of the step signal, in connection order.
    void fireStepSignal(float timeStep) { mStepSignal(timeStep); }
    /// Calls every slot of the update signal, in connection order.
    void fireUpdateSignal(unsigned int value, float timeStep) { mUpdateSignal(value, timeStep); }

    /// Connects the slot after those connected before it.
    boost::signals2::connection subscribeToUpdateSignal(const UpdateSignal::slot_type& slot) {
        return mUpdateSignal.connect(slot, boost::signals2::at_back);
    }
    boost::signals2::connection subscribeToStepSignal(const StepSignal::slot_type& slot) {
        return mStepSignal.connect(slot, boost::signals2::at_back);
    }

private:
    // In this order: the update signal goes first.
    StepSignal mStepSignal;
    UpdateSignal mUpdateSignal;
};

} // namespace model
} // namespace ruzo
