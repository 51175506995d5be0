// fsm_demo: drives the two state-machine templates through a short life.
//
// A text machine goes "awakening" -spawn-> "alive" -die-> "dead" and logs
// each state it reaches; an object machine over two state objects shows the
// onEnter/onExit hooks as it switches from "first" to "second". Every step is
// checked with an assertion. No keys, no media; exits with 0.
#include "base/Log.h"
#include "base/SmartAssert.h"
#include "base/ToString.h"
#include "statemachine/fsm_oo_machine.h"

#include <iostream>
#include <memory>
#include <string>

namespace {

const std::string ksAwakening = "awakening";
const std::string ksAlive = "alive";
const std::string ksDead = "dead";

class test_state_base {
public:
    virtual ~test_state_base() {}
    virtual void onEnter() {}
    virtual void onExit() {}
};

class test_state : public test_state_base {
public:
    explicit test_state(const std::string& name) : name_(name) {}
    void onEnter() override { std::cout << name_ << ".onEnter()\n"; }
    void onExit() override { std::cout << name_ << ".onExit()\n"; }

private:
    std::string name_;
};

void textMachine() {
    fsm::machine<std::string, std::string> m;
    m.addState(ksAwakening);
    m.addState(ksAlive);
    m.addState(ksDead);
    m.addTransition(ksAwakening, "spawn", ksAlive);
    m.addTransition(ksAlive, "die", ksDead);
    m.setState(ksAwakening);

    m.processEvent("spawn");
    ruzo::base::log_information(m.current(), "ruzo", RUZO_LOG_LOCATION);
    RUZO_ASSERT(m.current() == ksAlive);

    m.processEvent("die");
    ruzo::base::log_information(m.current(), "ruzo", RUZO_LOG_LOCATION);
    RUZO_ASSERT(m.current() == ksDead);
}

void objectMachine() {
    // The machine does not own its states; these outlive it.
    const std::unique_ptr<test_state_base> firstOwner(new test_state("first"));
    const std::unique_ptr<test_state_base> secondOwner(new test_state("second"));
    test_state_base* const first = firstOwner.get();
    test_state_base* const second = secondOwner.get();

    fsm::oomachine<test_state_base, std::string> machine;
    machine.addState(first);
    machine.addState(second);
    machine.setState(first);
    machine.addTransition(first, "go", second);
    RUZO_ASSERT(machine.current() == first);

    machine.processEvent("go");
    RUZO_ASSERT(machine.current() == second);
}

} // namespace

int main() {
    textMachine();
    objectMachine();
    return 0;
}
