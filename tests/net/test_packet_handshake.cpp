// Packet connections: the handshake, the interfaces' ownership and callback
// handles, callbacks that reenter their connection, and the failures of
// connect and start.
#include "PacketTestSupport.h"

#include "net/Exception.h"

#include <gmock/gmock.h>

namespace {

using namespace nettest;
using ::testing::HasSubstr;

// Runs real client and server connections over loopback inside one process and checks what each
// side reports. A typical test registers its callbacks, starts the server, connects the client,
// and then waits in pumpUntil for a condition, because most results arrive only while the
// connections are being updated. Each test that opens a connection uses its own offset from this
// port. The update registry behind net::UpdateThread::instance() is shared by all connections, so
// checks that its size is 0 hold only when every client and server of the test has unregistered.
// Failures are checked both through the exception text and through the conditions that reported()
// finds.
const std::uint16_t kPort = 41100;

class HandshakeTest : public PacketTest {};

TEST_F(HandshakeTest, BothStagesAreReportedAndTheMarkersSwallowed) {
    Server& server = newServer();
    Client& client = newClient();
    int serverStarted = 0, clientStarted = 0;
    std::vector<std::pair<std::uint32_t, std::string>> connected;
    std::vector<Arrival> atServer, atClient;
    server.addStartedCallback([&] { ++serverStarted; });
    server.addClientConnectedCallback(
        [&](std::uint32_t id, const net::Address& address) { connected.emplace_back(id, address.ip()); });
    server.addPacketReceivedCallback(recordInto(atServer));
    client.addStartedCallback([&] { ++clientStarted; });
    client.addPacketReceivedCallback(recordInto(atClient));

    // Capturing starts before start and connect so that the lines printed during those calls are
    // included, not only those printed while pumping.
    testing::internal::CaptureStdout();
    server.start(net::Address("localhost", kPort), 4);
    EXPECT_EQ(serverStarted, 1);  // inside start
    client.connect(net::Address("localhost", kPort), true, 0);
    // Stage 1: sends work at once, before the started callbacks.
    EXPECT_TRUE(client.isReady());
    EXPECT_TRUE(client.isConnecting());
    EXPECT_EQ(clientStarted, 0);
    // sizeof counts the terminating zero, so 6 bytes travel for "early". The check further down
    // builds a std::string from the received bytes and needs that zero to know where to stop.
    const char early[] = "early";
    client.send(early, sizeof early, net::SendOptions());
    // Three conditions are awaited together because they become true on different sides: the
    // client's started callback, the server's connected callback and the arrival of the early
    // packet. Waiting for one alone would leave the later checks dependent on timing.
    ASSERT_TRUE(pumpUntil([&] { return clientStarted == 1 && !connected.empty() && !atServer.empty(); }));
    const std::string out = testing::internal::GetCapturedStdout();

    const std::string port = std::to_string(kPort);
    EXPECT_THAT(out, HasSubstr("net: net_packet_client: (stage1) connected to 127.0.0.1:" + port + ".\n"));
    EXPECT_THAT(out, HasSubstr("net: net_packet_client: (stage2) connected to 127.0.0.1:" + port + ".\n"));
    EXPECT_THAT(out, HasSubstr("net: net_packet_server: new client attempts to connect.\n"));
    // The pattern stops after the colon because the test does not know the client's own port. The
    // line checked before it ends in a full stop instead, so the two patterns cannot match the
    // same line.
    EXPECT_THAT(out, HasSubstr("net: net_packet_server: new client attempts to connect: '127.0.0.1:"));
    EXPECT_THAT(out, HasSubstr("net: net_packet_server: client finished connecting: '127.0.0.1:"));
    // If "(stage1)" were absent, find would give npos, the largest value, and this would fail. An
    // absent "(stage2)" would pass here, so the separate check for that line is needed as well.
    EXPECT_LT(out.find("(stage1)"), out.find("(stage2)"));
    EXPECT_FALSE(client.isConnecting());
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected[0].first, 0u);
    EXPECT_EQ(connected[0].second, "127.0.0.1");
    EXPECT_EQ(server.getNumConnectedClients(), 1u);
    // The early packet came after the marker, so it is the first delivered.
    ASSERT_EQ(atServer.size(), 1u);
    EXPECT_EQ(atServer[0].peer, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(atServer[0].bytes.data())), "early");
    EXPECT_TRUE(atClient.empty());  // the server's marker was swallowed

    const char hello[] = "hello";
    server.send(0, hello, sizeof hello, net::SendOptions());
    ASSERT_TRUE(pumpUntil([&] { return !atClient.empty(); }));
    EXPECT_EQ(atClient[0].peer, 0u);
    EXPECT_EQ(atClient[0].bytes.size(), sizeof hello);
    // Keeps pumping after everything expected has arrived, so that a started or connected callback
    // fired a second time would show in the counts below.
    pumpFor(0.2);
    EXPECT_EQ(clientStarted, 1);
    EXPECT_EQ(serverStarted, 1);
    EXPECT_EQ(connected.size(), 1u);
    EXPECT_TRUE(reports_.empty());
    closeAll();
}

// Against a raw ENet server: the first packet after stage 1 completes the
// handshake whatever it holds and on whatever channel; the second is
// delivered with peer id 0. The raw server also sees the client's marker:
// one byte, reliable, channel 0.
TEST_F(HandshakeTest, TheFirstPacketIsSwallowedWhateverItHolds) {
    RawHost raw;
    ASSERT_TRUE(raw.listen(kPort + 1));
    Client& client = newClient();
    int started = 0;
    std::vector<Arrival> arrivals;
    client.addStartedCallback([&] { ++started; });
    client.addPacketReceivedCallback(recordInto(arrivals));
    client.connect(net::Address("127.0.0.1", kPort + 1), false, 0);

    ENetPeer* peer = nullptr;
    std::vector<std::uint8_t> marker;
    enet_uint32 markerFlags = 0;
    // Starts at a value other than the expected 0, so the later check passes only if a received
    // packet really set it. The flags start at 0 for the same reason, since the check wants the
    // reliable bit set.
    std::uint8_t markerChannel = 99;
    // The predicate also services the raw host, taking one event per call, so both ends advance
    // while waiting. The connect event supplies the peer needed for replying, and the wait ends
    // only once the marker has been received too.
    ASSERT_TRUE(pumpUntil([&] {
        RawEvent event = raw.service();
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            peer = event.peer;
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            marker = event.data;
            markerFlags = event.flags;
            markerChannel = event.channel;
        }
        return peer && !marker.empty();
    }));
    EXPECT_EQ(marker.size(), 1u);
    EXPECT_TRUE(markerFlags & ENET_PACKET_FLAG_RELIABLE);
    EXPECT_EQ(markerChannel, 0u);

    const char first[] = "not a marker at all";
    const char second[] = "payload";
    // Both packets are reliable and use the same channel, because ENet keeps order only within a
    // channel. On different channels the second could overtake the first and be the one swallowed.
    // enet_peer_send only queues them, so the wait below has to go on servicing the raw host.
    enet_peer_send(peer, 1, enet_packet_create(first, sizeof first, ENET_PACKET_FLAG_RELIABLE));
    enet_peer_send(peer, 1, enet_packet_create(second, sizeof second, ENET_PACKET_FLAG_RELIABLE));
    ASSERT_TRUE(pumpUntil([&] {
        raw.service();
        return !arrivals.empty();
    }));
    EXPECT_EQ(started, 1);
    // The wait ends at the first arrival, yet this still proves the swallowing: order is fixed, so
    // a delivered first packet would have been arrivals[0] and the text check below would fail.
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].peer, 0u);
    EXPECT_EQ(arrivals[0].channel, 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(arrivals[0].bytes.data())), "payload");
    // The raw host is a local of this test, so the client is destroyed here, while its peer still
    // exists.
    destroy(client);
}

TEST_F(HandshakeTest, ASecondConnectAfterStageOneDoesNothing) {
    Server& server = newServer();
    Client& client = newClient();
    server.start(net::Address(kPort + 2), 4);
    client.connect(net::Address(kPort + 2), true, 0);
    ASSERT_TRUE(client.isReady());
    // The id and the registry size are both saved because they catch different errors: a changed
    // id means the registration was replaced, a larger size means a second one was added beside
    // it.
    const std::uint32_t id = client.updateId();
    const std::size_t registered = net::UpdateThread::instance()->size();
    client.connect(net::Address(kPort + 2), true, 0);
    EXPECT_TRUE(reported("!m_ready"));
    EXPECT_EQ(client.updateId(), id);
    EXPECT_EQ(net::UpdateThread::instance()->size(), registered);
    // The refused call must not disturb the handshake already under way, which still has to
    // complete.
    ASSERT_TRUE(pumpUntil([&] { return server.getNumConnectedClients() == 1; }));
}

// Deleting through either base runs the whole destructor: the client
// disconnects (the server hears it) and unregisters its update function.
TEST_F(HandshakeTest, DeletingThroughEitherBaseDestroysTheWholeConnection) {
    Server& server = newServer();
    std::vector<std::uint32_t> gone;
    server.addClientDisconnectedCallback([&](std::uint32_t id) { gone.push_back(id); });
    server.start(net::Address(kPort + 3), 4);
    // The first pass deletes through the sender base, the second through the receiver base. Both
    // bases need a virtual destructor for this to be defined behaviour.
    for (int viaReceiver = 0; viaReceiver < 2; ++viaReceiver) {
        net::IClientPacketConnection* client = net::createClientPacketConnection();
        client->connect(net::Address(kPort + 3), true, 0);
        ASSERT_TRUE(pumpUntil([&] { return server.getNumConnectedClients() == 1; }));
        // Read while the client is connected, so the count includes its update function. The check
        // straight after the delete, with no pumping between, requires the destructor itself to
        // unregister it.
        const std::size_t registered = net::UpdateThread::instance()->size();
        if (viaReceiver) {
            delete static_cast<net::IPacketReceiver*>(client);
        } else {
            delete static_cast<net::IPacketSender*>(client);
        }
        EXPECT_EQ(net::UpdateThread::instance()->size(), registered - 1);
        ASSERT_TRUE(pumpUntil([&] { return gone.size() == static_cast<std::size_t>(viaReceiver + 1); }));
        // Ids are not reused here: the first client is 0, and the second is 1 although 0 has
        // already left. That is why the loop counter doubles as the expected id.
        EXPECT_EQ(gone.back(), static_cast<std::uint32_t>(viaReceiver));
        EXPECT_EQ(server.getNumConnectedClients(), 0u);
    }
    closeAll();
}

// Handles: copies remove the same registration; a dropped handle keeps its
// callback registered.
TEST_F(HandshakeTest, CallbackHandlesRemoveOnlyOnDisconnect) {
    Server& server = newServer();
    Client& client = newClient();
    server.start(net::Address(kPort + 4), 4);
    int kept = 0, removed = 0;
    {
        // The inner block ends the handle's life before any packet is sent, so a handle that
        // disconnected in its destructor would leave kept at 0 and the wait below would fail.
        net::CallbackConnection dropped = server.addPacketReceivedCallback(
            [&](std::uint32_t, const void*, std::uint32_t, std::uint8_t) { ++kept; });
    }
    net::CallbackConnection handle =
        server.addPacketReceivedCallback([&](std::uint32_t, const void*, std::uint32_t, std::uint8_t) { ++removed; });
    net::CallbackConnection copy = handle;
    client.connect(net::Address(kPort + 4), true, 0);
    ASSERT_TRUE(pumpUntil([&] { return server.getNumConnectedClients() == 1; }));
    const char byte = 1;
    client.send(&byte, 1, net::SendOptions());
    ASSERT_TRUE(pumpUntil([&] { return kept == 1; }));
    // Both callbacks belong to the same firing, so once the wait has seen kept at 1, this one has
    // run as well.
    EXPECT_EQ(removed, 1);
    copy.disconnect();
    handle.disconnect();  // the same id again: ignored
    client.send(&byte, 1, net::SendOptions());
    // kept reaching 2 shows that the second packet was delivered, which gives meaning to removed
    // staying at 1.
    ASSERT_TRUE(pumpUntil([&] { return kept == 2; }));
    EXPECT_EQ(removed, 1);
}

// Callbacks that remove themselves, register others, disconnect or stop
// their own connection: the firing goes on safely (ASan watches).
TEST_F(HandshakeTest, CallbacksMayChangeTheirConnection) {
    Server& server = newServer();
    Client& client = newClient();
    server.start(net::Address(kPort + 5), 4);
    std::vector<std::string> calls;
    // Declared before the registration so that the lambda can capture it by reference. It is
    // assigned before the client connects, so it is valid by the time a packet fires the callback.
    net::CallbackConnection self;
    self = server.addPacketReceivedCallback([&](std::uint32_t, const void*, std::uint32_t, std::uint8_t) {
        calls.push_back("self");
        // The lambda goes on using its captures after removing its own registration, so the
        // connection must keep the callable alive until the call returns.
        self.disconnect();
        server.addPacketReceivedCallback(
            [&](std::uint32_t, const void*, std::uint32_t, std::uint8_t) { calls.push_back("new"); });
    });
    server.addPacketReceivedCallback(
        [&](std::uint32_t, const void*, std::uint32_t, std::uint8_t) { calls.push_back("second"); });
    client.connect(net::Address(kPort + 5), true, 0);
    ASSERT_TRUE(pumpUntil([&] { return server.getNumConnectedClients() == 1; }));
    const char byte = 1;
    client.send(&byte, 1, net::SendOptions());
    // The first packet gives "self" and "second", the second packet gives "second" and "new".
    // Waiting for 2 and then 4 entries keeps the two firings apart, so the order can be compared
    // exactly.
    ASSERT_TRUE(pumpUntil([&] { return calls.size() >= 2; }));
    client.send(&byte, 1, net::SendOptions());
    ASSERT_TRUE(pumpUntil([&] { return calls.size() >= 4; }));
    // The new callback waits for the next packet; the removed one is gone.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "second", "second", "new"}));

    // The client disconnects itself from its packet callback; a second
    // callback after it is not called for that packet.
    int after = 0;
    client.addPacketReceivedCallback([&](std::uint32_t, const void*, std::uint32_t, std::uint8_t) {
        client.disconnect();
    });
    client.addPacketReceivedCallback([&](std::uint32_t, const void*, std::uint32_t, std::uint8_t) { ++after; });
    std::vector<std::uint32_t> gone;
    // Registered before the packet that makes the client disconnect, so the server's stop follows
    // from that packet: the client leaves, the server hears it and stops itself.
    server.addClientDisconnectedCallback([&](std::uint32_t id) {
        gone.push_back(id);
        server.stop();  // stops from inside its own update function
    });
    server.send(0, &byte, 1, net::SendOptions());
    ASSERT_TRUE(pumpUntil([&] { return !client.isReady(); }));
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(client.hasHost());
    EXPECT_EQ(client.updateId(), 0u);
    ASSERT_TRUE(pumpUntil([&] { return server.state() == Server::S_DEAD; }));
    // Exactly one entry: stopping from inside the callback must not report the same client again.
    EXPECT_EQ(gone, (std::vector<std::uint32_t>{0}));
    EXPECT_FALSE(server.hasHost());
    EXPECT_EQ(server.updateId(), 0u);
    EXPECT_EQ(net::UpdateThread::instance()->size(), 0u);
}

// A started callback that stops the server inside start: no update
// function is left registered.
TEST_F(HandshakeTest, AStartedCallbackMayStopTheServer) {
    Server& server = newServer();
    server.addStartedCallback([&] { server.stop(); });
    // start still has code to return through after the callback has stopped the server, and it
    // must neither throw nor bring the server back to life.
    server.start(net::Address(kPort + 6), 4);
    EXPECT_EQ(server.state(), Server::S_DEAD);
    EXPECT_EQ(server.updateId(), 0u);
    EXPECT_FALSE(server.hasHost());
    EXPECT_EQ(net::UpdateThread::instance()->size(), 0u);
}

// Turns the outcome into text so that one matcher covers both cases: if nothing is thrown, the
// fixed string fails the match and shows up in the message. Only net::Exception is caught; other
// exceptions reach the test framework and fail the test.
std::string thrown(const std::function<void()>& action) {
    try {
        action();
    } catch (const net::Exception& e) {
        return e.what();
    }
    return "nothing thrown";
}

TEST_F(HandshakeTest, ConnectFailuresReportAndLeaveNothingBehind) {
    Client& client = newClient();
    // The capture encloses a single connect, so the output can be compared whole and an extra line
    // would fail too.
    testing::internal::CaptureStderr();
    EXPECT_THAT(thrown([&] { client.connect(net::Address("", kPort), true, 0); }),
                HasSubstr("net exception: 'Need a valid IP!'\n"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "net_error: client: Need a valid IP! rIP=\n");
    EXPECT_TRUE(reported("!ip.empty()"));
    EXPECT_FALSE(client.hasHost());
    EXPECT_FALSE(client.isConnecting());
    EXPECT_EQ(net::UpdateThread::instance()->size(), 0u);

    if (inPrivateNetns()) {  // name resolution must not leave the machine
        testing::internal::CaptureStderr();
        // The .invalid domain is reserved and never resolves, so this fails at the address lookup.
        // The same client object is used again after the first failed connect.
        EXPECT_THAT(thrown([&] { client.connect(net::Address("no-such-host.invalid", kPort), true, 0); }),
                    HasSubstr("net exception: 'Could not set address!'\n"));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "net_error: Could not set address!\n");
        EXPECT_TRUE(reported("ret == 0"));
        EXPECT_FALSE(client.hasHost());
        EXPECT_EQ(net::UpdateThread::instance()->size(), 0u);
    }
}

TEST_F(HandshakeTest, StartFailures) {
    Server& server = newServer();
    // The refused start leaves the server dead, which is what lets the same object start properly
    // below.
    EXPECT_THAT(thrown([&] { server.start(net::Address(kPort + 7), 0); }),
                HasSubstr("net exception: 'Maximum number of clients must be larger than 0.'\n"));
    EXPECT_EQ(server.state(), Server::S_DEAD);

    // An empty ip listens on every interface; a client reaches it on 127.0.0.1.
    server.start(net::Address("", kPort + 7), 2);
    // The refusal must not harm the running server: its state is checked, and then a client
    // connects to it to show that it still serves.
    EXPECT_THAT(thrown([&] { server.start(net::Address(kPort + 7), 2); }),
                HasSubstr("net exception: 'Object is not dead. Cannot start!'\n"));
    EXPECT_TRUE(reported("m_state.get() == S_DEAD"));
    EXPECT_EQ(server.state(), Server::S_RUNNING);
    Client& client = newClient();
    client.connect(net::Address("127.0.0.1", kPort + 7), true, 0);
    ASSERT_TRUE(pumpUntil([&] { return server.getNumConnectedClients() == 1; }));

    // The port is taken by the running server.
    Server& second = newServer();
    EXPECT_THAT(thrown([&] { second.start(net::Address(kPort + 7), 2); }),
                HasSubstr("net exception: 'Could not create server!'\n"));
    EXPECT_EQ(second.state(), Server::S_DEAD);
    EXPECT_EQ(second.updateId(), 0u);
    if (inPrivateNetns()) {
        // The port is a fresh one, so only the host name can be at fault. Reaching this message
        // also shows that the failed start above left the object startable; otherwise the "not
        // dead" exception would come first.
        EXPECT_THAT(thrown([&] { second.start(net::Address("no-such-host.invalid", kPort + 8), 2); }),
                    HasSubstr("net exception: 'Could not set server IP!'\n"));
        EXPECT_EQ(second.state(), Server::S_DEAD);
        EXPECT_FALSE(second.hasHost());
    }
}

} // namespace
