// The event connection over an in-memory packet connection: the wire
// format, every refusal and its counter, the statistics text, manual
// polling, the start and stop protocol, and callbacks that reenter.
#include "EventTestSupport.h"
#include "bit_model.h"

#include "base/native/Native.h"
#include "net/detail/EventConnection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace eventtest;
using net::impl::EventConnection;
using Bytes = std::vector<std::uint8_t>;

struct Delivery {
    std::uint32_t peer;
    int id;
    std::uint8_t channel;
};

class EventConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ruzo::native::detail::setAssertDialogHook([this](const std::string& text) {
            reports_.push_back(text);
            return 8;
        });
        events_.reset(new EventConnection());
        events_->setEventCallback([this](std::uint32_t peer, net::NetEvent* event, std::uint8_t channel) {
            deliveries_.push_back(Delivery{peer, event->id(), channel});
            if (auto mixed = dynamic_cast<MixedEvent*>(event)) {
                lastMixed_ = *mixed;
            }
        });
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        events_.reset();
        testing::internal::GetCapturedStdout();
        ruzo::native::detail::setAssertDialogHook(nullptr);
    }
    void connect(std::int32_t direction = 0) {
        events_->setPacketConnection(&packets_, direction);
        ASSERT_TRUE(events_->start());
    }
    bool reported(const std::string& condition) const {
        for (const std::string& text : reports_) {
            if (text.find("Condition:\t" + condition + "\n") != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // The destructor's statistics text.
    std::string destroyEvents() {
        testing::internal::CaptureStdout();
        events_.reset();
        return testing::internal::GetCapturedStdout();
    }

    FakePacketConnection packets_;
    std::unique_ptr<EventConnection> events_;
    Lifetimes lifetimes_;
    std::vector<Delivery> deliveries_;
    MixedEvent lastMixed_;
    std::vector<std::string> reports_;
};

TEST_F(EventConnectionTest, WireFormatIsTheIdThenTheFieldsBitPacked) {
    connect();
    MixedEvent event;
    event.small = 5;
    event.medium = 0x2AB;
    event.flag = true;
    event.signedWord = -123456;
    event.wide = 0xABCDEF0123ull;
    events_->sendEvent(event, net::SendOptions().channel(1));
    EmptyEvent empty(9);
    events_->sendEvent(7, empty, net::SendOptions().reliability(net::R_UNRELIABLE));

    bitmodel::Bits model;
    model.write(MixedEvent::kId, 8);
    model.write(5, 3);
    model.write(0x2AB, 10);
    model.write(1, 1);
    model.write(static_cast<std::uint32_t>(-123456), 32);
    model.write(0xABCDEF0123ull, 40);
    ASSERT_EQ(packets_.sent.size(), 2u);
    EXPECT_EQ(packets_.sent[0].bytes, model.bytes());
    EXPECT_EQ(packets_.sent[0].bytes.size(), (MixedEvent::kBits + 7) / 8);
    EXPECT_EQ(packets_.sent[0].options.getChannel(), 1);
    EXPECT_EQ(packets_.sent[0].peer, net::SendOptions::kAllPeers);
    // The peer id replaces the options' one; the rest of the options stay.
    EXPECT_EQ(packets_.sent[1].bytes, Bytes{9});
    EXPECT_EQ(packets_.sent[1].peer, 7u);
    EXPECT_EQ(packets_.sent[1].options.getReliability(), net::R_UNRELIABLE);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(EventConnectionTest, SendingNeedsAPacketConnectionAndAPackThatSucceeds) {
    EmptyEvent empty;
    events_->sendEvent(empty, net::SendOptions());
    EXPECT_TRUE(reported("conn_"));
    // Sending needs no start and no registration.
    events_->setPacketConnection(&packets_, 0);
    RefusingEvent refusing(3, false);
    events_->sendEvent(refusing, net::SendOptions());
    EXPECT_TRUE(packets_.sent.empty());
    events_->sendEvent(empty, net::SendOptions());
    EXPECT_EQ(packets_.sent.size(), 1u);
}

TEST_F(EventConnectionTest, RoundTripOfMixedWidthsThroughTheHandler) {
    events_->registerEvent(MixedEvent::kId, 0, lifetimes_.create<MixedEvent>(), lifetimes_.destroy());
    connect();
    MixedEvent event;
    event.small = 7;
    event.medium = 1023;
    event.flag = true;
    event.signedWord = -1;
    event.wide = (1ull << 40) - 2;
    events_->sendEvent(event, net::SendOptions());
    packets_.deliver(packets_.sent.at(0).bytes, 3, 1);
    ASSERT_EQ(deliveries_.size(), 1u);
    EXPECT_EQ(deliveries_[0].peer, 3u);
    EXPECT_EQ(deliveries_[0].id, MixedEvent::kId);
    EXPECT_EQ(deliveries_[0].channel, 1);
    EXPECT_EQ(lastMixed_.small, 7);
    EXPECT_EQ(lastMixed_.medium, 1023);
    EXPECT_TRUE(lastMixed_.flag);
    EXPECT_EQ(lastMixed_.signedWord, -1);
    EXPECT_EQ(lastMixed_.wide, (1ull << 40) - 2);
    EXPECT_EQ(lifetimes_.alive(), 0);
    EXPECT_EQ(events_->statistics().eventsProcessed, 1u);
}

// Each kind of packet raises exactly one counter and creates no event that
// survives. Registered: 1 (no fields), 2 (mixed), 3 (direction 1),
// 4 (direction 2), 5 (create gives null), 6 (unpack fails), 7 (unpack
// throws), 255; the own direction is 1 and only 1-7 and 255 are allowed
// unless the case says otherwise.
TEST_F(EventConnectionTest, EachRefusalRaisesExactlyItsCounter) {
    typedef std::uint32_t EventConnection::Statistics::*Counter;
    const struct {
        const char* name;
        Bytes packet;
        Counter counter;
        bool onlyAllow3;
    } cases[] = {
        {"empty packet", {}, &EventConnection::Statistics::invalidPackets, false},
        {"never registered", {9}, &EventConnection::Statistics::unregisteredEventIds, false},
        {"registered 255", {255, 1, 2}, &EventConnection::Statistics::invalidEventIds, false},
        {"not allowed", {4}, &EventConnection::Statistics::blockedEventIds, true},
        {"own direction", {3}, &EventConnection::Statistics::wrongDirection, false},
        {"truncated payload", {2, 0xFF, 0xFF}, &EventConnection::Statistics::invalidEvents, false},
        {"create gives null", {5}, &EventConnection::Statistics::invalidEvents, false},
        {"unpack refuses", {6}, &EventConnection::Statistics::invalidEvents, false},
        {"unpack throws", {7}, &EventConnection::Statistics::invalidEvents, false},
        {"other direction", {4, 0xAB}, &EventConnection::Statistics::eventsProcessed, false},
        {"either direction", {1}, &EventConnection::Statistics::eventsProcessed, false},
        {"trailing bytes are ignored", {1, 1, 2, 3}, &EventConnection::Statistics::eventsProcessed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events_.reset(new EventConnection());
        int called = 0;
        events_->setEventCallback([&](std::uint32_t, net::NetEvent*, std::uint8_t) { ++called; });
        events_->registerEvent(1, 0, lifetimes_.create<EmptyEvent>(), lifetimes_.destroy());
        events_->registerEvent(2, 0, lifetimes_.create<MixedEvent>(), lifetimes_.destroy());
        events_->registerEvent(3, 1, lifetimes_.create<EmptyEvent>(), lifetimes_.destroy());
        events_->registerEvent(4, 2, lifetimes_.create<EmptyEvent>(), lifetimes_.destroy());
        events_->registerEvent(5, 0, [](net::NetEvent::IdType) { return nullptr; }, lifetimes_.destroy());
        events_->registerEvent(6, 0, [this](net::NetEvent::IdType id) {
            ++lifetimes_.created;
            return new RefusingEvent(id);
        }, lifetimes_.destroy());
        events_->registerEvent(7, 0, [this](net::NetEvent::IdType id) {
            ++lifetimes_.created;
            return new RefusingEvent(id, false, true);
        }, lifetimes_.destroy());
        events_->registerEvent(255, 0, lifetimes_.create<EmptyEvent>(), lifetimes_.destroy());
        events_->setAllowedEventIds(c.onlyAllow3 ? net::INetEventConnection::EventIdList{3}
                                                 : net::INetEventConnection::EventIdList{1, 2, 3, 4, 5, 6, 7, 255});
        connect(1);
        packets_.deliver(c.packet);

        const EventConnection::Statistics& stats = events_->statistics();
        const Counter all[] = {&EventConnection::Statistics::invalidPackets,
                               &EventConnection::Statistics::invalidEvents,
                               &EventConnection::Statistics::invalidEventIds,
                               &EventConnection::Statistics::unregisteredEventIds,
                               &EventConnection::Statistics::wrongDirection,
                               &EventConnection::Statistics::eventsProcessed,
                               &EventConnection::Statistics::blockedEventIds};
        for (Counter counter : all) {
            EXPECT_EQ(stats.*counter, counter == c.counter ? 1u : 0u);
        }
        EXPECT_EQ(called, c.counter == &EventConnection::Statistics::eventsProcessed ? 1 : 0);
        EXPECT_EQ(lifetimes_.alive(), 0);
        testing::internal::CaptureStdout();
        events_.reset();
        testing::internal::GetCapturedStdout();
    }
    EXPECT_TRUE(reports_.empty());  // outside input never trips an assertion
}

TEST_F(EventConnectionTest, StatisticsTextAsWritten) {
    events_->registerEvent(1, 0, lifetimes_.create<EmptyEvent>(), lifetimes_.destroy());
    events_->registerEvent(2, 0, lifetimes_.create<MixedEvent>(), lifetimes_.destroy());
    events_->registerEvent(3, 1, lifetimes_.create<EmptyEvent>(), lifetimes_.destroy());
    events_->registerEvent(4, 0, lifetimes_.create<EmptyEvent>(), lifetimes_.destroy());
    events_->registerEvent(255, 0, lifetimes_.create<EmptyEvent>(), lifetimes_.destroy());
    events_->setAllowedEventIds({1, 2, 3, 255});
    connect(1);
    // 1 invalid packet, 2 invalid events, 3 invalid ids, 4 unregistered,
    // 5 wrong direction, 6 processed, 7 blocked.
    const std::pair<Bytes, int> feed[] = {{{}, 1}, {{2}, 2},  {{255}, 3}, {{200}, 4},
                                          {{3}, 5}, {{1}, 6}, {{4}, 7}};
    for (const auto& f : feed) {
        for (int i = 0; i < f.second; ++i) {
            packets_.deliver(f.first);
        }
    }
    EXPECT_EQ(destroyEvents(),
              "\nnet::EventConnection statistics:\n"
              "   total errors           : 15\n"
              "   total events processed : 6\n"
              "   blocked event ids      : 7\n"
              "   invalid packets        : 1\n"
              "   invalid events         : 2\n"
              "   invalid event ids      : 3\n"
              "   unregistered event ids : 4\n"
              "   wrong direction        : 5\n"
              "\n");
    EXPECT_EQ(lifetimes_.alive(), 0);
}

TEST_F(EventConnectionTest, AConnectionThatOnlySentPrintsZeros) {
    connect();
    EmptyEvent empty;
    events_->sendEvent(empty, net::SendOptions());
    const std::string text = destroyEvents();
    for (const char* line : {"total errors           : 0\n", "total events processed : 0\n",
                             "blocked event ids      : 0\n", "wrong direction        : 0\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST_F(EventConnectionTest, ManualPollingQueuesUntilPollInArrivalOrder) {
    events_->registerEvent(1, 0, lifetimes_.create<EmptyEvent>(), lifetimes_.destroy());
    events_->registerEvent(2, 0, lifetimes_.create<EmptyEvent>(), lifetimes_.destroy());
    events_->setManualPolling(true);
    connect();
    packets_.deliver({2}, 5, 0);
    packets_.deliver({1}, 6, 1);
    packets_.deliver({2}, 7, 0);
    EXPECT_TRUE(deliveries_.empty());
    EXPECT_EQ(events_->queuedEvents(), 3u);
    EXPECT_EQ(lifetimes_.alive(), 3);
    events_->poll();
    ASSERT_EQ(deliveries_.size(), 3u);
    EXPECT_EQ(deliveries_[0].peer, 5u);
    EXPECT_EQ(deliveries_[1].peer, 6u);
    EXPECT_EQ(deliveries_[1].channel, 1);
    EXPECT_EQ(deliveries_[2].id, 2);
    EXPECT_EQ(lifetimes_.alive(), 0);
    events_->poll();
    EXPECT_EQ(deliveries_.size(), 3u);
    // Polled events are not counted as processed at once.
    EXPECT_EQ(events_->statistics().eventsProcessed, 0u);
    EXPECT_TRUE(reports_.empty());

    // Switching back leaves queued events queued; poll still hands them out.
    events_->setManualPolling(true);
    packets_.deliver({1});
    events_->setManualPolling(false);
    EXPECT_EQ(events_->queuedEvents(), 1u);
    events_->poll();
    EXPECT_TRUE(reported("manualPolling_"));
    EXPECT_EQ(deliveries_.size(), 4u);
}

TEST_F(EventConnectionTest, QueuedEventsAreDestroyedWithTheConnection) {
    events_->registerEvent(2, 0, lifetimes_.create<MixedEvent>(), lifetimes_.destroy());
    events_->setManualPolling(true);
    connect();
    MixedEvent event;
    events_->sendEvent(event, net::SendOptions());
    packets_.deliver(packets_.sent.at(0).bytes);
    packets_.deliver(packets_.sent.at(0).bytes);
    EXPECT_EQ(lifetimes_.alive(), 2);
    destroyEvents();
    EXPECT_EQ(lifetimes_.alive(), 0);
}

TEST_F(EventConnectionTest, StartAndStopProtocol) {
    EXPECT_FALSE(events_->start());  // no packet connection
    EXPECT_TRUE(reports_.empty());
    events_->registerEvent(1, 0, lifetimes_.create<EmptyEvent>(), lifetimes_.destroy());
    connect();
    EXPECT_EQ(packets_.receivers(), 1u);
    EXPECT_FALSE(events_->start());
    EXPECT_TRUE(reported("!started_"));
    reports_.clear();
    FakePacketConnection other;
    events_->setPacketConnection(&other, 0);
    EXPECT_TRUE(reported("!started_"));
    packets_.deliver({1});
    EXPECT_EQ(deliveries_.size(), 1u);

    events_->stop();
    EXPECT_EQ(packets_.receivers(), 0u);
    packets_.deliver({1});
    EXPECT_EQ(deliveries_.size(), 1u);
    // The packet connection is forgotten: sending reports it.
    EmptyEvent empty;
    events_->sendEvent(empty, net::SendOptions());
    EXPECT_TRUE(reported("conn_"));
    EXPECT_FALSE(events_->start());

    // Registrations and counters survive; it can be started again.
    events_->setPacketConnection(&other, 0);
    EXPECT_TRUE(events_->start());
    other.deliver({1});
    EXPECT_EQ(deliveries_.size(), 2u);
    EXPECT_EQ(events_->statistics().eventsProcessed, 2u);
}

TEST_F(EventConnectionTest, PacketConnectionDeletedFirstIsNotTouched) {
    auto doomed = std::make_unique<FakePacketConnection>();
    events_->setPacketConnection(doomed.get(), 0);
    ASSERT_TRUE(events_->start());
    doomed.reset();
    events_->stop();  // its handle finds the table gone (ASan would see a use after free)
    destroyEvents();
}

TEST_F(EventConnectionTest, RegistrationRules) {
    events_->registerEvent(1, 0, nullptr, lifetimes_.destroy());
    EXPECT_TRUE(reported("!fnCreate.empty()"));
    events_->registerEvent(1, 0, lifetimes_.create<EmptyEvent>(), nullptr);
    EXPECT_TRUE(reported("!fnDestroy.empty()"));
    events_->registerEvent(1, 0, lifetimes_.create<EmptyEvent>(), lifetimes_.destroy());
    // A second registration is refused: the first one (direction 0) stays.
    events_->registerEvent(1, 1, lifetimes_.create<MixedEvent>(), lifetimes_.destroy());
    EXPECT_TRUE(reported("!map_contains(eventIds_,id)"));
    connect(1);
    packets_.deliver({1});
    EXPECT_EQ(deliveries_.size(), 1u);
    EXPECT_EQ(events_->statistics().wrongDirection, 0u);

    events_->setParameter(-17);
    EXPECT_EQ(events_->parameter(), -17);
    events_->reservedOperation(nullptr);
    EXPECT_TRUE(reported("0 && \"NOT IMPLEMENTED\""));
}

// The callback lock is not recursive: poll and setEventCallback from inside
// the callback are reported and ignored instead of deadlocking.
TEST_F(EventConnectionTest, CallbackCallingPollOrSetEventCallbackIsReported) {
    events_->registerEvent(1, 0, lifetimes_.create<EmptyEvent>(), lifetimes_.destroy());
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "polled" : "immediate");
        reports_.clear();
        int calls = 0;
        events_->setManualPolling(manual);
        events_->setEventCallback([&](std::uint32_t, net::NetEvent*, std::uint8_t) {
            ++calls;
            events_->poll();
            events_->setEventCallback(nullptr);
        });
        events_->stop();
        connect();
        packets_.deliver({1});
        if (manual) {
            events_->poll();
        }
        packets_.deliver({1});
        if (manual) {
            events_->poll();
        }
        EXPECT_EQ(calls, 2);  // the callback was not replaced
        EXPECT_TRUE(reported("!insideEventCallback"));
        EXPECT_EQ(lifetimes_.alive(), 0);
    }
}

// A callback that pumps the network (a blocking disconnect, say) may see
// more packets arrive: they are delivered after it returns, in order.
TEST_F(EventConnectionTest, PacketsArrivingDuringTheCallbackWaitForIt) {
    events_->registerEvent(1, 0, lifetimes_.create<EmptyEvent>(), lifetimes_.destroy());
    events_->registerEvent(2, 0, lifetimes_.create<EmptyEvent>(), lifetimes_.destroy());
    connect();
    std::vector<std::string> order;
    events_->setEventCallback([&](std::uint32_t, net::NetEvent* event, std::uint8_t) {
        order.push_back("begin " + std::to_string(event->id()));
        if (event->id() == 1) {
            packets_.deliver({2});
            packets_.deliver({2});
        }
        order.push_back("end " + std::to_string(event->id()));
    });
    packets_.deliver({1});
    EXPECT_EQ(order, (std::vector<std::string>{"begin 1", "end 1", "begin 2", "end 2", "begin 2", "end 2"}));
    EXPECT_EQ(events_->statistics().eventsProcessed, 3u);
    EXPECT_EQ(lifetimes_.alive(), 0);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(EventConnectionTest, FactoryMakesIndependentConnections) {
    std::unique_ptr<net::INetEventConnection> a(net::createEventConnection());
    std::unique_ptr<net::INetEventConnection> b(net::createEventConnection());
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a.get(), b.get());
    a->setPacketConnection(&packets_, 0);
    EXPECT_TRUE(a->start());
    EXPECT_FALSE(b->start());
    testing::internal::CaptureStdout();
    a.reset();
    b.reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("net::EventConnection statistics:") != std::string::npos,
              true);
    EXPECT_EQ(net::NetEvent::EVTID_NONE, 255);
}

} // namespace
