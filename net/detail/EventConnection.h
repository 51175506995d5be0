// net::impl::EventConnection: the implementation of INetEventConnection
// (see net/EventConnection.h). Library-internal; tests reach its counters
// and its packet handler directly.
#pragma once

#include "net/EventConnection.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace net {
namespace impl {

class EventConnection : public INetEventConnection {
public:
    struct IdEntry {
        std::int32_t direction;
        CreateFunction fnCreate;
        DestroyFunction fnDestroy;
    };

    /// The counters, in the order they were defined.
    struct Statistics {
        std::uint32_t invalidPackets = 0;
        std::uint32_t invalidEvents = 0;
        std::uint32_t invalidEventIds = 0;
        std::uint32_t unregisteredEventIds = 0;
        std::uint32_t wrongDirection = 0;
        std::uint32_t eventsProcessed = 0;
        std::uint32_t blockedEventIds = 0;

        /// Every refusal but the blocked ids.
        std::uint32_t totalErrors() const {
            return invalidPackets + invalidEvents + invalidEventIds + unregisteredEventIds + wrongDirection;
        }
    };

    EventConnection();
    EventConnection(const EventConnection&) = delete;
    EventConnection& operator=(const EventConnection&) = delete;
    /// Stops, destroys any events still queued and writes the statistics.
    ~EventConnection() override;

    void setPacketConnection(IPacketConnection* connection, std::int32_t direction) override;
    void setParameter(std::int32_t value) override;
    bool start() override;
    void stop() override;
    void registerEvent(NetEvent::IdType id, std::int32_t direction, CreateFunction fnCreate,
                       DestroyFunction fnDestroy) override;
    void sendEvent(std::uint32_t peerId, NetEvent& event, const SendOptions& options) override;
    void sendEvent(NetEvent& event, const SendOptions& options) override;
    void setAllowedEventIds(const EventIdList& ids) override;
    void setManualPolling(bool manual) override;
    void poll() override;
    void setEventCallback(EventCallback callback) override;
    void reservedOperation(void* argument) override;

    /// What the packet connection calls for every packet: outside input,
    /// checked, counted and dropped when refused.
    void onPacket(std::uint32_t peerId, const void* data, std::uint32_t size, std::uint8_t channel);

    const Statistics& statistics() const { return stats_; }
    /// The text the destructor writes.
    std::string statisticsText() const;
    std::size_t queuedEvents() const;
    std::int32_t parameter() const { return parameter_; }

private:
    struct Queued {
        std::uint32_t peerId;
        NetEvent* event;
        std::uint8_t channel;
        DestroyFunction fnDestroy;
    };

    // Hands one event to the callback under the callback lock, then
    // destroys it (also when the callback throws).
    void dispatch(Queued& item);
    // True (after reporting) when called from inside the event callback.
    bool insideCallback(const char* operation);

    EventCallback callback_;
    std::mutex callbackMutex_;
    // The thread that is running the event callback, if any: the callback
    // lock is not recursive, so reentry is detected instead of deadlocking.
    std::atomic<std::thread::id> dispatchingThread_;
    // Events that arrived while the callback was running on this thread
    // (it pumped net::update); delivered in order once it returns.
    std::deque<Queued> deferred_;

    std::map<NetEvent::IdType, IdEntry> eventIds_;

    EventIdList allowedIds_;
    std::mutex allowedMutex_;

    IPacketConnection* conn_;
    std::int32_t direction_;
    bool started_;
    CallbackConnection packetRegistration_;
    std::mutex connectionMutex_;

    std::deque<Queued> queue_;
    mutable std::mutex queueMutex_;
    bool manualPolling_;

    Statistics stats_;
    std::int32_t parameter_;
};

} // namespace impl
} // namespace net
