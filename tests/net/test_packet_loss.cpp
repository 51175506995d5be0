// Packet connections under packet loss: nftables drops a share of all UDP
// datagrams inside the test's private network namespace. Handshakes still
// complete, and every reliable packet arrives exactly once and in order on
// its channel, in both directions. Skipped outside the private namespace:
// the firewall of the machine itself is never touched.
//
// RUZO_NET_LOSS_PERCENT and RUZO_NET_LOSS_PACKETS (per sender and
// direction, even) set another loss rate and packet count.
#include "PacketTestSupport.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace {

using namespace nettest;

const std::uint16_t kPort = 41500;
const int kClients = 3;

std::uint32_t fromEnvironment(const char* name, std::uint32_t fallback) {
    const char* text = std::getenv(name);
    const long n = text ? std::atol(text) : 0;
    return n > 0 ? static_cast<std::uint32_t>(n) : fallback;
}
const std::uint32_t kLossPercent = fromEnvironment("RUZO_NET_LOSS_PERCENT", 10);
const std::uint32_t kPacketsPerSender = fromEnvironment("RUZO_NET_LOSS_PACKETS", 60) / 2 * 2;

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            text += buffer;
        }
        pclose(pipe);
    }
    return text;
}

class LossTest : public PacketTest {
protected:
    void SetUp() override {
        if (!inPrivateNetns() || !run("command -v nft >/dev/null 2>&1")) {
            GTEST_SKIP() << "needs the private network namespace of tests/tools/netns.sh and nft";
        }
        // Drops on the way out of every socket, so each datagram in either
        // direction is lost with the same chance.
        ASSERT_TRUE(run("nft add table inet ruzo_loss"));
        ASSERT_TRUE(run("nft 'add chain inet ruzo_loss out { type filter hook output priority 0; policy accept; }'"));
        ASSERT_TRUE(run("nft add rule inet ruzo_loss out meta l4proto udp numgen random mod 100 lt " +
                        std::to_string(kLossPercent) + " counter drop"));
        PacketTest::SetUp();
    }
    void TearDown() override {
        if (inPrivateNetns()) {
            PacketTest::TearDown();
            run("nft delete table inet ruzo_loss 2>/dev/null");
        }
    }
    /// Datagrams the rule dropped so far.
    long dropped() {
        const std::string rules = output("nft list chain inet ruzo_loss out");
        const char* at = std::strstr(rules.c_str(), "packets ");
        return at ? std::atol(at + 8) : -1;
    }
};

// A packet's first bytes: the sender's sequence number on its channel.
struct Sequenced {
    std::uint32_t sequence;
    std::uint8_t filler[60];
};

// Per (sender, channel): the sequence numbers as they arrived.
typedef std::map<std::pair<std::uint32_t, std::uint8_t>, std::vector<std::uint32_t>> Arrivals;

net::IPacketReceiver::PacketReceivedCallback sequenceInto(Arrivals& arrivals, std::uint32_t fixedPeer) {
    return [&arrivals, fixedPeer](std::uint32_t peer, const void* data, std::uint32_t size, std::uint8_t channel) {
        Sequenced packet;
        ASSERT_EQ(size, sizeof packet);
        std::memcpy(&packet, data, sizeof packet);
        arrivals[{fixedPeer == ~0u ? peer : fixedPeer, channel}].push_back(packet.sequence);
    };
}

void expectExactlyOnceInOrder(const Arrivals& arrivals, std::size_t senders) {
    EXPECT_EQ(arrivals.size(), senders * 2);
    for (const auto& entry : arrivals) {
        SCOPED_TRACE(testing::Message() << "sender " << entry.first.first << ", channel " << int(entry.first.second));
        std::vector<std::uint32_t> expected;
        for (std::uint32_t s = 0; s < kPacketsPerSender / 2; ++s) {
            expected.push_back(s);
        }
        EXPECT_EQ(entry.second, expected);
    }
}

TEST_F(LossTest, ReliablePacketsArriveOnceAndInOrderDespiteLoss) {
    Server& server = newServer();
    Arrivals atServer;
    server.addPacketReceivedCallback(sequenceInto(atServer, ~0u));
    server.start(net::Address(kPort), 8);
    std::vector<Client*> clients;
    std::vector<std::unique_ptr<Arrivals>> atClients;
    int started = 0;
    for (int i = 0; i < kClients; ++i) {
        Client& client = newClient();
        atClients.emplace_back(new Arrivals());
        client.addPacketReceivedCallback(sequenceInto(*atClients.back(), static_cast<std::uint32_t>(i)));
        client.addStartedCallback([&] { ++started; });
        client.connect(net::Address(kPort), false, 0);
        clients.push_back(&client);
    }
    ASSERT_TRUE(pumpUntil([&] { return started == kClients && server.getNumConnectedClients() == kClients; }, 60.0));

    // Every client and the server (to each client) send their packets,
    // alternating channels 0 and 1, each channel numbered from 0; two per
    // pass, so that they travel in many datagrams rather than a few.
    for (std::uint32_t n = 0; n < kPacketsPerSender; ++n) {
        if (n % 2 == 0) {
            net::update();
        }
        Sequenced packet;
        std::memset(&packet, 0x5A, sizeof packet);
        packet.sequence = n / 2;
        const net::SendOptions options = net::SendOptions().channel(static_cast<unsigned char>(n % 2));
        for (int i = 0; i < kClients; ++i) {
            clients[i]->send(&packet, sizeof packet, options);
            server.send(static_cast<std::uint32_t>(i), &packet, sizeof packet, options);
        }
    }
    auto total = [](const Arrivals& arrivals) {
        std::size_t n = 0;
        for (const auto& entry : arrivals) {
            n += entry.second.size();
        }
        return n;
    };
    const double begin = seconds();
    // Ends early when a connection is lost: what is missing then never comes.
    bool lost = false;
    const bool complete = pumpUntil(
        [&] {
            for (Client* client : clients) {
                lost = lost || client->serverPeer() == nullptr;
            }
            lost = lost || server.getNumConnectedClients() < kClients;
            if (lost) {
                return true;
            }
            if (total(atServer) < kClients * kPacketsPerSender) {
                return false;
            }
            for (const auto& arrivals : atClients) {
                if (total(*arrivals) < kPacketsPerSender) {
                    return false;
                }
            }
            return true;
        },
        150.0);
    std::printf("loss test: %zu of %u packets at the server after %.1f s\n", total(atServer),
                kClients * kPacketsPerSender, seconds() - begin);
    for (std::size_t i = 0; i < atClients.size(); ++i) {
        const ENetPeer* peer = clients[i]->serverPeer();
        std::printf("loss test: client %zu: %zu of %u packets back; to the server: %s\n", i, total(*atClients[i]),
                    kPacketsPerSender,
                    peer ? ("round trip " + std::to_string(peer->roundTripTime) + " ms, in transit " +
                            std::to_string(peer->reliableDataInTransit) + " bytes, throttle " +
                            std::to_string(peer->packetThrottle) + ", window " + std::to_string(peer->windowSize) +
                            ", queued " + std::to_string(enet_list_size(const_cast<ENetList*>(&peer->outgoingCommands))) +
                            ", unacked " + std::to_string(enet_list_size(const_cast<ENetList*>(&peer->sentReliableCommands))) +
                            ", state " + std::to_string(peer->state))
                                   .c_str()
                         : "no peer");
    }
    for (const auto& entry : atServer) {
        std::printf("loss test: at the server from %u on channel %d: %zu\n", entry.first.first, entry.first.second,
                    entry.second.size());
    }
    std::printf("loss test: server dropped %llu arrivals\n", static_cast<unsigned long long>(server.droppedPackets()));
    std::size_t arrived = total(atServer);
    for (const auto& arrivals : atClients) {
        arrived += total(*arrivals);
    }
    std::printf("loss test: %u %% loss, %d clients, %u packets each way: %zu of %u reliable packets arrived in %.1f s\n",
                kLossPercent, kClients, kPacketsPerSender, arrived, 2 * kClients * kPacketsPerSender,
                seconds() - begin);
    ASSERT_FALSE(lost) << "a connection was timed out";
    ASSERT_TRUE(complete);
    pumpFor(0.5);  // room for duplicates to show
    expectExactlyOnceInOrder(atServer, kClients);
    for (const auto& arrivals : atClients) {
        expectExactlyOnceInOrder(*arrivals, 1);
    }
    // The loss was real: the rule dropped datagrams.
    EXPECT_GE(dropped(), 10);
    std::printf("loss test: %ld datagrams dropped\n", dropped());
    closeAll();
}

} // namespace
