// Events over real ENet packet connections on loopback, both directions:
// immediate dispatch on the server, manual polling on the client, fields
// of mixed widths, direction checks, and deleting the packet connections
// before their event connections.
#include "EventTestSupport.h"
#include "PacketTestSupport.h"

#include "net/detail/EventConnection.h"

namespace {

using namespace nettest;
using namespace eventtest;
using net::impl::EventConnection;

const std::uint16_t kPort = 41300;
const std::int32_t kServerSide = 1;
const std::int32_t kClientSide = 2;
// Sent by clients only: registered with the client's direction code, so a
// client refuses it and a server accepts it.
const net::NetEvent::IdType kFromClient = 10;

struct Received {
    std::uint32_t peer;
    std::uint8_t channel;
    int id;
    MixedEvent mixed;
};

class EventLoopbackTest : public PacketTest {
protected:
    void TearDown() override {
        // The packet connections go first: the event connections' handles
        // must not touch them afterwards.
        connections_.clear();
        testing::internal::CaptureStdout();
        serverEvents_.reset();
        clientEvents_.reset();
        statistics_ = testing::internal::GetCapturedStdout();
        PacketTest::TearDown();
        EXPECT_EQ(lifetimes_.alive(), 0);
    }

    std::unique_ptr<EventConnection> events(net::IPacketConnection& packets, std::int32_t side,
                                            std::vector<Received>& into) {
        std::unique_ptr<EventConnection> events(new EventConnection());
        events->registerEvent(MixedEvent::kId, 0, lifetimes_.create<MixedEvent>(), lifetimes_.destroy());
        events->registerEvent(kFromClient, kClientSide, lifetimes_.create<EmptyEvent>(), lifetimes_.destroy());
        events->setEventCallback([&into](std::uint32_t peer, net::NetEvent* event, std::uint8_t channel) {
            Received r{peer, channel, event->id(), MixedEvent()};
            if (auto mixed = dynamic_cast<MixedEvent*>(event)) {
                r.mixed = *mixed;
            }
            into.push_back(r);
        });
        events->setPacketConnection(&packets, side);
        EXPECT_TRUE(events->start());
        return events;
    }

    Lifetimes lifetimes_;
    std::unique_ptr<EventConnection> serverEvents_, clientEvents_;
    std::string statistics_;
};

TEST_F(EventLoopbackTest, EventsTravelBothWays) {
    testing::internal::CaptureStdout();
    Server& server = newServer();
    Client& client = newClient();
    bool clientUp = false;
    client.addStartedCallback([&] { clientUp = true; });
    server.start(net::Address(kPort), 4);
    client.connect(net::Address(kPort), true, 0);
    ASSERT_TRUE(pumpUntil([&] { return clientUp && server.getNumConnectedClients() == 1; }));

    std::vector<Received> atServer, atClient;
    serverEvents_ = events(server, kServerSide, atServer);
    clientEvents_ = events(client, kClientSide, atClient);
    clientEvents_->setManualPolling(true);

    // Client to server, dispatched at once on arrival.
    MixedEvent up;
    up.small = 6;
    up.medium = 777;
    up.flag = true;
    up.signedWord = -42;
    up.wide = 0x123456789Aull;
    clientEvents_->sendEvent(up, net::SendOptions().channel(1));
    EmptyEvent fromClient(kFromClient);
    clientEvents_->sendEvent(fromClient, net::SendOptions());
    ASSERT_TRUE(pumpUntil([&] { return atServer.size() == 2; }));
    EXPECT_EQ(atServer[0].peer, 0u);  // the first client's id
    EXPECT_EQ(atServer[0].channel, 1);
    EXPECT_EQ(atServer[0].id, MixedEvent::kId);
    EXPECT_EQ(atServer[0].mixed.small, 6);
    EXPECT_EQ(atServer[0].mixed.medium, 777);
    EXPECT_TRUE(atServer[0].mixed.flag);
    EXPECT_EQ(atServer[0].mixed.signedWord, -42);
    EXPECT_EQ(atServer[0].mixed.wide, 0x123456789Aull);
    EXPECT_EQ(atServer[1].id, kFromClient);

    // Server to every client; the client refuses the client-only event and
    // queues the other until it polls.
    MixedEvent down;
    down.small = 1;
    down.medium = 2;
    down.signedWord = 2147483647;
    down.wide = 1;
    serverEvents_->sendEvent(fromClient, net::SendOptions());
    serverEvents_->sendEvent(down, net::SendOptions());
    ASSERT_TRUE(pumpUntil([&] { return clientEvents_->queuedEvents() == 1; }));
    EXPECT_TRUE(atClient.empty());
    clientEvents_->poll();
    ASSERT_EQ(atClient.size(), 1u);
    EXPECT_EQ(atClient[0].peer, 0u);  // a client's peer is the server
    EXPECT_EQ(atClient[0].channel, 0);
    EXPECT_EQ(atClient[0].mixed.medium, 2);
    EXPECT_EQ(atClient[0].mixed.signedWord, 2147483647);
    EXPECT_FALSE(atClient[0].mixed.flag);

    // To one client by id.
    serverEvents_->sendEvent(0, down, net::SendOptions().channel(1));
    ASSERT_TRUE(pumpUntil([&] { return clientEvents_->queuedEvents() == 1; }));
    clientEvents_->poll();
    ASSERT_EQ(atClient.size(), 2u);
    EXPECT_EQ(atClient[1].channel, 1);
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(serverEvents_->statistics().eventsProcessed, 2u);
    EXPECT_EQ(serverEvents_->statistics().totalErrors(), 0u);
    EXPECT_EQ(clientEvents_->statistics().wrongDirection, 1u);
    EXPECT_EQ(clientEvents_->statistics().eventsProcessed, 0u);  // polled, not counted
    EXPECT_TRUE(reports_.empty());
}

TEST_F(EventLoopbackTest, StoppedEventConnectionNoLongerReceives) {
    testing::internal::CaptureStdout();
    Server& server = newServer();
    Client& client = newClient();
    bool clientUp = false;
    client.addStartedCallback([&] { clientUp = true; });
    server.start(net::Address(kPort + 1), 4);
    client.connect(net::Address(kPort + 1), true, 0);
    ASSERT_TRUE(pumpUntil([&] { return clientUp && server.getNumConnectedClients() == 1; }));
    std::vector<Received> atServer, atClient;
    serverEvents_ = events(server, kServerSide, atServer);
    clientEvents_ = events(client, kClientSide, atClient);

    int raw = 0;
    server.addPacketReceivedCallback([&](std::uint32_t, const void*, std::uint32_t, std::uint8_t) { ++raw; });
    serverEvents_->stop();
    MixedEvent up;
    clientEvents_->sendEvent(up, net::SendOptions());
    ASSERT_TRUE(pumpUntil([&] { return raw == 1; }));
    EXPECT_TRUE(atServer.empty());
    testing::internal::GetCapturedStdout();
}

} // namespace
