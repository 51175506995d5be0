// Shared pieces of the packet connection tests: a fixture that starts and
// stops the library and records assertion reports (answering "continue"),
// pumping net::update until something happened, a raw ENet peer to play
// the other side, and the private network namespace check.
#pragma once

#include "base/native/Native.h"
#include "net/Net.h"
#include "net/PacketConnection.h"
#include "net/detail/EnetClientPacketConnection.h"
#include "net/detail/EnetServerPacketConnection.h"
#include "net/detail/UpdateThread.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nettest {

using Client = net::impl::EnetClientPacketConnection;
using Server = net::impl::EnetServerPacketConnection;

inline double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// Calls net::update until the condition holds or the time is up; true when
/// the condition held.
inline bool pumpUntil(const std::function<bool()>& condition, double limitSeconds = 10.0) {
    const double end = seconds() + limitSeconds;
    while (!condition()) {
        if (seconds() > end) {
            return false;
        }
        net::update();
    }
    return true;
}

/// Calls net::update for that long.
inline void pumpFor(double durationSeconds) {
    const double end = seconds() + durationSeconds;
    while (seconds() < end) {
        net::update();
    }
}

/// True inside the private loopback-only namespace of tests/tools/netns.sh,
/// where nothing can leave the machine and firewall rules are our own.
inline bool inPrivateNetns() {
    const char* flag = std::getenv("RUZO_NETNS");
    return flag && std::string(flag) == "1";
}

class PacketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ruzo::native::detail::setAssertDialogHook([this](const std::string& text) {
            reports_.push_back(text);
            return 8;
        });
        ASSERT_TRUE(net::initialize());
    }
    void TearDown() override {
        closeAll();
        net::shutdown();
        ruzo::native::detail::setAssertDialogHook(nullptr);
    }

    Server& newServer() {
        connections_.emplace_back(net::createServerPacketConnection());
        return *static_cast<Server*>(static_cast<net::IServerPacketConnection*>(connections_.back().get()));
    }
    Client& newClient() {
        connections_.emplace_back(net::createClientPacketConnection());
        return *static_cast<Client*>(static_cast<net::IClientPacketConnection*>(connections_.back().get()));
    }
    /// Deletes every connection, the newest first. A test whose callbacks
    /// refer to its own locals calls it before they go: deleting a
    /// connection still fires its callbacks.
    void closeAll() {
        while (!connections_.empty()) {
            connections_.pop_back();
        }
    }
    /// Deletes one connection now (through the interface).
    void destroy(const net::IPacketConnection& connection) {
        for (auto it = connections_.begin(); it != connections_.end(); ++it) {
            if (it->get() == &connection) {
                connections_.erase(it);
                return;
            }
        }
    }

    /// True when an assertion with exactly this condition text was reported.
    bool reported(const std::string& condition) const {
        for (const std::string& text : reports_) {
            if (text.find("Condition:\t" + condition + "\n") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> reports_;
    std::vector<std::unique_ptr<net::IPacketConnection>> connections_;
};

/// A packet as a callback saw it.
struct Arrival {
    std::uint32_t peer;
    std::vector<std::uint8_t> bytes;
    std::uint8_t channel;
};

inline net::IPacketReceiver::PacketReceivedCallback recordInto(std::vector<Arrival>& arrivals) {
    return [&arrivals](std::uint32_t peer, const void* data, std::uint32_t size, std::uint8_t channel) {
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
        arrivals.push_back(Arrival{peer, std::vector<std::uint8_t>(bytes, bytes + size), channel});
    };
}

inline ENetAddress loopback(std::uint16_t port) {
    ENetAddress address;
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    return address;
}

/// What a raw host's service call gave; a received packet's bytes are
/// copied and the packet destroyed, so that nothing a test ignores leaks.
struct RawEvent {
    ENetEventType type = ENET_EVENT_TYPE_NONE;
    ENetPeer* peer = nullptr;
    std::vector<std::uint8_t> data;
    enet_uint32 flags = 0;
    std::uint8_t channel = 0;
};

/// A raw ENet host playing a peer that our connections do not control.
struct RawHost {
    ENetHost* host = nullptr;

    /// A server host on 127.0.0.1:port with two channels; false on failure.
    bool listen(std::uint16_t port, std::size_t peers = 4) {
        const ENetAddress address = loopback(port);
        host = enet_host_create(&address, peers, 2, 0, 0);
        return host != nullptr;
    }
    /// A client host connecting to 127.0.0.1:port on two channels; the
    /// peer, or null on failure.
    ENetPeer* connect(std::uint16_t port) {
        host = enet_host_create(nullptr, 1, 2, 0, 0);
        const ENetAddress address = loopback(port);
        return host ? enet_host_connect(host, &address, 2, 0) : nullptr;
    }
    ~RawHost() {
        if (host) {
            enet_host_destroy(host);
        }
    }
    /// One service call (type NONE when nothing happened).
    RawEvent service(enet_uint32 timeoutMs = 0) {
        RawEvent result;
        ENetEvent event;
        if (enet_host_service(host, &event, timeoutMs) > 0) {
            result.type = event.type;
            result.peer = event.peer;
            result.channel = event.channelID;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                result.data.assign(event.packet->data, event.packet->data + event.packet->dataLength);
                result.flags = event.packet->flags;
                enet_packet_destroy(event.packet);
            }
        }
        return result;
    }
};

} // namespace nettest
