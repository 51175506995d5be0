// Shared pieces of the event connection tests and fuzz target: test events
// (one without fields, one with fields of mixed widths) and an in-memory
// packet connection that records what is sent and delivers what a test
// hands it.
#pragma once

#include "net/EventConnection.h"
#include "net/NetEvent.h"
#include "net/detail/Callbacks.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace eventtest {

/// No fields: travels as a one-byte packet.
struct EmptyEvent : net::NetEvent {
    explicit EmptyEvent(IdType id = 1) : net::NetEvent(id) {}
    bool pack(net::BitStreamVectorWriter&) override { return true; }
    bool unpack(net::BitStreamVectorReader&) override { return true; }
};

/// Fields of 3, 10, 1, 32 and 40 bits; unpack refuses a truncated message.
struct MixedEvent : net::NetEvent {
    static constexpr IdType kId = 2;
    explicit MixedEvent(IdType id = kId) : net::NetEvent(id) {}
    std::uint8_t small = 0;     // 3 bits
    std::uint16_t medium = 0;   // 10 bits
    bool flag = false;          // 1 bit
    std::int32_t signedWord = 0;  // 32 bits
    std::uint64_t wide = 0;     // 40 bits
    bool pack(net::BitStreamVectorWriter& w) override {
        w.write(small, 3);
        w.write(medium, 10);
        w.write(flag, 1);
        w.write(signedWord, 32);
        w.write(wide, 40);
        return true;
    }
    bool unpack(net::BitStreamVectorReader& r) override {
        return r.read(small, 3) == 3 && r.read(medium, 10) == 10 && r.read(flag, 1) == 1 &&
               r.read(signedWord, 32) == 32 && r.read(wide, 40) == 40;
    }
    static constexpr unsigned kBits = 8 + 3 + 10 + 1 + 32 + 40;
};

/// pack and unpack answer as told; unpack may also throw.
struct RefusingEvent : net::NetEvent {
    explicit RefusingEvent(IdType id, bool packs = false, bool throws = false)
        : net::NetEvent(id), packs_(packs), throws_(throws) {}
    bool pack(net::BitStreamVectorWriter&) override { return packs_; }
    bool unpack(net::BitStreamVectorReader&) override {
        if (throws_) {
            throw std::runtime_error("broken");
        }
        return false;
    }
    bool packs_, throws_;
};

/// Counts events created and destroyed, so tests see leaks and refusals.
struct Lifetimes {
    int created = 0;
    int destroyed = 0;
    int alive() const { return created - destroyed; }

    template <typename Event>
    net::INetEventConnection::CreateFunction create() {
        return [this](net::NetEvent::IdType id) -> net::NetEvent* {
            ++created;
            return new Event(id);
        };
    }
    net::INetEventConnection::DestroyFunction destroy() {
        return [this](net::NetEvent* event) {
            ++destroyed;
            delete event;
        };
    }
};

/// An in-memory packet connection.
class FakePacketConnection : public net::IPacketConnection {
public:
    struct Sent {
        std::uint32_t peer;
        std::vector<std::uint8_t> bytes;
        net::SendOptions options;
    };

    void send(std::uint32_t peerId, const void* data, std::uint32_t size, const net::SendOptions& options) override {
        net::SendOptions addressed(options);
        send(data, size, addressed.peerId(peerId));
    }
    void send(const void* data, std::uint32_t size, const net::SendOptions& options) override {
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
        sent.push_back(Sent{options.getPeerId(), std::vector<std::uint8_t>(bytes, bytes + size), options});
    }
    net::CallbackConnection addPacketReceivedCallback(PacketReceivedCallback callback) override {
        return callbacks_.connect(std::move(callback));
    }
    void addStartedCallback(StartedCallback) override {}

    /// Fires the packet-received callbacks as an arriving packet would.
    void deliver(const std::vector<std::uint8_t>& bytes, std::uint32_t peer = 0, std::uint8_t channel = 0) {
        callbacks_.fire([] { return true; }, peer, static_cast<const void*>(bytes.data()),
                        static_cast<std::uint32_t>(bytes.size()), channel);
    }
    std::size_t receivers() const { return callbacks_.size(); }

    std::vector<Sent> sent;

private:
    net::detail::CallbackTable<PacketReceivedCallback> callbacks_;
};

} // namespace eventtest
