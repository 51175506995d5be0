// Fuzz target: arbitrary packets into the event connection's packet
// handler, with events of every kind registered (no fields, mixed fields,
// a wrong direction, a null factory, an unpack that refuses and one that
// throws, id 255), an allowed-id list and manual polling chosen by the
// input. Every packet must end in exactly one counter, one queued or one
// delivered event, and every event created must be destroyed.
#include "EventTestSupport.h"

#include "net/detail/EventConnection.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <streambuf>

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The statistics every event connection prints when it goes.
    static NullBuffer null;
    std::cout.rdbuf(&null);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace eventtest;
    if (size < 1) {
        return 0;
    }
    const bool manual = data[0] & 1;
    const unsigned allowed = (data[0] >> 1) % 3;

    Lifetimes lifetimes;
    std::uint32_t fed = 0, delivered = 0;
    {
        FakePacketConnection packets;
        net::impl::EventConnection events;
        events.registerEvent(0, 0, lifetimes.create<EmptyEvent>(), lifetimes.destroy());
        events.registerEvent(1, 1, lifetimes.create<EmptyEvent>(), lifetimes.destroy());
        events.registerEvent(2, 0, lifetimes.create<MixedEvent>(), lifetimes.destroy());
        events.registerEvent(3, 0, [](net::NetEvent::IdType) { return nullptr; }, lifetimes.destroy());
        events.registerEvent(4, 0, [&](net::NetEvent::IdType id) {
            ++lifetimes.created;
            return new RefusingEvent(id);
        }, lifetimes.destroy());
        events.registerEvent(5, 0, [&](net::NetEvent::IdType id) {
            ++lifetimes.created;
            return new RefusingEvent(id, false, true);
        }, lifetimes.destroy());
        events.registerEvent(255, 0, lifetimes.create<EmptyEvent>(), lifetimes.destroy());
        if (allowed == 1) {
            events.setAllowedEventIds({0, 2, 255});
        } else if (allowed == 2) {
            events.setAllowedEventIds({1, 2, 3, 4, 5});
        }
        events.setManualPolling(manual);
        events.setEventCallback([&](std::uint32_t, net::NetEvent* event, std::uint8_t) {
            check(event != nullptr);
            ++delivered;
        });
        events.setPacketConnection(&packets, 1);
        check(events.start());

        // Each packet: a length byte (0-31), then that many bytes.
        std::size_t i = 1;
        while (i < size) {
            const std::size_t length = data[i++] % 32;
            const std::size_t end = i + length < size ? i + length : size;
            packets.deliver(std::vector<std::uint8_t>(data + i, data + end), static_cast<std::uint32_t>(i),
                            static_cast<std::uint8_t>(length & 1));
            ++fed;
            i = end;
            if (manual && length % 5 == 0) {
                events.poll();
            }
        }

        const net::impl::EventConnection::Statistics& stats = events.statistics();
        const std::uint32_t queued = static_cast<std::uint32_t>(events.queuedEvents());
        check(stats.totalErrors() + stats.blockedEventIds + stats.eventsProcessed + (manual ? delivered : 0) +
                  queued ==
              fed);
        check(manual ? stats.eventsProcessed == 0 : delivered == stats.eventsProcessed);
        check(lifetimes.alive() == static_cast<int>(queued));
    }
    check(lifetimes.alive() == 0);  // queued events go with their connection
    return 0;
}
