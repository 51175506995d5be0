// Packet connections: disconnections from either side, the server's stop,
// and the two time-outs (the server's 5-second handshake limit, the
// client's time-out callbacks every 2 seconds).
#include "PacketTestSupport.h"

#include "net/Exception.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <unistd.h>

namespace {

using namespace nettest;
using ::testing::HasSubstr;

const std::uint16_t kPort = 41400;

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

class DisconnectTest : public PacketTest {
protected:
    Server& runningServer(std::uint16_t port) {
        Server& server = newServer();
        server.addClientDisconnectedCallback([this](std::uint32_t id) { gone_.push_back(id); });
        server.start(net::Address(port), 8);
        return server;
    }
    Client& connectedClient(Server& server, std::uint16_t port) {
        Client& client = newClient();
        const unsigned before = server.getNumConnectedClients();
        client.connect(net::Address(port), true, 0);
        EXPECT_TRUE(pumpUntil([&] { return server.getNumConnectedClients() == before + 1 && !client.isConnecting(); }));
        return client;
    }
    std::vector<std::uint32_t> gone_;
};

TEST_F(DisconnectTest, AClientThatDisconnectsIsGoneOnBothSides) {
    Server& server = runningServer(kPort);
    Client& client = connectedClient(server, kPort);
    testing::internal::CaptureStdout();
    client.disconnect();  // services the host for a second: the server hears it
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, HasSubstr("net: net_packet_client: disconnected.\n"));
    EXPECT_THAT(out, HasSubstr("net: net_packet_server: client '127.0.0.1' disconnected.\n"));
    EXPECT_EQ(gone_, (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(server.numClientRecords(), 0u);
    EXPECT_FALSE(client.isReady());
    EXPECT_FALSE(client.hasHost());
    EXPECT_EQ(client.updateId(), 0u);
    // Idle again: disconnect does nothing more, and a new connect works.
    client.disconnect();
    connectedClient(server, kPort);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(DisconnectTest, TheServerDisconnectsOneClientById) {
    Server& server = runningServer(kPort + 1);
    Client& first = connectedClient(server, kPort + 1);
    Client& second = connectedClient(server, kPort + 1);
    testing::internal::CaptureStdout();
    server.disconnect(0);
    ASSERT_TRUE(pumpUntil([&] { return !gone_.empty(); }));
    pumpFor(0.2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(out, "net: net_packet_client: disconnected.\n"), 1u);
    EXPECT_EQ(gone_, (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(server.getNumConnectedClients(), 1u);
    // The dropped client stays ready until it disconnects itself; what it
    // sends meanwhile goes nowhere, with a warning and no question asked.
    EXPECT_TRUE(first.isReady());
    testing::internal::CaptureStdout();
    first.send("x", 1, net::SendOptions());
    const std::string warning = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(reported("m_serverPeer"));
    EXPECT_THAT(warning, HasSubstr("WARNINGLEVEL ASSERTION FAILED \nExpression: m_serverPeer\n"));
    EXPECT_TRUE(second.isReady());
    // An id that has no record.
    reports_.clear();
    server.disconnect(0);
    EXPECT_TRUE(reported("itFindClient != m_id2client.end()"));
}

// A server that stops and starts again on its port: its clients go on
// running. A send while the server is away is refused with a warning even
// under the default handler, which ends the program on anything above a
// warning when nobody can answer; after disconnect and connect the client
// talks to the new server.
TEST_F(DisconnectTest, AServerRestartLeavesItsClientsRunning) {
    const std::uint16_t port = kPort + 9;
    Server* server = &runningServer(port);
    Client& client = connectedClient(*server, port);
    destroy(*server);
    ASSERT_TRUE(pumpUntil([&] { return client.serverPeer() == nullptr; }));
    EXPECT_TRUE(client.isReady());
    EXPECT_EXIT(
        {
            ruzo::native::detail::setAssertDialogHook(nullptr);
            client.send("x", 1, net::SendOptions());
            std::fflush(nullptr);
            _exit(0);
        },
        testing::ExitedWithCode(0), "");

    server = &runningServer(port);
    std::vector<Arrival> atServer;
    server->addPacketReceivedCallback(recordInto(atServer));
    client.disconnect();
    client.connect(net::Address(port), true, 0);
    ASSERT_TRUE(pumpUntil([&] { return !client.isConnecting() && server->getNumConnectedClients() == 1; }));
    client.send("y", 1, net::SendOptions());
    ASSERT_TRUE(pumpUntil([&] { return !atServer.empty(); }));
    EXPECT_EQ(atServer[0].bytes, std::vector<std::uint8_t>{'y'});
    EXPECT_TRUE(reports_.empty());
}

TEST_F(DisconnectTest, StopDisconnectsEveryClientAndReleasesTheHost) {
    Server& server = runningServer(kPort + 2);
    Client& a = connectedClient(server, kPort + 2);
    Client& b = connectedClient(server, kPort + 2);
    testing::internal::CaptureStdout();
    server.stop();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(out, "net: net_packet_client: disconnected.\n"), 2u);
    EXPECT_THAT(gone_, testing::UnorderedElementsAre(0u, 1u));
    EXPECT_EQ(server.state(), Server::S_DEAD);
    EXPECT_FALSE(server.hasHost());
    EXPECT_EQ(server.updateId(), 0u);
    EXPECT_EQ(server.numClientRecords(), 0u);
    EXPECT_TRUE(a.isReady() && b.isReady());  // until they disconnect
    // Stopping a dead server does nothing.
    server.stop();
    EXPECT_TRUE(reports_.empty());
    closeAll();
}

// A raw ENet peer that connects and then stays silent: the server reports
// the time-out once, a little over 5 seconds later, and disconnects it.
TEST_F(DisconnectTest, ASilentPeerTimesOutOnceAfterFiveSeconds) {
    Server& server = runningServer(kPort + 3);
    RawHost raw;
    ASSERT_NE(raw.connect(kPort + 3), nullptr);
    bool rawDisconnected = false;
    auto serviceRaw = [&] {
        if (raw.service().type == ENET_EVENT_TYPE_DISCONNECT) {
            rawDisconnected = true;
        }
    };
    testing::internal::CaptureStdout();
    double connectedAt = 0.0, timedOutAt = 0.0;
    ASSERT_TRUE(pumpUntil([&] {
        serviceRaw();
        if (connectedAt == 0.0 && server.numClientRecords() == 1) {
            connectedAt = seconds();
        }
        if (timedOutAt == 0.0 && server.clientState(0) == Server::CS_DISCONNECTING) {
            timedOutAt = seconds();
        }
        return rawDisconnected;
    }, 15.0));
    pumpFor(0.5);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(out, "net: net_packet_server: client connection attempt timed out.\n"), 1u);
    EXPECT_GE(timedOutAt - connectedAt, 4.9);
    EXPECT_LT(timedOutAt - connectedAt, 8.0);
    EXPECT_EQ(gone_, (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(server.getNumConnectedClients(), 0u);
}

// Without a server the time-out callbacks fire every 2 seconds.
TEST_F(DisconnectTest, TimeOutCallbacksFireEveryTwoSecondsWithoutAServer) {
    Client& client = newClient();
    std::vector<double> fired;
    client.addTimeOutCallback([&] { fired.push_back(seconds()); });
    const double start = seconds();
    client.connect(net::Address(kPort + 4), false, 0);  // nobody listens
    pumpFor(6.5);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_GE(fired[0] - start, 2.0);
    EXPECT_GE(fired[1] - fired[0], 2.0);
    EXPECT_GE(fired[2] - fired[1], 2.0);
    EXPECT_LT(fired[2] - start, 6.5);
    EXPECT_TRUE(client.isConnecting());
    // Abandoning the attempt releases its host and update function.
    client.disconnect();
    EXPECT_FALSE(client.hasHost());
    EXPECT_EQ(client.updateId(), 0u);
    EXPECT_EQ(net::UpdateThread::instance()->size(), 0u);
    closeAll();
}

// connect with waiting against a port nobody answers on gives up, reports
// it and leaves nothing behind; the time-out callbacks fired meanwhile.
TEST_F(DisconnectTest, AWaitingConnectGivesUpOnASilentServer) {
    Client& client = newClient();
    int fired = 0;
    client.addTimeOutCallback([&] { ++fired; });
    testing::internal::CaptureStderr();
    const double start = seconds();
    std::string what = "nothing thrown";
    try {
        client.connect(net::Address(kPort + 5), true, 0);
    } catch (const net::Exception& e) {
        what = e.what();
    }
    const double waited = seconds() - start;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "net_error: Could not connect to server!\n");
    EXPECT_THAT(what, HasSubstr("net exception: 'Could not connect to server!'\n"));
    EXPECT_GE(waited, Client::kConnectWaitLimit);
    EXPECT_GE(fired, 4);
    EXPECT_FALSE(client.hasHost());
    EXPECT_FALSE(client.isConnecting());
    EXPECT_EQ(client.updateId(), 0u);
    EXPECT_EQ(net::UpdateThread::instance()->size(), 0u);
    closeAll();
}

// A second connect while the first attempt is still short of stage 1
// abandons that attempt: one update function, one host, and it connects.
TEST_F(DisconnectTest, ASecondConnectReplacesAPendingAttempt) {
    Server& server = runningServer(kPort + 6);
    Client& client = newClient();
    client.connect(net::Address(kPort + 7), false, 0);  // nobody listens
    pumpFor(0.2);
    const std::size_t registered = net::UpdateThread::instance()->size();
    client.connect(net::Address(kPort + 6), true, 0);
    EXPECT_EQ(net::UpdateThread::instance()->size(), registered);
    ASSERT_TRUE(pumpUntil([&] { return server.getNumConnectedClients() == 1; }));
    EXPECT_TRUE(reports_.empty());
}

// Deleting a client that is still connecting unregisters it.
TEST_F(DisconnectTest, DeletingAConnectingClientUnregistersIt) {
    Client& client = newClient();
    client.connect(net::Address(kPort + 8), false, 0);
    EXPECT_EQ(net::UpdateThread::instance()->size(), 1u);
    destroy(client);
    EXPECT_EQ(net::UpdateThread::instance()->size(), 0u);
}

} // namespace
