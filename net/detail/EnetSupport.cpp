#include "net/detail/EnetSupport.h"

#include <chrono>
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

void setPeerTimeouts(ENetPeer* peer) {
    enet_peer_timeout(peer, kPeerTimeoutLimit, kPeerTimeoutMinimumMs, kPeerTimeoutMaximumMs);
}

int servicePass(ENetHost* host, const std::function<bool(const ENetEvent&)>& handle) {
    ENetEvent event;
    const int first = enet_host_service(host, &event, kServiceTimeoutMs);
    if (first <= 0) {
        return first;
    }
    typedef std::chrono::steady_clock Clock;
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(kDrainBudgetMs));
    int handled = 0;
    for (;;) {
        ++handled;
        if (!handle(event)) {
            return handled;
        }
        // A zero time-out hands out what ENet has queued already; once that
        // is empty it sends what is due and reads the socket once more.
        if (handled >= kDrainMaxEvents || Clock::now() >= end || enet_host_service(host, &event, 0) <= 0) {
            break;
        }
    }
    enet_host_flush(host);
    return handled;
}

void progress(const std::string& text) { std::cout << "net: " << text << "\n" << std::flush; }

void failure(const std::string& text) { std::cerr << "net_error: " << text << "\n" << std::flush; }

} // namespace detail
} // namespace net
