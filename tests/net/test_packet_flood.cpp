// Packet connections beside peers that flood the server: one peer bursting
// thousands of small unreliable packets, or hundreds of peers connecting at
// once. A well-behaved client of ours keeps one echo in flight all along;
// it must never wait long for its echo nor be timed out, and a client that
// connects during the burst must finish its handshake soon. The floods are
// played by raw ENet hosts in this process, each drained every pass.
#include "PacketTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using namespace nettest;

const std::uint16_t kPort = 41700;
// How long each case serves after its flood began (seconds): longer than
// ENet takes to time out a peer whose packets go unacknowledged.
const double kObserveSeconds = 6.0;
// Longest an echo may take, and a handshake during the flood (seconds).
const double kLongestRoundTrip = 2.0;
const double kLongestHandshake = 4.0;

// What the well-behaved client sends and gets back: its sequence number.
struct Ping {
    std::uint32_t sequence;
    std::uint8_t filler[12];
};

/// A raw host's events, drained completely. A peer answers the first
/// packet it gets (our server's marker) with one byte, which finishes the
/// server's handshake with it.
struct RawPeers : RawHost {
    void drain() {
        ENetEvent event;
        while (enet_host_service(host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                if (event.peer->data == nullptr) {
                    const std::uint8_t answer = 1;
                    enet_peer_send(event.peer, 0, enet_packet_create(&answer, 1, ENET_PACKET_FLAG_RELIABLE));
                    event.peer->data = event.peer;  // answered once
                }
                enet_packet_destroy(event.packet);
            }
        }
    }
    /// Connects count peers of one host to 127.0.0.1:port.
    bool connectMany(std::uint16_t port, std::size_t count) {
        host = enet_host_create(nullptr, count, 2, 0, 0);
        if (!host) {
            return false;
        }
        const ENetAddress address = loopback(port);
        for (std::size_t i = 0; i < count; ++i) {
            if (!enet_host_connect(host, &address, 2, 0)) {
                return false;
            }
        }
        return true;
    }
    /// Peers whose first packet (our server's marker) arrived.
    std::size_t answeredPeers() const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < host->peerCount; ++i) {
            n += host->peers[i].data != nullptr;
        }
        return n;
    }
};

class FloodTest : public PacketTest {
protected:
    /// Our server, echoing Pings to their sender and counting the rest, and
    /// the well-behaved client with its first Ping in flight.
    void startServerAndPinger(std::uint16_t port, std::uint32_t maxClients) {
        server_ = &newServer();
        server_->addPacketReceivedCallback(
            [this](std::uint32_t peer, const void* data, std::uint32_t size, std::uint8_t channel) {
                if (size == sizeof(Ping)) {
                    server_->send(peer, data, size, net::SendOptions().channel(channel));
                } else {
                    ++floodArrivals_;
                }
            });
        server_->start(net::Address(port), maxClients);
        pinger_ = &newClient();
        bool started = false;
        pinger_->addStartedCallback([&started] { started = true; });
        pinger_->addPacketReceivedCallback([this](std::uint32_t, const void* data, std::uint32_t size, std::uint8_t) {
            Ping ping;
            if (size != sizeof ping) {
                return;
            }
            std::memcpy(&ping, data, sizeof ping);
            if (ping.sequence == sequence_) {
                longestRoundTrip_ = std::max(longestRoundTrip_, seconds() - sentAt_);
                ++echoes_;
                sendPing();
            }
        });
        pinger_->connect(net::Address(port), false, 0);
        ASSERT_TRUE(pumpUntil([&] { return started && server_->getNumConnectedClients() == 1; }));
        sendPing();
        ASSERT_TRUE(pumpUntil([&] { return echoes_ > 0; }));
        echoes_ = 0;
        longestRoundTrip_ = 0.0;
    }
    void sendPing() {
        Ping ping;
        std::memset(&ping, 0, sizeof ping);
        ping.sequence = ++sequence_;
        sentAt_ = seconds();
        pinger_->send(&ping, sizeof ping, net::SendOptions());
    }
    /// The longest wait for an echo so far, counting the one still awaited.
    double longestWait() const { return std::max(longestRoundTrip_, seconds() - sentAt_); }

    Server* server_ = nullptr;
    Client* pinger_ = nullptr;
    std::uint32_t sequence_ = 0;
    double sentAt_ = 0.0;
    double longestRoundTrip_ = 0.0;
    long echoes_ = 0;
    long floodArrivals_ = 0;
};

// One raw peer finishes its handshake, then queues a burst of 8-byte
// unreliable packets at once; a second client of ours connects right away.
class BurstTest : public FloodTest, public testing::WithParamInterface<int> {};

TEST_P(BurstTest, TheOtherClientsKeepTheirEchoesAndNewOnesConnect) {
    const int burst = GetParam();
    const std::uint16_t port = static_cast<std::uint16_t>(kPort + (burst > 1000 ? 1 : 0));
    startServerAndPinger(port, 8);
    RawPeers flooder;
    ASSERT_NE(flooder.connect(port), nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        flooder.drain();
        return server_->getNumConnectedClients() == 2;
    }));

    ENetPeer* peer = &flooder.host->peers[0];
    const std::uint8_t small[8] = {};
    for (int i = 0; i < burst; ++i) {
        enet_peer_send(peer, 1, enet_packet_create(small, sizeof small, 0));
    }
    const double begin = seconds();
    enet_host_flush(flooder.host);
    Client& late = newClient();
    double handshake = -1.0;
    late.addStartedCallback([&] { handshake = seconds() - begin; });
    late.connect(net::Address(port), false, 0);
    while (seconds() - begin < kObserveSeconds) {
        net::update();
        flooder.drain();
    }
    std::printf("burst of %d: %ld of them delivered; pinger: %ld echoes, longest wait %.3f s, %s; "
                "a client connecting meanwhile: %s%.3f s\n",
                burst, floodArrivals_, echoes_, longestWait(), pinger_->serverPeer() ? "connected" : "dropped",
                handshake < 0 ? "not done after " : "handshake done in ", handshake < 0 ? kObserveSeconds : handshake);
    EXPECT_LT(longestWait(), kLongestRoundTrip);
    EXPECT_NE(pinger_->serverPeer(), nullptr) << "the well-behaved client was timed out";
    EXPECT_GE(handshake, 0.0);
    EXPECT_LT(handshake, kLongestHandshake);
    EXPECT_EQ(server_->getNumConnectedClients(), 3u);
    closeAll();
}

INSTANTIATE_TEST_SUITE_P(Sizes, BurstTest, testing::Values(1000, 10000),
                         [](const testing::TestParamInfo<int>& info) { return "Of" + std::to_string(info.param); });

// Hundreds of peers connect at the same moment; each answers the server's
// marker, so the server finishes every handshake.
TEST_F(FloodTest, HundredsConnectingAtOnceLeaveTheEchoesFlowing) {
    const std::size_t crowd = 300;
    startServerAndPinger(kPort + 2, static_cast<std::uint32_t>(crowd + 2));
    RawPeers peers;
    ASSERT_TRUE(peers.connectMany(kPort + 2, crowd));
    const double begin = seconds();
    double allIn = -1.0;
    while (seconds() - begin < kObserveSeconds) {
        enet_host_flush(peers.host);
        net::update();
        peers.drain();
        if (allIn < 0 && server_->getNumConnectedClients() == crowd + 1) {
            allIn = seconds() - begin;
        }
    }
    std::printf("%zu peers connecting at once: %zu answered, %u connected at the server%s%.3f s; pinger: %ld "
                "echoes, longest wait %.3f s\n",
                crowd, peers.answeredPeers(), server_->getNumConnectedClients() - 1,
                allIn < 0 ? ", not all after " : ", all after ", allIn < 0 ? kObserveSeconds : allIn, echoes_,
                longestWait());
    EXPECT_LT(longestWait(), kLongestRoundTrip);
    EXPECT_NE(pinger_->serverPeer(), nullptr) << "the well-behaved client was timed out";
    EXPECT_EQ(peers.answeredPeers(), crowd);
    EXPECT_EQ(server_->getNumConnectedClients(), crowd + 1);
    closeAll();
}

} // namespace
