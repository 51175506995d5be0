// The network library's value types.
#include "net/Address.h"
#include "net/CallbackConnection.h"
#include "net/Exception.h"
#include "net/SendOptions.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>
#include <vector>

namespace {

// Without a host the address is the loopback one, and without a port it is 0. A host name is kept
// as the text given: ip() returns "example.org", not a resolved number.
TEST(AddressTest, DefaultsAndPortOnlyConstructor) {
    const net::Address none;
    EXPECT_EQ(none.ip(), "127.0.0.1");
    EXPECT_EQ(none.port(), 0);
    const net::Address port(4000);
    EXPECT_EQ(port.ip(), "127.0.0.1");
    EXPECT_EQ(port.port(), 4000);
    net::Address copy = net::Address("example.org", 80);
    // Self-assignment must leave the host text intact.
    copy = copy;
    EXPECT_EQ(copy.ip(), "example.org");
    copy.setIp("10.1.2.3");
    copy.setPort(65535);
    EXPECT_EQ(copy.ip(), "10.1.2.3");
    EXPECT_EQ(copy.port(), 65535);
}

TEST(SendOptionsTest, DefaultsAndChaining) {
    const net::SendOptions defaults;
    EXPECT_EQ(defaults.getPeerId(), 0xFFFFFFFFu);
    EXPECT_EQ(defaults.getReliability(), net::R_RELIABLE);
    EXPECT_EQ(defaults.getOrdering(), 0);
    EXPECT_EQ(defaults.getChannel(), 0);

    // Each setter returns something the next can be called on, and the finished options are copied
    // out of the temporary before it ends. Fields not named in the chain, here the peer id and the
    // ordering, keep their defaults.
    const net::SendOptions chained = net::SendOptions().channel(3).reliability(net::R_UNRELIABLE);
    EXPECT_EQ(chained.getChannel(), 3);
    // Compared with the plain number on purpose of value: R_UNRELIABLE has to stay 1.
    EXPECT_EQ(chained.getReliability(), 1);
    EXPECT_EQ(chained.getPeerId(), 0xFFFFFFFFu);
    EXPECT_EQ(chained.getOrdering(), 0);

    net::SendOptions assigned;
    assigned = net::SendOptions().peerId(7).channel(1);
    const net::SendOptions copied(assigned);
    EXPECT_EQ(copied.getPeerId(), 7u);
    EXPECT_EQ(copied.getChannel(), 1);
    EXPECT_EQ(copied.getReliability(), net::R_RELIABLE);
}

// Collects the ids passed to the remover, in call order. The remover points back to this object,
// so the log must outlive every use of it; the tests declare it before their handles.
struct RemoverLog {
    std::vector<std::uint32_t> ids;
    net::CallbackConnection::Remover remover() {
        return [this](std::uint32_t id) { ids.push_back(id); };
    }
};

// The first disconnect passes 5 to the remover and sets the handle's id to 0. The second finds 0
// and does nothing.
TEST(CallbackConnectionTest, DisconnectCallsTheRemoverOncePerHandle) {
    RemoverLog log;
    net::CallbackConnection handle(5, log.remover());
    EXPECT_TRUE(handle.connected());
    handle.disconnect();
    handle.disconnect();
    EXPECT_EQ(log.ids, (std::vector<std::uint32_t>{5}));
    EXPECT_EQ(handle.id(), 0u);
    EXPECT_FALSE(handle.connected());
}

// Id 0 stands for no registration, so the remover is not called for it. A handle without a remover
// still forgets its id: 9 becomes 0.
TEST(CallbackConnectionTest, NothingToDoWithoutIdOrRemover) {
    RemoverLog log;
    net::CallbackConnection zeroId(0, log.remover());
    zeroId.disconnect();
    net::CallbackConnection noRemover(9, nullptr);
    noRemover.disconnect();
    EXPECT_EQ(noRemover.id(), 0u);
    net::CallbackConnection empty;
    empty.disconnect();
    EXPECT_TRUE(log.ids.empty());
}

// Every copy keeps its own id, and disconnecting one does not clear the others. Three handles
// therefore give three calls with 4, while the second disconnect of copy adds none. A remover has
// to cope with an id that is already gone.
TEST(CallbackConnectionTest, CopiesReferToTheSameRegistration) {
    RemoverLog log;
    net::CallbackConnection original(4, log.remover());
    net::CallbackConnection copy(original);
    net::CallbackConnection assigned;
    assigned = original;
    assigned = assigned;
    copy.disconnect();
    original.disconnect();
    assigned.disconnect();
    copy.disconnect();
    // One call per handle, always with the same id.
    EXPECT_EQ(log.ids, (std::vector<std::uint32_t>{4, 4, 4}));
}

// The destructor does not disconnect. A registration outlasts its handle, and ending it takes an
// explicit disconnect.
TEST(CallbackConnectionTest, DroppingAHandleDoesNotRemove) {
    RemoverLog log;
    { net::CallbackConnection dropped(3, log.remover()); }
    EXPECT_TRUE(log.ids.empty());
}

// With a null file the location line is left out altogether, so the 7 appears nowhere. Copies and
// calls through std::exception must yield the same full text.
TEST(NetExceptionTest, ReportWithAndWithoutFile) {
    const net::Exception bare("boom", nullptr, 7);
    EXPECT_STREQ(bare.what(), "net exception: 'boom'\n");
    const net::Exception located("Need a valid IP!", "client.cpp", 42);
    EXPECT_STREQ(located.what(), "net exception: 'Need a valid IP!'\nlocation: client.cpp:42\n");
    net::Exception copy(bare);
    copy = located;
    EXPECT_STREQ(copy.what(), located.what());
    const std::exception& base = copy;
    EXPECT_STREQ(base.what(), located.what());
}

TEST(NetExceptionTest, MacroAttachesThisFileAndLine) {
    int line = 0;
    try {
        // Holds the line number of the macro below, so the two statements must stay on adjacent
        // lines.
        line = __LINE__ + 1;
        RUZO_NET_EXCEPT("Could not create client!");
    } catch (const net::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "net exception: 'Could not create client!'\nlocation: " +
                                             std::string(__FILE__) + ":" + std::to_string(line) + "\n");
        return;
    }
    // Reached only if the macro did not throw, since the handler returns.
    FAIL();
}

// The expected texts are what inet_pton parsed, so both directions are
// checked against the C library.
TEST(IpToStringTest, MatchesTheCLibrary) {
    for (const char* text : {"127.0.0.1", "10.0.0.255", "0.0.0.0", "255.255.255.255", "192.168.1.20", "1.2.3.4"}) {
        in_addr address;
        ASSERT_EQ(inet_pton(AF_INET, text, &address), 1);
        // s_addr is in network byte order, so the first octet in memory has to be printed first,
        // whatever the byte order of the machine.
        EXPECT_EQ(net::ipToString(address.s_addr), text);
        char back[INET_ADDRSTRLEN];
        ASSERT_NE(inet_ntop(AF_INET, &address, back, sizeof(back)), nullptr);
        EXPECT_EQ(net::ipToString(address.s_addr), back);
    }
    EXPECT_EQ(net::ipToString(0), "0.0.0.0");
}

} // namespace
