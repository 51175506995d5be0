// Packet connections with many clients: the client limit, ids, the count
// of connected clients, and admission by the allowed ip list.
#include "PacketTestSupport.h"

#include <gmock/gmock.h>

namespace {

using namespace nettest;
using ::testing::HasSubstr;

const std::uint16_t kPort = 41300;

class ClientsTest : public PacketTest {
protected:
    /// Connects one more client and waits until the server reports it.
    Client& connectOne(std::uint16_t port) {
        Client& client = newClient();
        const std::size_t before = connected_.size();
        client.connect(net::Address(port), true, 0);
        EXPECT_TRUE(pumpUntil([&] { return connected_.size() == before + 1; }));
        return client;
    }
    void watch(Server& server) {
        server.addClientConnectedCallback(
            [this](std::uint32_t id, const net::Address&) { connected_.push_back(id); });
    }
    std::vector<std::uint32_t> connected_;
};

// With room for K clients the K+1st never gets past ENet's connect; ids
// count up in connection order and go on after a stop and a new start.
TEST_F(ClientsTest, TheLimitHoldsAndIdsKeepCounting) {
    const unsigned K = 3;
    Server& server = newServer();
    watch(server);
    server.start(net::Address(kPort), K);
    for (unsigned i = 0; i < K; ++i) {
        connectOne(kPort);
    }
    EXPECT_EQ(connected_, (std::vector<std::uint32_t>{0, 1, 2}));
    Client& extra = newClient();
    extra.connect(net::Address(kPort), false, 0);
    pumpFor(2.5);
    EXPECT_FALSE(extra.isReady());
    EXPECT_TRUE(extra.isConnecting());
    EXPECT_EQ(server.getNumConnectedClients(), K);
    EXPECT_EQ(server.numClientRecords(), K);
    destroy(extra);

    server.stop();
    EXPECT_EQ(server.getNumConnectedClients(), 0u);
    server.start(net::Address(kPort), K);
    connectOne(kPort);
    EXPECT_EQ(connected_.back(), K);  // not 0 again
}

// Only finished handshakes count: a raw ENet peer that never sends has a
// record but is not connected.
TEST_F(ClientsTest, TheConnectedCountCountsFinishedHandshakesOnly) {
    Server& server = newServer();
    watch(server);
    server.start(net::Address(kPort + 1), 4);
    RawHost raw;
    ASSERT_NE(raw.connect(kPort + 1), nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        raw.service();
        return server.numClientRecords() == 1;
    }));
    EXPECT_EQ(server.clientState(0), Server::CS_CONNECTING);
    EXPECT_EQ(server.getNumConnectedClients(), 0u);
    connectOne(kPort + 1);
    EXPECT_EQ(connected_, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(server.numClientRecords(), 2u);
    EXPECT_EQ(server.getNumConnectedClients(), 1u);
    // A client the server disconnects no longer counts at once.
    server.disconnect(1);
    EXPECT_EQ(server.clientState(1), Server::CS_DISCONNECTING);
    EXPECT_EQ(server.getNumConnectedClients(), 0u);
}

// Admission compares ip texts. Only 127.0.0.1 is reachable here, so the
// lists are made to include or exclude it; nothing is sent anywhere else.
TEST_F(ClientsTest, TheAllowedListAdmitsByIpText) {
    Server& server = newServer();
    watch(server);
    std::vector<std::uint32_t> gone;
    server.addClientDisconnectedCallback([&](std::uint32_t id) { gone.push_back(id); });
    const struct {
        net::IServerPacketConnection::IpList allowed;
        bool admitted;
    } cases[] = {
        {{"10.0.0.2"}, false},
        {{"localhost"}, false},  // names never match
        {{"127.0.0.01"}, false},  // nor other spellings
        {{"10.0.0.2", "127.0.0.1"}, true},
        {{}, true},
    };
    server.start(net::Address(kPort + 2), 8);
    std::uint32_t nextId = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.allowed));
        server.setAllowedClientIps(c.allowed);
        Client& client = newClient();
        int started = 0;
        client.addStartedCallback([&] { ++started; });
        testing::internal::CaptureStdout();
        client.connect(net::Address(kPort + 2), false, 0);
        if (c.admitted) {
            EXPECT_TRUE(pumpUntil([&] { return started == 1; }));
            EXPECT_EQ(connected_.back(), nextId++);
        } else {
            pumpFor(1.0);
            EXPECT_EQ(started, 0);          // no marker came
            EXPECT_TRUE(client.isConnecting());
            EXPECT_EQ(server.numClientRecords(), 0u);
        }
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("net: net_packet_server: new client '127.0.0.1' is NOT ALLOWED to connect. "
                           "disconnecting.\n") != std::string::npos,
                  !c.admitted);
        destroy(client);
        if (c.admitted) {
            EXPECT_TRUE(pumpUntil([&] { return server.numClientRecords() == 0; }));
        }
    }
    // Refused peers took no ids.
    EXPECT_EQ(connected_, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(gone, (std::vector<std::uint32_t>{0, 1}));

    // stop empties the list: everybody may connect after a new start.
    server.setAllowedClientIps({"10.0.0.2"});
    server.stop();
    server.start(net::Address(kPort + 2), 8);
    connectOne(kPort + 2);
    EXPECT_EQ(connected_.back(), 2u);
    closeAll();
}

// A broadcast reaches a client whose handshake is not finished yet; its
// first packet still finishes the handshake afterwards.
TEST_F(ClientsTest, ABroadcastReachesClientsStillConnecting) {
    Server& server = newServer();
    watch(server);
    server.start(net::Address(kPort + 3), 4);
    RawHost raw;
    ENetPeer* peer = raw.connect(kPort + 3);
    ASSERT_NE(peer, nullptr);
    std::vector<std::string> received;
    auto serviceRaw = [&] {
        RawEvent event = raw.service();
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            received.emplace_back(event.data.begin(), event.data.end());
        }
    };
    ASSERT_TRUE(pumpUntil([&] {
        serviceRaw();
        return received.size() == 1;  // the marker
    }));
    server.send("all", 3, net::SendOptions());
    ASSERT_TRUE(pumpUntil([&] {
        serviceRaw();
        return received.size() == 2;
    }));
    EXPECT_EQ(received[1], "all");
    EXPECT_EQ(server.getNumConnectedClients(), 0u);
    enet_peer_send(peer, 0, enet_packet_create("hi", 2, ENET_PACKET_FLAG_RELIABLE));
    ASSERT_TRUE(pumpUntil([&] {
        serviceRaw();
        return server.getNumConnectedClients() == 1;
    }));
    EXPECT_EQ(connected_, (std::vector<std::uint32_t>{0}));
}

} // namespace
