/*
 * Checks which listeners a message reaches, in what order, and when a new or removed subscription
 * takes effect. Listeners are subscribed to a processor under a (source, target) pair and write
 * labels into the fixture's journal, which the tests take and compare after each step. The
 * immediate processor dispatches within the call, while the two queue processors hold posted
 * messages until processMessages runs, and differ in when removals and messages posted by handlers
 * are handled. Further tests cover refused input, failing handlers, and the release of listeners
 * and messages together with their processor.
 */
#include "msg/message.h"
#include "msg/processors.h"
#include "msg/router.h"
#include "support/AssertRecorder.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace ruzo::msg;
typedef std::vector<std::string> Calls;

// Listeners that write their label (and the payload) into one journal.
class MsgTest : public testing::Test {
protected:
    // The listener keeps a pointer to the fixture, so it must not outlive it; the processors are
    // locals of the test bodies and are gone earlier. The raw pointer is handed to the processor,
    // which releases the listener.
    listener<int>* hear(const std::string& label) {
        return makeListener<int>([this, label](const int&) { calls.push_back(label); });
    }
    listener<int>* hearValue(const std::string& label) {
        return makeListener<int>([this, label](const int& v) { calls.push_back(label + std::to_string(v)); });
    }
    // Swapping empties the journal, so each expectation covers just the calls made since the last
    // take.
    Calls take() {
        Calls out;
        out.swap(calls);
        return out;
    }

    Calls calls;
};

// The numbers ascend with the names because the dispatch order expected below depends on
// identifier order.
const Id s1 = makeId(10), s2 = makeId(20), s3 = makeId(30);
const Id t1 = makeId(1), t2 = makeId(2), t3 = makeId(3);

TEST_F(MsgTest, DispatchOrderFollowsTheTableWalk) {
    ImmediateProcessor p;
    // Subscription order differs from identifier order on purpose.
    p.subscribe(hear("E:s1,t2"), s1, t2);
    p.subscribe(hear("F:s1,bc"), s1, kBroadcastTarget);
    p.subscribe(hear("D:s1,t1"), s1, t1);
    p.subscribe(hear("C:s1,any"), s1, kAnyTarget);
    p.subscribe(hear("H:s2,t1"), s2, t1);
    p.subscribe(hear("B:any,any"), kAnySource, kAnyTarget);
    p.subscribe(hear("A:any,t1"), kAnySource, t1);
    p.subscribe(hear("G:any,bc"), kAnySource, kBroadcastTarget);
    p.subscribe(hear("B2:any,any"), kAnySource, kAnyTarget);
    // Another payload type under the same pairs is never called for an int.
    p.subscribe(makeListener<double>([this](const double&) { calls.push_back("double"); }), s1, t1);
    p.subscribe(makeListener<double>([this](const double&) { calls.push_back("double"); }), kAnySource, kAnyTarget);

    // Listeners for any source come first, those for the message's own target before those for any
    // target; then come the ones for its source, any target before the exact one. So s1 to t1
    // gives A, B, B2, C, D, and B precedes B2 by order of subscription. A broadcast from s1 goes
    // through all the targets under s1 in identifier order (D, E, F after C), but under any source
    // it reaches just the broadcast and any-target entries, so A stays silent.
    const struct {
        Id source, target;
        Calls expected;
    } cases[] = {
        {s1, t1, {"A:any,t1", "B:any,any", "B2:any,any", "C:s1,any", "D:s1,t1"}},
        {s1, t2, {"B:any,any", "B2:any,any", "C:s1,any", "E:s1,t2"}},
        {s1, t3, {"B:any,any", "B2:any,any", "C:s1,any"}},
        {s1, kBroadcastTarget,
         {"G:any,bc", "B:any,any", "B2:any,any", "C:s1,any", "D:s1,t1", "E:s1,t2", "F:s1,bc"}},
        {s2, kBroadcastTarget, {"G:any,bc", "B:any,any", "B2:any,any", "H:s2,t1"}},
        {s2, t2, {"B:any,any", "B2:any,any"}},
        {s3, t1, {"A:any,t1", "B:any,any", "B2:any,any"}},
        {s3, kBroadcastTarget, {"G:any,bc", "B:any,any", "B2:any,any"}},
    };
    for (const auto& c : cases) {
        p.processMessage<int>(7, c.source, c.target);
        EXPECT_EQ(take(), c.expected) << "from " << c.source << " to " << c.target;
    }
}

TEST_F(MsgTest, DisconnectingTheFirstOfTwoKeepsTheSecond) {
    ImmediateProcessor p;
    ListenerConnection first = p.subscribe(hear("first"), s1, t1);
    p.subscribe(hear("second"), s1, t1);
    p.processMessage<int>(1, s1, t1);
    EXPECT_EQ(take(), (Calls{"first", "second"}));
    EXPECT_TRUE(first.connected());
    first.disconnect();
    EXPECT_FALSE(first.connected());
    // A disconnected connection forgets its listener but still names its processor.
    EXPECT_EQ(first.listener(), nullptr);
    EXPECT_EQ(first.manager(), &p);
    p.processMessage<int>(1, s1, t1);
    EXPECT_EQ(take(), (Calls{"second"}));
}

TEST_F(MsgTest, RemovalThroughCopiesTakesOnlyThatSubscription) {
    ImmediateProcessor p;
    ListenerConnection c = p.subscribe(hear("a"), s1, t1);
    // Taken before the removal, so this copy still names the listener that is about to go.
    const ListenerConnection copy = c;
    c.disconnect();
    c.disconnect();
    // The new listener may be allocated at the address of the freed one, and the stale copy must
    // still not remove it.
    ListenerConnection later = p.subscribe(hear("b"), s1, t1);
    ListenerConnection(copy).disconnect(); // the listener it names is gone
    p.processMessage<int>(1, s1, t1);
    EXPECT_EQ(take(), (Calls{"b"}));
    EXPECT_TRUE(later.connected());
}

TEST_F(MsgTest, RemovalDuringAPassWaitsForItsEnd) {
    ImmediateProcessor p;
    // Declared ahead of the subscriptions because the handler captures them by reference:
    // subscribe returns the connection only after the listener has been made.
    ListenerConnection self, other;
    // Disconnects itself and the listener after it, twice through copies.
    self = p.subscribe(makeListener<int>([&](const int&) {
                           calls.push_back("self");
                           ListenerConnection a = self, b = self;
                           a.disconnect();
                           b.disconnect();
                           ListenerConnection(other).disconnect();
                           other.disconnect();
                       }),
                       s1, t1);
    other = p.subscribe(hear("other"), s1, t1);
    p.subscribe(hear("stays"), s1, t1);
    p.processMessage<int>(1, s1, t1);
    // The listener disconnected in mid-pass is still called in that pass; freeing it at once would
    // also pull the running handler from under itself.
    EXPECT_EQ(take(), (Calls{"self", "other", "stays"}));
    p.processMessage<int>(1, s1, t1);
    EXPECT_EQ(take(), (Calls{"stays"}));
}

TEST_F(MsgTest, SingleQueueAppliesRemovalsAfterTheWholePass) {
    SingleQueueProcessor p;
    ListenerConnection c;
    // Runs for both queued messages, so the second disconnect hits a removal that is already
    // pending and has to change nothing.
    c = p.subscribe(makeListener<int>([&](const int& v) {
                        calls.push_back("once" + std::to_string(v));
                        c.disconnect();
                    }),
                    s1, t1);
    p.post<int>(1, s1, t1);
    p.post<int>(2, s1, t1);
    p.processMessages();
    EXPECT_EQ(take(), (Calls{"once1", "once2"}));
    p.post<int>(3, s1, t1);
    p.processMessages();
    EXPECT_TRUE(take().empty());
}

TEST_F(MsgTest, DoubleQueueAppliesRemovalsAfterEachMessage) {
    DoubleQueueProcessor p;
    ListenerConnection c;
    c = p.subscribe(makeListener<int>([&](const int& v) {
                        calls.push_back("once" + std::to_string(v));
                        c.disconnect();
                    }),
                    s1, t1);
    p.subscribe(hearValue("all"), s1, t1);
    p.post<int>(1, s1, t1);
    p.post<int>(2, s1, t1);
    p.processMessages();
    // The removal asked for during message 1 is applied before message 2 starts, so "once2" is
    // missing, yet the rest of message 1 still reaches the other listener.
    EXPECT_EQ(take(), (Calls{"once1", "all1", "all2"}));
}

TEST_F(MsgTest, ScopedConnectionDisconnectsAtTheEndOfItsScope) {
    ImmediateProcessor p;
    {
        ScopedListenerConnection scoped(p.subscribe(hear("scoped"), kAnySource, kAnyTarget));
        p.processMessage<int>(1, s1, t1);
        EXPECT_EQ(take(), (Calls{"scoped"}));
    }
    p.processMessage<int>(1, s1, t1);
    EXPECT_TRUE(take().empty());
}

TEST_F(MsgTest, ConnectionOutlivingItsTableDoesNothing) {
    ListenerConnection c;
    {
        ImmediateProcessor p;
        c = p.subscribe(hear("a"), s1, t1);
        // Locals are destroyed in reverse order, so this one disconnects while the processor still
        // exists.
        ScopedListenerConnection scoped(c);
        EXPECT_TRUE(c.connected());
        // The copy in scoped disconnects here; c's copy then finds it gone.
    }
    EXPECT_FALSE(c.connected());
    c.disconnect();
    {
        // Nobody disconnects this time: destroying the processor has to be enough for the
        // connection to report that it is gone, without reading the dead table.
        std::unique_ptr<ImmediateProcessor> p(new ImmediateProcessor);
        c = p->subscribe(hear("b"), s1, t1);
    }
    EXPECT_FALSE(c.connected());
    c.disconnect(); // its table is destroyed: nothing is touched
}

TEST_F(MsgTest, NullListenerIsRefused) {
    // Records the text of each failed assertion and lets the test run on, so the behaviour after a
    // refusal can be checked too.
    ruzo::test::AssertRecorder asserts;
    testing::internal::CaptureStdout();
    ImmediateProcessor p;
    ListenerConnection c = p.subscribe(nullptr, s1, t1);
    EXPECT_TRUE(asserts.firedOnce("l"));
    EXPECT_EQ(c.listener(), nullptr);
    EXPECT_EQ(c.manager(), &p);
    EXPECT_EQ(c.source(), s1);
    EXPECT_EQ(c.target(), t1);
    c.disconnect();

    Router<ImmediateProcessor> r;
    r.subscribe(static_cast<detail::listener_base*>(nullptr));
    // The cast is needed because make_pair would otherwise deduce std::nullptr_t for the first
    // member.
    r.subscribe(std::make_pair(static_cast<detail::listener_base*>(nullptr), s1));
    testing::internal::GetCapturedStdout();
    // One report comes from the processor and two from the router; the last names l.first because
    // the listener arrives there inside a pair.
    ASSERT_EQ(asserts.asked.size(), 3u);
    EXPECT_NE(asserts.asked[1].find("Condition:\tl\n"), std::string::npos);
    EXPECT_NE(asserts.asked[2].find("Condition:\tl.first\n"), std::string::npos);
}

TEST_F(MsgTest, HandlerFailuresAreReportedAndTheNextListenerCalled) {
    ImmediateProcessor p;
    p.subscribe(makeListener<int>([](const int&) { throw std::runtime_error("boom"); }), s1, t1);
    // A listener with an empty handler can be subscribed; it fails when it is called and is
    // reported like one that throws.
    p.subscribe(makeListener<int>(listener<int>::handler_type()), s1, t1);
    p.subscribe(makeListener<double>([this](const double&) { calls.push_back("double"); }), s1, t1);
    p.subscribe(hear("after"), s1, t1);

    testing::internal::CaptureStderr();
    p.processMessage<int>(1, s1, t1);
    // Two failing int listeners give two lines, and the text "boom" is not passed on. The double
    // listener is not called for an int, so it adds none.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "msg.exception: unhandled exception\nmsg.exception: unhandled exception\n");
    EXPECT_EQ(take(), (Calls{"after"}));

    // A payload that is not what its type name says fails the conversion.
    detail::message_base* msg = makeMessage<int>(1, s1, t1);
    // The type name picks the listeners, so the double one is chosen and the int ones, "after"
    // included, are passed over. The conversion of the int payload then throws, and this time the
    // exception's own text is reported.
    msg->type = detail::typeName<double>();
    testing::internal::CaptureStderr();
    p.processMessage(msg);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("msg.exception: ") + std::bad_any_cast().what() + "\n");
    EXPECT_TRUE(take().empty());
}

TEST_F(MsgTest, WildcardInAMessageIsRefusedAndFreed) {
    ruzo::test::AssertRecorder asserts;
    ImmediateProcessor p;
    // Matches every pair, so a message that slipped past the refusal would show in the journal.
    // Wildcards belong in subscriptions, not in messages.
    p.subscribe(hear("any"), kAnySource, kAnyTarget);
    testing::internal::CaptureStdout();
    p.processMessage<int>(1, kAnySource, t1);
    p.processMessage<int>(1, s1, kAnyTarget);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(asserts.asked.size(), 2u);
    EXPECT_NE(asserts.asked[0].find("Condition:\tsource != kAnySource\n"), std::string::npos);
    EXPECT_NE(asserts.asked[1].find("Condition:\ttarget != kAnyTarget\n"), std::string::npos);
    EXPECT_TRUE(take().empty());
}

TEST_F(MsgTest, ListenersSubscribedDuringADispatchHearTheNextMessage) {
    ImmediateProcessor p;
    // Makes the target and the source new at each call: 100 and 1000 first, then 101 and 1001.
    int added = 0;
    p.subscribe(makeListener<int>([&](const int& v) {
                    calls.push_back("adder" + std::to_string(v));
                    // Into the sequence being walked, and new target entries
                    // under the source being broadcast to and a new source.
                    p.subscribe(hearValue("new"), s1, t1);
                    p.subscribe(hear("t"), s1, makeId(100 + added));
                    p.subscribe(hear("s"), makeId(1000 + added), t1);
                    ++added;
                }),
                s1, t1);
    // The broadcast walks the targets under s1. "new" joins the pair being walked and has to wait,
    // "t" sits under target 100, still ahead of t1, and is heard at once, and "s" belongs to
    // another source. For message 2 the first "new" answers, while the one added during that
    // message waits again.
    p.processMessage<int>(1, s1, kBroadcastTarget);
    EXPECT_EQ(take(), (Calls{"adder1", "t"}));
    p.processMessage<int>(2, s1, t1);
    EXPECT_EQ(take(), (Calls{"adder2", "new2"}));
}

TEST_F(MsgTest, NestedImmediateProcessingIsAContractViolationThatKeepsThePass) {
    ruzo::test::AssertRecorder asserts;
    ImmediateProcessor p;
    ListenerConnection self;
    self = p.subscribe(makeListener<int>([&](const int& v) {
                           calls.push_back("outer" + std::to_string(v));
                           if (v == 1) {
                               // The removal is pending when the nested dispatch starts. Were it
                               // applied at the end of the inner pass, the listener would be freed
                               // while its handler is still running.
                               self.disconnect();
                               p.processMessage<int>(2, s2, t1);
                           }
                       }),
                       s1, t1);
    p.subscribe(hearValue("inner"), s2, t1);
    p.subscribe(hearValue("after"), s1, t1);
    testing::internal::CaptureStdout();
    p.processMessage<int>(1, s1, t1);
    testing::internal::GetCapturedStdout();
    // The assertion reports the nesting, but the inner message is delivered all the same.
    EXPECT_TRUE(asserts.firedOnce("!isProcessing()"));
    // The removal waited for the outer dispatch to end.
    EXPECT_EQ(take(), (Calls{"outer1", "inner2", "after1"}));
    EXPECT_FALSE(p.isProcessing());
    p.processMessage<int>(3, s1, t1);
    EXPECT_EQ(take(), (Calls{"after3"}));
}

TEST_F(MsgTest, SingleQueueDeliversToWhoeverIsSubscribedWhenItRuns) {
    SingleQueueProcessor p;
    p.post(makeMessage<int>(1, s1, t1));
    p.post<int>(2, s1, t1);
    // Both messages are posted before anyone listens; listeners are looked up when the queue is
    // processed, so the late one hears both.
    EXPECT_EQ(p.queued(), 2u);
    p.subscribe(hearValue("late"), s1, t1);
    p.processMessages();
    EXPECT_EQ(take(), (Calls{"late1", "late2"}));
    EXPECT_EQ(p.queued(), 0u);
    p.processMessages();
    EXPECT_TRUE(take().empty());
}

TEST_F(MsgTest, SingleQueuePostDuringItsPassIsAContractViolationReachedInThePass) {
    ruzo::test::AssertRecorder asserts;
    SingleQueueProcessor p;
    p.subscribe(makeListener<int>([&](const int& v) {
                    calls.push_back("h" + std::to_string(v));
                    // Without this condition each delivery would post another message into the
                    // pass that is running, and the pass would not end.
                    if (v == 1) {
                        p.post<int>(2, s1, t1);
                    }
                }),
                s1, t1);
    p.post<int>(1, s1, t1);
    testing::internal::CaptureStdout();
    p.processMessages();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(asserts.firedOnce("!isProcessing()"));
    EXPECT_EQ(take(), (Calls{"h1", "h2"}));
}

TEST_F(MsgTest, DoubleQueueDefersWhatHandlersPostToTheNextCall) {
    DoubleQueueProcessor p;
    std::vector<bool> processing;
    p.subscribe(makeListener<int>([&](const int& v) {
                    calls.push_back("h" + std::to_string(v));
                    processing.push_back(p.isProcessing());
                    // Messages 1 and 2 post 11 and 12, which wait for the second call; those post
                    // nothing more, so the third call finds the queue empty.
                    if (v < 3) {
                        p.post<int>(v + 10, s1, t1);
                    }
                }),
                s1, t1);
    p.post<int>(1, s1, t1);
    p.post(makeMessage<int>(2, s1, t1));
    p.processMessages();
    EXPECT_EQ(take(), (Calls{"h1", "h2"}));
    EXPECT_EQ(processing, (std::vector<bool>{true, true}));
    EXPECT_FALSE(p.isProcessing());
    p.processMessages();
    EXPECT_EQ(take(), (Calls{"h11", "h12"}));
    p.processMessages();
    EXPECT_TRUE(take().empty());
}

// Counts the live copies of a payload, to see that queued messages are
// freed with their processor.
struct Counted {
    // The counter is kept by pointer and has to outlive all the copies.
    explicit Counted(int& live) : live(&live) { ++*this->live; }
    // Declaring the copy constructor leaves the type without a move constructor, so a payload that
    // is moved along is copied and counted as well.
    Counted(const Counted& other) : live(other.live) { ++*live; }
    ~Counted() { --*live; }
    int* live;
};

TEST_F(MsgTest, ListenersSubscribedIntoAnEntryStillAheadHearTheMessageInProgress) {
    // (kAnySource, t1) is visited before (s1, t1): a listener put there from
    // the first entry's handler hears the message being dispatched.
    ImmediateProcessor p;
    p.subscribe(makeListener<int>([&](const int& v) {
                    calls.push_back("first" + std::to_string(v));
                    if (v == 1) {
                        // The condition on v adds the listener once. Unlike a listener added to
                        // the pair being walked, this one is met later in the same dispatch.
                        p.subscribe(hearValue("later"), s1, t1);
                    }
                }),
                kAnySource, t1);
    p.processMessage<int>(1, s1, t1);
    EXPECT_EQ(take(), (Calls{"first1", "later1"}));
}

// Destroying a processor releases its listeners; here one listener owns the
// scoped connection of another listener of the same (source, target) entry,
// so releasing the first disconnects the second from inside the teardown.
template <typename P>
class MsgTeardownTest : public testing::Test {};
typedef testing::Types<ImmediateProcessor, SingleQueueProcessor, DoubleQueueProcessor> Processors;
TYPED_TEST_SUITE(MsgTeardownTest, Processors);

// Sends one message through whichever interface the processor has. P is deduced as the router type
// here, so the test asks for a base class, not for the same type. With "if constexpr" the branch
// not taken is discarded, so each type needs just the calls of its own branch.
template <typename P>
void send(P& processor, int value) {
    if constexpr (std::is_base_of<ImmediateProcessor, P>::value) {
        processor.processMessage(value, s1, t1);
    } else {
        processor.post(value, s1, t1);
        processor.processMessages();
    }
}

TYPED_TEST(MsgTeardownTest, AListenerOwningAnotherOnesScopedConnectionGoesCleanly) {
    for (bool sameType : {true, false}) {
        for (bool ownerFirst : {true, false}) {
            SCOPED_TRACE(std::string(sameType ? "same payload type" : "other payload type") +
                         (ownerFirst ? ", owner subscribed first" : ", owner subscribed second"));
            // Serves as a reference count: each listener's handler holds a copy, so the count
            // tells how many listeners are alive, plus one for this variable.
            const auto alive = std::make_shared<int>(0);
            int heard = 0;
            {
                Router<TypeParam> router;
                // Subscribes the listener that the other one will own, before or after its owner,
                // with the same or another payload type.
                auto owned = [&] {
                    if (sameType) {
                        return router.subscribe(makeListener<int>([alive, &heard](const int&) { ++heard; }), s1, t1);
                    }
                    return router.subscribe(makeListener<double>([alive, &heard](const double&) { ++heard; }), s1, t1);
                };
                ListenerConnection other;
                if (!ownerFirst) {
                    other = owned();
                }
                {
                    // The owner's handler has to exist before the connection it will own when the
                    // owner is subscribed first, so it captures an empty slot that is filled
                    // afterwards. Leaving this block drops the local reference, and the handler
                    // alone keeps the scoped connection alive.
                    auto slot = std::make_shared<std::unique_ptr<ScopedListenerConnection>>();
                    router.subscribe(makeListener<int>([alive, slot, &heard](const int&) { ++heard; }), s1, t1);
                    if (ownerFirst) {
                        other = owned();
                    }
                    slot->reset(new ScopedListenerConnection(other));
                }
                send(router, 1);
                // The message carries an int, so the owned listener hears it just when it takes an
                // int as well.
                EXPECT_EQ(heard, sameType ? 2 : 1);
                // One for the local variable and one for each of the two listeners.
                EXPECT_EQ(alive.use_count(), 3);
            }
            EXPECT_EQ(alive.use_count(), 1); // both listeners released
        }
    }
}

TEST(MsgQueueLifetimeTest, MessagesLeftInTheQueuesAreFreed) {
    int live = 0;
    {
        SingleQueueProcessor single;
        single.post(Counted(live), s1, t1);
        DoubleQueueProcessor twice;
        twice.post(Counted(live), s1, t1);
        twice.processMessages(); // nobody listens: freed undelivered
        twice.post(Counted(live), s1, t1);
        twice.post(Counted(live), s1, t1);
        // One message waits in the first queue and two in the second; the one processed without a
        // listener is already freed.
        EXPECT_EQ(live, 3);
    }
    EXPECT_EQ(live, 0);
}

TEST_F(MsgTest, RouterSubscriptionsChainAndListenToTargetZero) {
    Router<ImmediateProcessor> r;
    // A subscription without identifiers listens to source zero and target zero, not to wildcards;
    // the pair form sets the source and keeps target zero. So a message from 12 to zero reaches
    // the second listener alone, and one from 11 reaches neither.
    r.subscribe(hearValue("zero")).subscribe(std::make_pair(hearValue("from12:"), makeId(12)));
    const struct {
        Id source, target;
        Calls expected;
    } cases[] = {
        {nullptr, nullptr, {"zero1"}},
        {makeId(12), nullptr, {"from12:1"}},
        {makeId(12), kBroadcastTarget, {"from12:1"}},
        {makeId(12), makeId(1), {}},
        {makeId(11), nullptr, {}},
        {nullptr, kBroadcastTarget, {"zero1"}},
    };
    for (const auto& c : cases) {
        r.processMessage<int>(1, c.source, c.target);
        EXPECT_EQ(take(), c.expected) << "from " << c.source << " to " << c.target;
    }
}

TEST(MsgIdTest, WildcardsAndBroadcastSortAfterEveryOrdinaryIdentifier) {
    // std::less gives a total order for pointers into unrelated objects, which the built-in
    // comparison does not promise.
    std::less<Id> less;
    EXPECT_EQ(kAnySource, kAnyTarget);
    // The wildcard lies above the maximum minus 2 and below the broadcast value, which is the
    // maximum, so it has to be the maximum minus 1. Identifiers up to the maximum minus 2 are left
    // for ordinary use.
    EXPECT_TRUE(less(makeId(~std::uintptr_t(0) - 2), kAnySource));
    EXPECT_TRUE(less(kAnySource, kBroadcastTarget));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(kBroadcastTarget), ~std::uintptr_t(0));
}

} // namespace
