// Packet connections: what arrives, in both directions, by reliability,
// channel and size; what is refused and must leak nothing; broadcasts;
// the reliability flag as a raw ENet peer sees it; malformed arrivals.
#include "PacketTestSupport.h"

#include <gmock/gmock.h>

namespace {

using namespace nettest;

const std::uint16_t kPort = 41200;

// Counts ENet's live allocations (packets, their data, commands, hosts),
// so that a refused send can be shown to leave nothing behind.
long liveEnetBlocks = 0;
void* countingMalloc(size_t size) {
    void* block = std::malloc(size);
    if (block) {
        ++liveEnetBlocks;
    }
    return block;
}
void countingFree(void* block) {
    if (block) {
        --liveEnetBlocks;
    }
    std::free(block);
}

class DeliveryTest : public PacketTest {
protected:
    void SetUp() override {
        ENetCallbacks callbacks = {countingMalloc, countingFree, nullptr};
        ASSERT_EQ(enet_initialize_with_callbacks(ENET_VERSION, &callbacks), 0);
        PacketTest::SetUp();
    }
    /// A server on port with `clients` clients whose handshakes are done.
    void connectAll(std::uint16_t port, int clients) {
        server_ = &newServer();
        server_->addPacketReceivedCallback(recordInto(atServer_));
        server_->start(net::Address(port), 8);
        for (int i = 0; i < clients; ++i) {
            Client& client = newClient();
            atClients_.emplace_back(new std::vector<Arrival>());
            client.addPacketReceivedCallback(recordInto(*atClients_.back()));
            client.connect(net::Address(port), true, 0);
            clients_.push_back(&client);
        }
        ASSERT_TRUE(pumpUntil([&] { return server_->getNumConnectedClients() == static_cast<unsigned>(clients); }));
        for (Client* client : clients_) {
            ASSERT_TRUE(pumpUntil([&] { return !client->isConnecting(); }));
        }
    }

    Server* server_ = nullptr;
    std::vector<Client*> clients_;
    std::vector<Arrival> atServer_;
    std::vector<std::unique_ptr<std::vector<Arrival>>> atClients_;
};

std::vector<std::uint8_t> pattern(std::size_t size, unsigned seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 31u + seed * 7u + (i >> 8));
    }
    return bytes;
}

// Every packet arrives whole, on its channel, with the right peer id;
// reliable ones exactly once. All cases go at once, in both directions, so
// that the large ones share the time ENet needs for them. ENet sends an
// unreliable packet larger than one datagram as reliable fragments; a
// single-datagram unreliable one may be dropped by ENet's throttle, so it
// is sent again until a copy arrives.
TEST_F(DeliveryTest, PacketsOfEverySizeArriveWholeOnTheirChannel) {
    connectAll(kPort, 1);
    Client& client = *clients_[0];
    std::vector<Arrival>& atClient = *atClients_[0];
    struct Case {
        bool toServer;
        net::Reliability reliability;
        std::uint8_t channel;
        std::uint32_t size;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    for (net::Reliability reliability : {net::R_RELIABLE, net::R_UNRELIABLE}) {
        for (bool toServer : {true, false}) {
            for (std::uint8_t channel : {0, 1}) {
                for (std::uint32_t size : {1u, 1400u, 1401u, 64u * 1024u, 1024u * 1024u}) {
                    // The first bytes tell the cases apart, also for size 1.
                    std::vector<std::uint8_t> bytes = pattern(size, static_cast<unsigned>(cases.size()));
                    bytes[0] = static_cast<std::uint8_t>(cases.size());
                    cases.push_back({toServer, reliability, channel, size, bytes});
                }
            }
        }
    }
    auto sendCase = [&](const Case& c) {
        const net::SendOptions options = net::SendOptions().channel(c.channel).reliability(c.reliability);
        if (c.toServer) {
            client.send(c.bytes.data(), c.size, options);
        } else {
            server_->send(0, c.bytes.data(), c.size, options);
        }
    };
    auto copies = [&](const Case& c) {
        std::size_t count = 0;
        for (const Arrival& arrival : c.toServer ? atServer_ : atClient) {
            if (arrival.bytes == c.bytes && arrival.peer == 0u && arrival.channel == c.channel) {
                ++count;
            }
        }
        return count;
    };
    auto droppable = [](const Case& c) { return c.reliability != net::R_RELIABLE && c.size <= 1400; };
    for (const Case& c : cases) {
        sendCase(c);
    }
    // Everything that travels reliably arrives without help.
    EXPECT_TRUE(pumpUntil(
        [&] {
            for (const Case& c : cases) {
                if (!droppable(c) && copies(c) == 0) {
                    return false;
                }
            }
            return true;
        },
        150.0));
    for (int round = 0; round < 20; ++round) {
        bool missing = false;
        for (const Case& c : cases) {
            if (droppable(c) && copies(c) == 0) {
                sendCase(c);
                missing = true;
            }
        }
        if (!missing) {
            break;
        }
        pumpFor(0.3);
    }
    pumpFor(0.1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.toServer ? "to server" : "to client") << ", reliability "
                                        << c.reliability << ", channel " << int(c.channel) << ", size " << c.size);
        if (droppable(c)) {
            EXPECT_GE(copies(c), 1u);
        } else {
            EXPECT_EQ(copies(c), 1u);
        }
    }
    // Nothing arrived that was not sent.
    std::size_t matched = 0;
    for (const Case& c : cases) {
        matched += copies(c);
    }
    EXPECT_EQ(matched, atServer_.size() + atClient.size());
    EXPECT_TRUE(reports_.empty());
}

// Channel 2 was never opened: ENet refuses the packet, nothing arrives and
// nothing stays allocated, whether sent by the client, to one client or to
// all of them.
TEST_F(DeliveryTest, AClosedChannelDeliversNothingAndLeaksNothing) {
    connectAll(kPort + 1, 2);
    const std::vector<std::uint8_t> bytes = pattern(3000, 1);  // fragmented, too
    const net::SendOptions channel2 = net::SendOptions().channel(2);
    const std::function<void()> sends[] = {
        [&] { clients_[0]->send(bytes.data(), 100, channel2); },
        [&] { clients_[0]->send(bytes.data(), 3000, channel2); },
        [&] { server_->send(1, bytes.data(), 100, channel2); },
        [&] { server_->send(bytes.data(), 3000, channel2); },  // broadcast
    };
    for (const auto& send : sends) {
        const long before = liveEnetBlocks;
        send();
        EXPECT_EQ(liveEnetBlocks, before);
    }
    // A packet on an open channel still goes through, and is the only one.
    clients_[0]->send(bytes.data(), 10, net::SendOptions().channel(1));
    ASSERT_TRUE(pumpUntil([&] { return !atServer_.empty(); }));
    pumpFor(0.3);
    EXPECT_EQ(atServer_.size(), 1u);
    EXPECT_EQ(atServer_[0].channel, 1u);
    EXPECT_TRUE(atClients_[0]->empty());
    EXPECT_TRUE(atClients_[1]->empty());
    EXPECT_TRUE(reports_.empty());
}

TEST_F(DeliveryTest, ABroadcastReachesEveryClientOnce) {
    connectAll(kPort + 2, 3);
    const char text[] = "to all";
    server_->send(text, sizeof text, net::SendOptions().channel(1));
    for (auto& arrivals : atClients_) {
        ASSERT_TRUE(pumpUntil([&] { return !arrivals->empty(); }));
    }
    pumpFor(0.3);
    for (auto& arrivals : atClients_) {
        ASSERT_EQ(arrivals->size(), 1u);
        EXPECT_EQ((*arrivals)[0].peer, 0u);
        EXPECT_EQ((*arrivals)[0].channel, 1u);
        EXPECT_EQ((*arrivals)[0].bytes.size(), sizeof text);
    }
    // The sender's id on the server side is each client's own.
    for (std::size_t i = 0; i < clients_.size(); ++i) {
        clients_[i]->send(text, sizeof text, net::SendOptions());
    }
    ASSERT_TRUE(pumpUntil([&] { return atServer_.size() == 3; }));
    std::vector<std::uint32_t> ids;
    for (const Arrival& arrival : atServer_) {
        ids.push_back(arrival.peer);
    }
    EXPECT_THAT(ids, testing::UnorderedElementsAre(0u, 1u, 2u));
}

// Sends that cannot go: an unknown client id, an empty or missing buffer,
// a client that is not connected, a server that is not running. Each is
// refused after its assertion, and nothing is allocated or sent.
TEST_F(DeliveryTest, RefusedSendsSendNothing) {
    connectAll(kPort + 3, 1);
    const char text[] = "x";
    struct Refusal {
        const char* condition;
        std::function<void()> send;
    };
    Client& idle = newClient();
    Server& dead = newServer();
    const Refusal refusals[] = {
        {"it != m_id2client.end()", [&] { server_->send(7, text, 1, net::SendOptions()); }},
        {"dataPtr", [&] { server_->send(0, nullptr, 1, net::SendOptions()); }},
        {"dataSize > 0", [&] { server_->send(0, text, 0, net::SendOptions()); }},
        {"dataPtr", [&] { clients_[0]->send(nullptr, 1, net::SendOptions()); }},
        {"dataSize > 0", [&] { clients_[0]->send(text, 0, net::SendOptions()); }},
        {"m_ready", [&] { idle.send(text, 1, net::SendOptions()); }},
        {"m_state.get() == S_RUNNING", [&] { dead.send(text, 1, net::SendOptions()); }},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.condition);
        reports_.clear();
        const long before = liveEnetBlocks;
        refusal.send();
        EXPECT_EQ(liveEnetBlocks, before);
        EXPECT_TRUE(reported(refusal.condition));
    }
    pumpFor(0.3);
    EXPECT_TRUE(atServer_.empty());
    EXPECT_TRUE(atClients_[0]->empty());
}

// A raw ENet peer on the other side sees the reliability flag as sent.
TEST_F(DeliveryTest, ReliabilityReachesTheWireAsSent) {
    RawHost raw;
    ASSERT_TRUE(raw.listen(kPort + 4));
    Client& client = newClient();
    client.connect(net::Address(kPort + 4), false, 0);
    ENetPeer* peer = nullptr;
    std::vector<std::pair<std::uint8_t, bool>> seen;  // first byte, reliable
    auto serviceRaw = [&] {
        RawEvent event = raw.service();
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            peer = event.peer;
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            seen.emplace_back(event.data[0], (event.flags & ENET_PACKET_FLAG_RELIABLE) != 0);
        }
    };
    ASSERT_TRUE(pumpUntil([&] {
        serviceRaw();
        return peer && seen.size() == 1;  // the marker
    }));
    const std::uint8_t reliable = 0xA0, unreliable = 0xB0;
    client.send(&reliable, 1, net::SendOptions().reliability(net::R_RELIABLE));
    client.send(&unreliable, 1, net::SendOptions().reliability(net::R_UNRELIABLE));
    ASSERT_TRUE(pumpUntil([&] {
        serviceRaw();
        return seen.size() == 3;
    }));
    EXPECT_EQ(seen[1], std::make_pair(reliable, true));
    EXPECT_EQ(seen[2], std::make_pair(unreliable, false));
    destroy(client);
}

// An empty first packet finishes the handshake like any other (its
// content is never read); after the handshake empty packets make no sense:
// they are dropped and counted on both sides, without an assertion, and
// the connection goes on.
TEST_F(DeliveryTest, EmptyPacketsFinishTheHandshakeAndAreDroppedAfterIt) {
    // A raw client against our server.
    Server& server = newServer();
    std::vector<Arrival> atServer;
    std::vector<std::uint32_t> connected;
    server.addPacketReceivedCallback(recordInto(atServer));
    server.addClientConnectedCallback([&](std::uint32_t id, const net::Address&) { connected.push_back(id); });
    server.start(net::Address(kPort + 5), 2);
    RawHost raw;
    ENetPeer* peer = raw.connect(kPort + 5);
    ASSERT_NE(peer, nullptr);
    bool up = false;
    ASSERT_TRUE(pumpUntil([&] {
        RawEvent event = raw.service();
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            up = true;  // the server's marker
        }
        return up;
    }));
    enet_peer_send(peer, 0, enet_packet_create(nullptr, 0, ENET_PACKET_FLAG_RELIABLE));
    ASSERT_TRUE(pumpUntil([&] {
        raw.service();
        return server.getNumConnectedClients() == 1;
    }));
    EXPECT_EQ(connected, std::vector<std::uint32_t>{0});
    EXPECT_EQ(server.droppedPackets(), 0u);
    const std::uint8_t data = 2;
    enet_peer_send(peer, 1, enet_packet_create(nullptr, 0, ENET_PACKET_FLAG_RELIABLE));
    enet_peer_send(peer, 1, enet_packet_create(&data, 1, ENET_PACKET_FLAG_RELIABLE));
    ASSERT_TRUE(pumpUntil([&] {
        raw.service();
        return !atServer.empty();
    }));
    EXPECT_EQ(server.getNumConnectedClients(), 1u);
    EXPECT_EQ(server.droppedPackets(), 1u);
    ASSERT_EQ(atServer.size(), 1u);
    EXPECT_EQ(atServer[0].bytes, std::vector<std::uint8_t>{2});

    // A raw server against our client.
    RawHost rawServer;
    ASSERT_TRUE(rawServer.listen(kPort + 6));
    Client& client = newClient();
    std::vector<Arrival> atClient;
    int started = 0;
    client.addStartedCallback([&] { ++started; });
    client.addPacketReceivedCallback(recordInto(atClient));
    client.connect(net::Address(kPort + 6), false, 0);
    ENetPeer* serverPeer = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        RawEvent event = rawServer.service();
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            serverPeer = event.peer;
        }
        return serverPeer != nullptr;
    }));
    enet_peer_send(serverPeer, 0, enet_packet_create(nullptr, 0, ENET_PACKET_FLAG_RELIABLE));
    enet_peer_send(serverPeer, 0, enet_packet_create(nullptr, 0, ENET_PACKET_FLAG_RELIABLE));
    enet_peer_send(serverPeer, 0, enet_packet_create(&data, 1, ENET_PACKET_FLAG_RELIABLE));
    ASSERT_TRUE(pumpUntil([&] {
        rawServer.service();
        return !atClient.empty();
    }));
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(client.isConnecting());
    EXPECT_EQ(client.droppedPackets(), 1u);
    ASSERT_EQ(atClient.size(), 1u);
    EXPECT_EQ(atClient[0].bytes, std::vector<std::uint8_t>{2});
    EXPECT_TRUE(reports_.empty());
    destroy(client);
}

} // namespace
