#include "net/detail/EnetSupport.h"

#include <iostream>

namespace net {
namespace detail {

ENetPacket* createPacket(const void* dataPtr, std::uint32_t dataSize, bool reliable) {
    return enet_packet_create(dataPtr, dataSize, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
}

bool queuePacket(ENetPeer* peer, std::uint8_t channel, const void* dataPtr, std::uint32_t dataSize,
                 bool reliable) {
    ENetPacket* packet = createPacket(dataPtr, dataSize, reliable);
    if (!packet) {
        return false;
    }
    if (enet_peer_send(peer, channel, packet) < 0) {
        // Refused before ENet took a reference: nobody else will free it.
        if (packet->referenceCount == 0) {
            enet_packet_destroy(packet);
        }
        return false;
    }
    return true;
}

void progress(const std::string& text) { std::cout << "net: " << text << "\n" << std::flush; }

void failure(const std::string& text) { std::cerr << "net_error: " << text << "\n" << std::flush; }

} // namespace detail
} // namespace net
