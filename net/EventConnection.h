// The event connection: typed events over one packet connection (client or
// server). Each event travels as one packet: its 8-bit id, then the bits its
// pack writes, the last byte zero-padded. On receipt the id is checked
// against the registrations, the allowed ids and the direction, the event is
// created by its registered function, unpacked and handed to the event
// callback, at once or when the application polls. Refused and broken
// messages are only counted; the counts are printed when the event
// connection is deleted. It works inside the packet connection's callbacks,
// hence inside net::update.
//
//   net::INetEventConnection* events = net::createEventConnection();
//   events->registerEvent(7, 0, [](net::NetEvent::IdType) { return new Move; },
//                         [](net::NetEvent* e) { delete e; });
//   events->setEventCallback(onEvent);
//   events->setPacketConnection(client, 0);
//   events->start();
//   ... net::update() ...; events->sendEvent(move, net::SendOptions());
//   delete events;   // stops, then prints its statistics
#pragma once

#include "net/Export.h"
#include "net/NetEvent.h"
#include "net/PacketConnection.h"
#include "net/SendOptions.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace net {

class RUZO_NET_API INetEventConnection {
public:
    /// (peer id, event, channel). The event belongs to the event connection
    /// and is destroyed right after the call. The callback must not call
    /// poll or setEventCallback of the same event connection (reported as a
    /// debug assertion and ignored).
    typedef std::function<void(std::uint32_t peerId, NetEvent* event, std::uint8_t channel)> EventCallback;
    /// Creates a new event for the id; null counts as a broken message.
    typedef std::function<NetEvent*(NetEvent::IdType id)> CreateFunction;
    typedef std::function<void(NetEvent* event)> DestroyFunction;
    typedef std::vector<NetEvent::IdType> EventIdList;

    INetEventConnection() = default;
    INetEventConnection(const INetEventConnection&) = default;
    INetEventConnection& operator=(const INetEventConnection&) = default;
    virtual ~INetEventConnection();

    /// The packet connection (not owned) and this side's direction code.
    /// Refused (debug assertion "!started_") while started.
    virtual void setPacketConnection(IPacketConnection* connection, std::int32_t direction) = 0;
    /// Stores a value that nothing reads yet.
    virtual void setParameter(std::int32_t value) = 0;
    /// Starts receiving through the packet connection; false without one or
    /// when started already.
    virtual bool start() = 0;
    /// Stops receiving and forgets the packet connection.
    virtual void stop() = 0;
    /// Registers an event id. Direction 0: the event may travel either way;
    /// otherwise an event whose direction equals this side's is refused on
    /// receipt. A second registration of an id is refused.
    virtual void registerEvent(NetEvent::IdType id, std::int32_t direction, CreateFunction fnCreate,
                               DestroyFunction fnDestroy) = 0;
    /// Sends the event to peerId (it replaces the options' peer id).
    virtual void sendEvent(std::uint32_t peerId, NetEvent& event, const SendOptions& options) = 0;
    /// Sends the event as the options say; nothing when its pack fails.
    virtual void sendEvent(NetEvent& event, const SendOptions& options) = 0;
    /// Only these ids are accepted (others are counted as blocked); empty:
    /// every registered id.
    virtual void setAllowedEventIds(const EventIdList& ids) = 0;
    /// With manual polling, received events wait in a queue until poll.
    virtual void setManualPolling(bool manual) = 0;
    /// Hands every queued event to the event callback, in arrival order.
    virtual void poll() = 0;
    virtual void setEventCallback(EventCallback callback) = 0;
    /// Not implemented (a debug assertion).
    virtual void reservedOperation(void* argument) = 0;
};

/// A new event connection, owned by the caller (delete it through the
/// interface).
RUZO_NET_API INetEventConnection* createEventConnection();

} // namespace net
