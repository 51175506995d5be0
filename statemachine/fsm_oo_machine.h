// Finite state machines driven by events.
//
// fsm::machine<State, Event> keeps a table of states, each with its own
// transitions from event to destination state, and a current state. It works
// for any ordered, copyable, printable State and Event: texts, or pointers to
// state objects. fsm::oomachine<StateBase, Event> is a machine over pointers
// to state objects that calls the old state's onExit() and the new state's
// onEnter() whenever it switches.
//
// Mistakes in building or driving a machine are reported as text on standard
// error ("error: machine<>::...") and leave the machine unchanged; nothing
// throws and nothing returns an error code. A new machine is in the null
// state ("null" for texts, the null pointer for pointers), which is never
// registered, so events are refused until setState() names a registered
// state.
//
//   fsm::machine<std::string, std::string> m;
//   m.addState("idle"); m.addState("busy");
//   m.addTransition("idle", "work", "busy");
//   m.setState("idle");
//   m.processEvent("work");            // m.current() == "busy"
#pragma once

#include "base/SmartAssert.h"

#include <functional>
#include <iostream>
#include <map>
#include <string>

namespace fsm {

/// The state a machine holds before setState(): a value-initialised State
/// (the null pointer for pointer states).
template <typename State>
struct null_state {
    static const State& get() {
        static const State kNull{};
        return kNull;
    }
};

/// Text states start as "null": one copy shared by every machine, made on
/// first use.
template <>
struct null_state<std::string> {
    static const std::string& get() {
        static const std::string kNull("null");
        return kNull;
    }
};

template <typename State, typename Event>
struct machine {
    /// One registered state: where each event leads from it.
    struct state_e {
        std::map<Event, State> transitions;
    };

    machine() : current_(null_state<State>::get()) {}

    /// Registers s with no transitions.
    void addState(const State& s) {
        if (states_.find(s) != states_.end()) {
            std::cerr << "error: machine<>::addState():\n   state already exists!\n\n";
            return;
        }
        states_.insert(std::make_pair(s, state_e()));
    }

    /// Records that evt leads from `from` to `to`, and prints the new
    /// transition on standard output. Both states must be registered and
    /// differ, and `from` must have no transition for evt yet.
    void addTransition(const State& from, const Event& evt, const State& to) {
        // Tested first, so it also wins for unregistered states.
        if (from == to) {
            std::cerr << "error: machine<>::addTransition():\n   source and destination are identical!\n\n";
            return;
        }
        typename StateTable::iterator src = states_.find(from);
        if (src == states_.end()) {
            std::cerr << "error: machine<>::addTransition():\n   unregistered source state!\n\n";
            return;
        }
        if (states_.find(to) == states_.end()) {
            std::cerr << "error: machine<>::addTransition():\n   unregistered destination state!\n\n";
            return;
        }
        if (src->second.transitions.find(evt) != src->second.transitions.end()) {
            std::cerr << "error: machine<>::addTransition():\n"
                         "   transition for this combination of source and event already exists!\n\n";
            return;
        }
        src->second.transitions.insert(std::make_pair(evt, to));
        std::cout << "machine<>::addTransition(): from=" << from << " evt=" << evt << " dest=" << to << "\n";
    }

    /// Makes s current when it is registered. Calls no hook.
    void setState(const State& s) {
        if (states_.find(s) == states_.end()) {
            std::cerr << "error: machine<>::setState():\n   unregistered state.\n\n";
            return;
        }
        current_ = s;
    }

    const State& current() const { return current_; }

    /// Switches on evt without callbacks.
    void processEvent(const Event& evt) {
        processEventCb(evt, [](machine&, const State&) {}, [](machine&, const State&) {});
    }

    /// Switches on evt: calls exitCb(*this, old state), makes the
    /// destination current, then calls enterCb(*this, new state). Note the
    /// order of the arguments: the enter callback comes first.
    template <typename EnterCb, typename ExitCb>
    void processEventCb(const Event& evt, EnterCb enterCb, ExitCb exitCb) {
        typename StateTable::iterator cur = states_.find(current_);
        if (cur == states_.end()) {
            std::cerr << "error: machine<>::processEventCb():\n   invalid current state.\n\n";
            return;
        }
        typename std::map<Event, State>::const_iterator tr = cur->second.transitions.find(evt);
        if (tr == cur->second.transitions.end()) {
            std::cerr << "error: machine<>::processEventCb():\n   transition not found! (evt=" << evt
                      << ", src=" << current_ << ")\n\n";
            return;
        }
        // Copied before the callbacks run: a callback may add transitions.
        const State next = tr->second;
        exitCb(*this, current_);
        current_ = next;
        enterCb(*this, current_);
    }

private:
    typedef std::map<State, state_e> StateTable;

    StateTable states_;
    State current_;
};

/// A machine over pointers to caller-owned state objects. StateBase needs
/// virtual onEnter() and onExit(); the machine calls them whenever the
/// current state changes, and from setState(). The caller creates the
/// states, registers them and destroys them after the machine.
template <typename StateBase, typename Event>
class oomachine : public machine<StateBase*, Event> {
public:
    typedef machine<StateBase*, Event> base_type;
    typedef std::function<void(base_type&, StateBase* const&)> hook_type;

    oomachine() : fnEnter_(&oomachine::enterHook), fnExit_(&oomachine::exitHook) {}

    /// Calls the current state's onExit() (when there is one) and s's
    /// onEnter(), then makes s current. When s is not registered the hooks
    /// have already run, the error is reported and the old state stays.
    /// The hooks run even when s is already current.
    void setState(StateBase* s) {
        if (this->current() != nullptr) {
            fnExit_(*this, this->current());
        }
        fnEnter_(*this, s);
        base_type::setState(s);
    }

    /// Switches on evt, calling the old state's onExit() and the new
    /// state's onEnter().
    void processEvent(const Event& evt) {
        if (!fnEnter_) {
            ::ruzo::base::makeSmartAssert("!fnEnter_.empty()").setFileContext(__FILE__, __LINE__);
        }
        base_type::processEventCb(evt, fnEnter_, fnExit_);
    }

    /// The hooks a switch calls, bound to the states' onEnter() and onExit()
    /// at construction; a caller may rebind them (an empty one throws
    /// std::bad_function_call when called).
    hook_type fnEnter_;
    hook_type fnExit_;

private:
    static void enterHook(base_type&, StateBase* const& state) {
        RUZO_ASSERT(state);
        if (state) {
            state->onEnter();
        }
    }

    static void exitHook(base_type&, StateBase* const& state) {
        RUZO_ASSERT(state);
        if (state) {
            state->onExit();
        }
    }
};

} // namespace fsm
