// What the ENet client and server connections share: owning handles for
// ENet hosts and packets, the handshake marker, a send that never leaks the
// packet ENet refuses, and the progress and failure lines.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace net {
namespace detail {

/// The one byte each side sends first; neither side inspects what arrives.
const std::uint8_t kHandshakeMarker = 0x2A;

/// Both sides open (and accept) two channels, 0 and 1.
const std::size_t kChannelCount = 2;

/// How long an update pass waits for its first event (milliseconds).
const enet_uint32 kServiceTimeoutMs = 5;
/// After the first event, a pass goes on taking the events already pending
/// for at most this long (milliseconds) or this many events, so that one
/// busy peer can neither starve the others nor hold the loop.
const double kDrainBudgetMs = 2.0;
const int kDrainMaxEvents = 4096;

/// How long ENet keeps a connected peer whose reliable packets go
/// unacknowledged. ENet gives one up once a packet's retransmission time-out
/// has doubled 5 times (and 5 s have passed): at 20 % datagram loss that
/// strikes about one connection in five within a few thousand packets. Here
/// it takes 8 doublings (still at least 5 s), and 30 s without any
/// acknowledgement give the peer up in any case.
const enet_uint32 kPeerTimeoutLimit = 256;
const enet_uint32 kPeerTimeoutMinimumMs = 5000;
const enet_uint32 kPeerTimeoutMaximumMs = 30000;

/// Gives a peer that has just connected the time-outs above.
void setPeerTimeouts(ENetPeer* peer);

/// One update pass over a host: waits at most kServiceTimeoutMs for an
/// event, then takes the events already pending within the drain budget,
/// handing each to handle (which destroys its packet). handle returns false
/// when the host is gone or must not be serviced further (a callback
/// stopped the connection). While the host lives, the pass ends by flushing
/// it, so that acknowledgements and the replies the callbacks queued leave
/// now rather than at the next pass. Returns the number of events handled,
/// or -1 when the first service call failed.
int servicePass(ENetHost* host, const std::function<bool(const ENetEvent&)>& handle);

struct HostDeleter {
    void operator()(ENetHost* host) const { enet_host_destroy(host); }
};
typedef std::unique_ptr<ENetHost, HostDeleter> HostPtr;

/// Owns a packet handed out by enet_host_service until the end of its event.
struct PacketDeleter {
    void operator()(ENetPacket* packet) const { enet_packet_destroy(packet); }
};
typedef std::unique_ptr<ENetPacket, PacketDeleter> PacketPtr;

/// A packet holding a copy of the bytes, reliable or not; null when ENet
/// cannot allocate it.
ENetPacket* createPacket(const void* dataPtr, std::uint32_t dataSize, bool reliable);

/// Queues a copy of the bytes for the peer. ENet keeps a packet only when it
/// accepts it (peer connected, channel open); a refused packet is destroyed
/// here. True when ENet accepted it.
bool queuePacket(ENetPeer* peer, std::uint8_t channel, const void* dataPtr, std::uint32_t dataSize,
                 bool reliable);

/// "net: <text>" on standard output.
void progress(const std::string& text);
/// "net_error: <text>" on standard error.
void failure(const std::string& text);

} // namespace detail
} // namespace net
