// net::SendOptions: how one packet is sent: to which peer, reliably or not,
// and on which ENet channel. The setters return the options, so that they
// chain: net::SendOptions().channel(1).reliability(net::R_UNRELIABLE).
#pragma once

#include "net/Export.h"

#include <cstdint>

namespace net {

/// R_RELIABLE sends reliably; every other value sends unreliably.
enum Reliability { R_RELIABLE = 0, R_UNRELIABLE = 1 };

/// Carried with the options; the packet connections do not interpret it.
enum Ordering { O_DEFAULT = 0 };

class RUZO_NET_API SendOptions {
public:
    /// To a server connection the default peer id means every client.
    static constexpr std::uint32_t kAllPeers = 0xFFFFFFFFu;

    /// All peers, reliable, ordering 0, channel 0.
    SendOptions() : peerId_(kAllPeers), reliability_(R_RELIABLE), ordering_(O_DEFAULT), channel_(0) {}

    SendOptions& peerId(std::uint32_t id) {
        peerId_ = id;
        return *this;
    }
    SendOptions& reliability(Reliability reliability) {
        reliability_ = reliability;
        return *this;
    }
    SendOptions& ordering(Ordering ordering) {
        ordering_ = ordering;
        return *this;
    }
    SendOptions& channel(unsigned char channel) {
        channel_ = channel;
        return *this;
    }

    std::uint32_t getPeerId() const { return peerId_; }
    Reliability getReliability() const { return reliability_; }
    Ordering getOrdering() const { return ordering_; }
    unsigned char getChannel() const { return channel_; }

private:
    std::uint32_t peerId_;
    Reliability reliability_;
    Ordering ordering_;
    unsigned char channel_;
};

} // namespace net
