/*
 * Drives fsm::machine with text states and with pointer states through one typed fixture, then
 * fsm::oomachine with state objects whose hooks write to a journal. The machine reports added
 * transitions on standard output and refusals on standard error, so the tests capture those
 * streams and compare the text along with current(). Setup keeps one order: states, then
 * transitions between them, then the current state, because a transition with an unregistered end
 * and an event without a current state are both refused. The object tests empty the journal once
 * the start state is set, so what it holds afterwards comes from the call being tested.
 */
#include "statemachine/fsm_oo_machine.h"
#include "support/AssertRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Formats a state with operator<<, so expected messages can contain pointer values, which are
// known only at run time.
template <typename T>
std::string text(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Three states of each kind: texts, and pointers to objects.
template <typename State>
struct Sample;

// The null state of a text machine is the word "null", not an empty string. The index must be a
// single digit.
template <>
struct Sample<std::string> {
    static std::string state(int i) { return std::string("s") + char('0' + i); }
    static std::string null() { return "null"; }
};

template <>
struct Sample<int*> {
    // The array is static, so the same index gives the same address in every call, and the address
    // is the state's identity. Valid indexes are 0 to 2.
    static int* state(int i) {
        static int objects[3];
        return &objects[i];
    }
    static int* null() { return nullptr; }
};

template <typename State>
class MachineTest : public testing::Test {
protected:
    typedef fsm::machine<State, std::string> Machine;
    static State s(int i) { return Sample<State>::state(i); }

    // Two states, s0 -go-> s1, current s0.
    void build() {
        m.addState(s(0));
        m.addState(s(1));
        m.addTransition(s(0), "go", s(1));
        m.setState(s(0));
    }

    // Runs f and returns what it wrote to standard error.
    std::string errorsOf(const std::function<void()>& f) {
        // gtest allows one capture of a stream at a time, so f must not capture standard error
        // itself.
        testing::internal::CaptureStderr();
        f();
        return testing::internal::GetCapturedStderr();
    }

    Machine m;
};

// Another kind of state added here also needs its own specialization of Sample.
typedef testing::Types<std::string, int*> StateKinds;
TYPED_TEST_SUITE(MachineTest, StateKinds);

TYPED_TEST(MachineTest, NewMachineRefusesEventsInTheNullState) {
    EXPECT_EQ(this->m.current(), Sample<TypeParam>::null());
    // Registering a state does not make it current, so the event below still meets the null state.
    this->m.addState(this->s(0));
    EXPECT_EQ(this->errorsOf([&] { this->m.processEvent("go"); }),
              "error: machine<>::processEventCb():\n   invalid current state.\n\n");
    EXPECT_EQ(this->m.current(), Sample<TypeParam>::null());
}

TYPED_TEST(MachineTest, EachMisuseWritesItsTextAndChangesNothing) {
    auto& m = this->m;
    const TypeParam s0 = this->s(0), s1 = this->s(1), s2 = this->s(2);
    const std::string transition = "error: machine<>::addTransition():\n   ";
    // The rows run in order on one machine: "second transition for one event" is accepted and adds
    // s1 -go-> s0, which the duplicate row then needs. The first "identical" row uses the
    // unregistered s2 to show that equal ends are reported before missing registration.
    const struct {
        const char* what;
        std::function<void()> call;
        std::string error;
    } cases[] = {
        {"state twice", [&] { m.addState(s0); }, "error: machine<>::addState():\n   state already exists!\n\n"},
        {"identical, unregistered", [&] { m.addTransition(s2, "go", s2); },
         transition + "source and destination are identical!\n\n"},
        {"identical, registered", [&] { m.addTransition(s0, "back", s0); },
         transition + "source and destination are identical!\n\n"},
        {"unregistered source", [&] { m.addTransition(s2, "go", s0); }, transition + "unregistered source state!\n\n"},
        {"unregistered destination", [&] { m.addTransition(s1, "go", s2); },
         transition + "unregistered destination state!\n\n"},
        {"second transition for one event", [&] { m.addTransition(s1, "go", s0); }, ""},
        {"duplicate of it", [&] { m.addTransition(s1, "go", s0); },
         transition + "transition for this combination of source and event already exists!\n\n"},
        {"unregistered state", [&] { m.setState(s2); }, "error: machine<>::setState():\n   unregistered state.\n\n"},
        {"no transition", [&] { m.processEvent("stop"); },
         "error: machine<>::processEventCb():\n   transition not found! (evt=stop, src=" + text(s0) + ")\n\n"},
    };
    // The table only stores its calls, so the machine can be built after it. s2 stays unregistered
    // for the rows that need that.
    this->build();
    for (const auto& c : cases) {
        // The accepted transition prints a line; it is captured and dropped to keep the test
        // output readable.
        testing::internal::CaptureStdout();
        EXPECT_EQ(this->errorsOf(c.call), c.error) << c.what;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(m.current(), s0) << c.what;
    }
    // The refused duplicate left s1 -go-> s0 in place, as was s0 -go-> s1.
    m.processEvent("go");
    EXPECT_EQ(m.current(), s1);
    m.processEvent("go");
    EXPECT_EQ(m.current(), s0);
}

TYPED_TEST(MachineTest, AddedTransitionIsPrintedOnStandardOutput) {
    this->m.addState(this->s(0));
    this->m.addState(this->s(1));
    // Starts after both states are added, so the compared text comes from addTransition() alone.
    testing::internal::CaptureStdout();
    this->m.addTransition(this->s(0), "go", this->s(1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "machine<>::addTransition(): from=" + text(this->s(0)) + " evt=go dest=" + text(this->s(1)) + "\n");
}

TYPED_TEST(MachineTest, ProcessEventCbCallsExitWithTheOldStateThenEnterWithTheNew) {
    testing::internal::CaptureStdout();
    this->build();
    testing::internal::GetCapturedStdout();
    typedef typename TestFixture::Machine Machine;
    std::vector<std::string> calls;
    // Together the two callbacks pin the moment of the switch: in exit current() is still the old
    // state, in enter it is already the new one.
    auto enter = [&](Machine& machine, const TypeParam& s) {
        EXPECT_EQ(&machine, &this->m);
        EXPECT_EQ(machine.current(), s);
        calls.push_back("enter " + text(s));
    };
    auto exit = [&](Machine& machine, const TypeParam& s) {
        EXPECT_EQ(machine.current(), s);
        calls.push_back("exit " + text(s));
    };
    // Enter is passed before exit, although exit runs first.
    this->m.processEventCb("go", enter, exit);
    EXPECT_EQ(calls, (std::vector<std::string>{"exit " + text(this->s(0)), "enter " + text(this->s(1))}));
    EXPECT_EQ(this->m.current(), this->s(1));

    // Not found: neither callback runs.
    calls.clear();
    // build() gives s1 no transition for "go", so the same event is now refused; errorsOf() keeps
    // its message off the console.
    this->errorsOf([&] { this->m.processEventCb("go", enter, exit); });
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(this->m.current(), this->s(1));
}

// Object machine: states record their hook calls in one shared journal.
struct StateBase {
    virtual ~StateBase() {}
    virtual void onEnter() = 0;
    virtual void onExit() = 0;
};

struct JournalState : StateBase {
    JournalState(const std::string& name, std::vector<std::string>& journal) : name(name), journal(journal) {}
    void onEnter() override { journal.push_back(name + ".onEnter"); }
    void onExit() override { journal.push_back(name + ".onExit"); }
    std::string name;
    // A reference, so the journal must outlive the state.
    std::vector<std::string>& journal;
};

class OoMachineTest : public testing::Test {
protected:
    // a, b and c bind to the journal, which is declared before them and so already exists. c is
    // deliberately not added to the machine.
    OoMachineTest() : a("a", journal), b("b", journal), c("c", journal) {
        m.addState(&a);
        m.addState(&b);
        testing::internal::CaptureStdout();
        m.addTransition(&a, "go", &b);
        addLine = testing::internal::GetCapturedStdout();
    }

    // Swapping with an empty vector also clears the journal, so each check sees only the calls
    // since the previous one.
    std::vector<std::string> takeJournal() {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }

    typedef std::vector<std::string> Calls;
    std::vector<std::string> journal;
    JournalState a, b, c;
    fsm::oomachine<StateBase, std::string> m;
    std::string addLine;
};

TEST_F(OoMachineTest, HooksFollowEverySwitch) {
    // The machine holds its states as StateBase pointers, so the expected addresses are printed
    // from that type too.
    EXPECT_EQ(addLine, "machine<>::addTransition(): from=" + text(static_cast<StateBase*>(&a)) +
                           " evt=go dest=" + text(static_cast<StateBase*>(&b)) + "\n");
    EXPECT_EQ(m.current(), nullptr);
    m.setState(&a);
    // There is no state to leave at first, so only the enter hook runs.
    EXPECT_EQ(takeJournal(), (Calls{"a.onEnter"}));
    m.processEvent("go");
    EXPECT_EQ(takeJournal(), (Calls{"a.onExit", "b.onEnter"}));
    EXPECT_EQ(m.current(), &b);
    // Setting the state that is already current is not skipped: it is left and entered again.
    m.setState(&b);
    EXPECT_EQ(takeJournal(), (Calls{"b.onExit", "b.onEnter"}));
    EXPECT_EQ(m.current(), &b);
}

TEST_F(OoMachineTest, RefusedEventCallsNoHook) {
    m.setState(&a);
    takeJournal();
    testing::internal::CaptureStderr();
    m.processEvent("stop");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("transition not found! (evt=stop"), std::string::npos);
    EXPECT_TRUE(takeJournal().empty());
    EXPECT_EQ(m.current(), &a);
}

TEST_F(OoMachineTest, UnregisteredStateRunsTheHooksAndKeepsTheOldState) {
    m.setState(&a);
    takeJournal();
    testing::internal::CaptureStderr();
    // c belongs to the fixture but not to the machine. The hooks run all the same, so a call of
    // onEnter() does not prove that current() changed.
    m.setState(&c);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: machine<>::setState():\n   unregistered state.\n\n");
    EXPECT_EQ(takeJournal(), (Calls{"a.onExit", "c.onEnter"}));
    EXPECT_EQ(m.current(), &a);
}

TEST_F(OoMachineTest, NullStateFailsTheStateAssertionWithoutCallingThroughIt) {
    m.setState(&a);
    takeJournal();
    // Answers the failed assertion with "continue", so setState() runs on to its own refusal
    // instead of stopping to ask.
    ruzo::test::AssertRecorder asserts;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    m.setState(nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: machine<>::setState():\n   unregistered state.\n\n");
    EXPECT_TRUE(asserts.firedOnce("state"));
    // a is left as usual, but no enter call follows because there is no object to call it on.
    EXPECT_EQ(takeJournal(), (Calls{"a.onExit"}));
    EXPECT_EQ(m.current(), &a);
}

TEST_F(OoMachineTest, ClearedEnterHookFailsItsAssertion) {
    m.setState(&a);
    // Cleared only after setState(), which itself calls the enter hook.
    m.fnEnter_ = nullptr;
    ruzo::test::AssertRecorder asserts;
    testing::internal::CaptureStdout();
    // Once the assertion is answered with "continue", the empty std::function is called, and that
    // throws std::bad_function_call.
    EXPECT_THROW(m.processEvent("go"), std::bad_function_call);
    testing::internal::GetCapturedStdout();
    // The recorder compares the condition as source text, so rewording the assertion in the
    // machine also requires a change here.
    EXPECT_TRUE(asserts.firedOnce("!fnEnter_.empty()"));
}

} // namespace
