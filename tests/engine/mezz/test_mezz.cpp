// The event layer's routing rules: which connections hear a message and in
// which order, kHandled stopping it, sources, queued against immediate
// delivery, and listeners that connect, disconnect, post or go while a
// message is delivered.
#include "engine/mezz/MessageIdManager.h"
#include "engine/mezz/MessageInstance.h"
#include "engine/mezz/MessageListener.h"
#include "engine/mezz/MessageManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ruzo;
using namespace ruzo::event;

namespace {

// A listener that writes "<name>:<id>" into a shared journal, answers a fixed
// code and may run an action on each message.
class Recorder : public MessageListener {
public:
    // The journal is held by reference, so several recorders write into one list and their calling
    // order can be compared. It must outlive them. The default code lets a message go on to the
    // next listener.
    Recorder(std::vector<std::string>& journal, std::string name, MsgResultCode code = kUnhandled)
        : mJournal(journal), mName(std::move(name)), mCode(code) {}

    // The entry is written before the action runs, so whatever a nested delivery records comes
    // after the entry of the message that caused it.
    MsgResultCode onMessage(unsigned int id, ParamHolder* params) override {
        mJournal.push_back(mName + ":" + std::to_string(id));
        lastParams = params;
        if (action) {
            action(id, params);
        }
        return mCode;
    }

    std::function<void(unsigned int, ParamHolder*)> action;
    // Kept for comparing addresses after a delivery. The holder of a queued message may be gone by
    // then, so it should not be read through this pointer.
    ParamHolder* lastParams = nullptr;

private:
    std::vector<std::string>& mJournal;
    std::string mName;
    MsgResultCode mCode;
};

// Stand-ins for two senders.
const int kSenderA = 0;
const int kSenderB = 1;
// A source is just an address used as an identity; two separate objects give two different
// sources.
const void* const A = &kSenderA;
const void* const B = &kSenderB;

// One call of connect(). A null source hears the id from every sender, a set one only from that
// sender.
struct Connect {
    int listener; // index into the fixture's listeners a, b, c
    unsigned int id;
    const void* source;
};

// One row of the table: the connections in the order they are made, the message posted, and the
// journal it must leave. The test builds all three listeners in every row, so codes needs three
// entries even when fewer listeners are connected.
struct RoutingCase {
    const char* name;
    std::vector<Connect> connections;
    std::vector<MsgResultCode> codes; // of a, b, c
    unsigned int id;
    const void* source;
    std::vector<std::string> expected;
};

class Routing : public testing::TestWithParam<RoutingCase> {};

// Runs each row twice, posted immediately and through the queue, and expects the same journal.
// Listeners, journal and manager are new for each pass, so nothing carries over.
TEST_P(Routing, DeliversToMatchingConnectionsInOrder) {
    const RoutingCase& c = GetParam();
    for (bool immediate : {true, false}) {
        std::vector<std::string> journal;
        Recorder a(journal, "a", c.codes[0]), b(journal, "b", c.codes[1]), cc(journal, "c", c.codes[2]);
        Recorder* listeners[] = {&a, &b, &cc};
        MessageManager manager;
        for (const Connect& k : c.connections) {
            manager.connect(listeners[k.listener], k.id, k.source);
        }
        manager.postMessage(c.id, nullptr, c.source, immediate);
        if (!immediate) {
            EXPECT_TRUE(journal.empty()) << "a queued message waits for executeQ";
            // The result counts messages taken from the queue, not listeners called: it is 1 even
            // in the row without connections.
            EXPECT_EQ(1u, manager.executeQ());
        }
        EXPECT_EQ(c.expected, journal) << (immediate ? "immediate" : "queued");
    }
}

// No code here is kHandled, so rows using it test only matching and order.
const std::vector<MsgResultCode> kAllGoOn = {kUnhandled, kNoticed, kUnhandled};

// Two rows mark the border between repeated and duplicate connections. Listener a connected for
// source A and again for null matches a message from A twice and hears it twice, while the same id
// and source given twice count once. The function at the end turns the row name into the test
// name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Routing,
    testing::Values(
        RoutingCase{"ConnectionOrder", {{2, 1, nullptr}, {0, 1, nullptr}, {1, 1, nullptr}}, kAllGoOn, 1, nullptr,
                    {"c:1", "a:1", "b:1"}},
        RoutingCase{"OtherIdIsNotHeard", {{0, 1, nullptr}, {1, 2, nullptr}}, kAllGoOn, 2, nullptr, {"b:2"}},
        RoutingCase{"HandledStopsLaterListeners",
                    {{0, 1, nullptr}, {1, 1, nullptr}, {2, 1, nullptr}},
                    {kUnhandled, kHandled, kUnhandled},
                    1,
                    nullptr,
                    {"a:1", "b:1"}},
        RoutingCase{"HandledFirstStopsAll",
                    {{0, 1, nullptr}, {1, 1, nullptr}},
                    {kHandled, kUnhandled, kUnhandled},
                    1,
                    A,
                    {"a:1"}},
        RoutingCase{"NullSourceConnectionHearsEverySource", {{0, 1, nullptr}}, kAllGoOn, 1, A, {"a:1"}},
        RoutingCase{"SourceConnectionHearsItsSource", {{0, 1, A}, {1, 1, B}}, kAllGoOn, 1, A, {"a:1"}},
        RoutingCase{"SourceConnectionIgnoresNullSource", {{0, 1, A}, {1, 1, nullptr}}, kAllGoOn, 1, nullptr,
                    {"b:1"}},
        RoutingCase{"SameListenerTwoConnectionsHearsTwice", {{0, 1, A}, {0, 1, nullptr}}, kAllGoOn, 1, A,
                    {"a:1", "a:1"}},
        RoutingCase{"DuplicateConnectionIgnored", {{0, 1, nullptr}, {0, 1, nullptr}}, kAllGoOn, 1, nullptr,
                    {"a:1"}},
        RoutingCase{"NoConnections", {}, kAllGoOn, 1, nullptr, {}}),
    [](const testing::TestParamInfo<RoutingCase>& info) { return std::string(info.param.name); });

TEST(MessageManager, DisconnectRemovesExactlyThatIdAndSource) {
    std::vector<std::string> journal;
    Recorder a(journal, "a"), b(journal, "b"), c(journal, "c");
    MessageManager manager;
    manager.connect(&a, 1, nullptr);
    manager.connect(&b, 1, A);
    manager.connect(&c, 2, nullptr);
    // Null is matched literally here, not as "every source": b's connection for source A stays.
    // The result is the number of connections removed.
    EXPECT_EQ(1u, manager.disconnect(1, nullptr));
    EXPECT_EQ(0u, manager.disconnect(1, B));
    // Both messages come from A. Message 1 finds only b, and c hears message 2 through its null
    // source.
    manager.postMessage(1, nullptr, A, true);
    manager.postMessage(2, nullptr, A, true);
    EXPECT_EQ((std::vector<std::string>{"b:1", "c:2"}), journal);
    EXPECT_EQ(2u, manager.getConnectionCount());
}

TEST(MessageManager, RefusesNullListener) {
    MessageManager manager;
    EXPECT_FALSE(manager.connect(nullptr, 1, nullptr));
    EXPECT_EQ(0u, manager.getConnectionCount());
}

TEST(MessageManager, QueuedMessagesCarryACopyOfTheirParameters) {
    std::vector<std::string> journal;
    Recorder a(journal, "a");
    MessageManager manager;
    manager.connect(&a, 1, nullptr);
    {
        ParamHolder params;
        // Stored as std::string on purpose: std::any_cast below needs the exact type, and a plain
        // literal would be kept as const char* and make it throw.
        params.set("key", std::string("before"));
        // The copy is made while posting, so the change to "after" on the next line does not reach
        // the queued message.
        manager.postMessage(1, &params, nullptr, false);
        params.set("key", std::string("after"));
    } // the caller's holder is gone before the queue is worked off
    std::string seen;
    a.action = [&](unsigned int, ParamHolder* p) { seen = std::any_cast<std::string>(p->get("key")); };
    manager.executeQ();
    EXPECT_EQ("before", seen);
}

TEST(MessageManager, ImmediateMessagesPassTheCallersHolder) {
    std::vector<std::string> journal;
    Recorder a(journal, "a");
    MessageManager manager;
    manager.connect(&a, 1, nullptr);
    ParamHolder params;
    manager.postMessage(1, &params, nullptr, true);
    // The same address, not a copy: what a listener sets in the holder is seen by the sender once
    // the call returns.
    EXPECT_EQ(&params, a.lastParams);
    manager.postMessage(1, nullptr, nullptr, false);
    manager.executeQ();
    // lastParams still pointed at params from the first message, so null here proves that a queued
    // message without parameters stays without them and gets no empty holder.
    EXPECT_EQ(nullptr, a.lastParams);
}

TEST(MessageManager, ExecuteQDeliversOldestFirstAndEmptiesTheQueue) {
    std::vector<std::string> journal;
    Recorder a(journal, "a");
    MessageManager manager;
    manager.connect(&a, 1, nullptr);
    manager.connect(&a, 2, nullptr);
    // Posted against the order of both the ids and the connections, so only the age in the queue
    // can explain the expected journal.
    manager.postMessage(2, nullptr, nullptr, false);
    manager.postMessage(1, nullptr, nullptr, false);
    EXPECT_EQ(2u, manager.getQueueSize());
    EXPECT_EQ(2u, manager.executeQ());
    EXPECT_EQ(0u, manager.executeQ());
    EXPECT_EQ((std::vector<std::string>{"a:2", "a:1"}), journal);
}

TEST(MessageManager, MessagesQueuedDuringExecuteQWaitForTheNextOne) {
    std::vector<std::string> journal;
    Recorder a(journal, "a");
    MessageManager manager;
    manager.connect(&a, 1, nullptr);
    // Each delivery queues another message. If executeQ also took messages added while it runs,
    // this test would never end.
    a.action = [&](unsigned int, ParamHolder*) { manager.postMessage(1, nullptr, nullptr, false); };
    manager.postMessage(1, nullptr, nullptr, false);
    EXPECT_EQ(1u, manager.executeQ());
    EXPECT_EQ(1u, journal.size());
    // The message posted by the action is left for the second executeQ, which in turn leaves one
    // more behind.
    EXPECT_EQ(1u, manager.getQueueSize());
    EXPECT_EQ(1u, manager.executeQ());
    EXPECT_EQ(2u, journal.size());
}

TEST(MessageManager, ImmediatePostFromInsideADeliveryNests) {
    std::vector<std::string> journal;
    Recorder a(journal, "a"), b(journal, "b");
    MessageManager manager;
    manager.connect(&a, 1, nullptr);
    manager.connect(&b, 1, nullptr);
    manager.connect(&b, 2, nullptr);
    a.action = [&](unsigned int id, ParamHolder*) {
        if (id == 1) {
            manager.postMessage(2, nullptr, nullptr, true);
        }
    };
    manager.postMessage(1, nullptr, nullptr, true);
    // The inner post is finished before the outer one goes on: a hears 1 and posts 2, b hears 2,
    // then b gets its turn for 1.
    EXPECT_EQ((std::vector<std::string>{"a:1", "b:2", "b:1"}), journal);
}

TEST(MessageManager, ConnectionsChangedDuringADeliveryApplyToLaterMessages) {
    std::vector<std::string> journal;
    Recorder a(journal, "a"), b(journal, "b"), late(journal, "late");
    MessageManager manager;
    manager.connect(&a, 1, nullptr);
    manager.connect(&b, 1, nullptr);
    a.action = [&](unsigned int, ParamHolder*) {
        // Removes a's connection as well as b's, since both have id 1 and a null source. The
        // listener being called may thus drop its own connection.
        manager.disconnect(1, nullptr); // b is not called for this message
        manager.connect(&late, 1, nullptr);
        a.action = nullptr;
    };
    manager.postMessage(1, nullptr, nullptr, true);
    EXPECT_EQ((std::vector<std::string>{"a:1"}), journal);
    manager.postMessage(1, nullptr, nullptr, true);
    // Only late is connected now. It was added during the first message and did not hear that one.
    EXPECT_EQ((std::vector<std::string>{"a:1", "late:1"}), journal);
}

TEST(MessageManager, ListenerDestroyedDuringADeliveryIsNotCalled) {
    std::vector<std::string> journal;
    auto a = std::make_unique<Recorder>(journal, "a");
    auto b = std::make_unique<Recorder>(journal, "b");
    MessageManager manager;
    manager.connect(a.get(), 1, nullptr);
    manager.connect(b.get(), 1, nullptr);
    // Destroys b while the manager is still delivering to the listeners of this message. The
    // delivery must notice that b is gone and not call it.
    a->action = [&](unsigned int, ParamHolder*) { b.reset(); };
    manager.postMessage(1, nullptr, nullptr, true);
    EXPECT_EQ((std::vector<std::string>{"a:1"}), journal);
    // A listener's connections end with it; only a's is left.
    EXPECT_EQ(1u, manager.getConnectionCount());
}

TEST(MessageManager, ListenersMayGoBeforeOrAfterTheManager) {
    std::vector<std::string> journal;
    {
        auto manager = std::make_unique<MessageManager>();
        {
            Recorder a(journal, "a");
            manager->connect(&a, 1, nullptr);
            manager->connect(&a, 2, A);
        }
        // Both connections went with the listener, whatever their id and source, so the post below
        // reaches nobody.
        EXPECT_EQ(0u, manager->getConnectionCount());
        manager->postMessage(1, nullptr, nullptr, true);
    }
    {
        Recorder a(journal, "a");
        {
            // The opposite order: the manager goes first. The listener must not keep a link to it,
            // as it is connected to another manager afterwards and destroyed last.
            MessageManager manager;
            manager.connect(&a, 1, nullptr);
            manager.postMessage(1, nullptr, nullptr, false); // dropped with the manager
        }
        MessageManager other;
        other.connect(&a, 1, nullptr);
        other.postMessage(1, nullptr, nullptr, true);
    }
    // The single entry comes from the last post; the queued message never arrived.
    EXPECT_EQ((std::vector<std::string>{"a:1"}), journal);
}

TEST(MessageListener, BaseImplementationIgnoresTheMessage) {
    // The base class can be used as it is. It answers kUnhandled with or without parameters, so
    // the message would go on to later listeners.
    MessageListener listener;
    ParamHolder params;
    EXPECT_EQ(kUnhandled, listener.onMessage(1, &params));
    EXPECT_EQ(kUnhandled, listener.onMessage(7, nullptr));
}

TEST(MessageIdManager, IdsAreNewAndNeverZero) {
    // The ids come from a counter shared by the whole process, so the test checks the step between
    // two calls and not a fixed first value.
    const unsigned int first = MessageIdManager::createId();
    const unsigned int second = MessageIdManager::createId();
    EXPECT_NE(0u, first);
    EXPECT_EQ(first + 1, second);
}

TEST(MessageInstance, KeepsWhatItWasMadeWithAndFreesOwnedParameters) {
    ParamHolder params;
    {
        // The last argument says who frees the parameters. With false they stay with the caller,
        // who must keep them alive as long as the instance.
        MessageInstance borrowed(3, &params, A, false);
        EXPECT_EQ(3u, borrowed.id());
        EXPECT_EQ(&params, borrowed.params());
        EXPECT_EQ(A, borrowed.source());
    }
    EXPECT_FALSE(params.has("x")); // still usable: the instance did not free it
    // Takes a new copy, because an instance that owns its parameters deletes them and params lives
    // on the stack.
    MessageInstance owning(4, new ParamHolder(params), nullptr, true); // freed with it (LeakSanitizer)
    EXPECT_TRUE(owning.ownsParams());
}

} // namespace
