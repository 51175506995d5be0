// What the ENet client and server connections share: owning handles for
// ENet hosts and packets, the handshake marker, a send that never leaks the
// packet ENet refuses, and the progress and failure lines.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <memory>
#include <string>

namespace net {
namespace detail {

/// The one byte each side sends first; neither side inspects what arrives.
const std::uint8_t kHandshakeMarker = 0x2A;

/// Both sides open (and accept) two channels, 0 and 1.
const std::size_t kChannelCount = 2;

/// How long one service call waits for an event (milliseconds).
const enet_uint32 kServiceTimeoutMs = 5;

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
