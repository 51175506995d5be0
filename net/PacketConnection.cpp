/*
 * Defines the packet interfaces' virtual destructors and the factories, which alone here name the
 * ENet classes, so callers depend on the interfaces only.
 */
#include "net/PacketConnection.h"

#include "net/detail/EnetClientPacketConnection.h"
#include "net/detail/EnetServerPacketConnection.h"

#include <new>

namespace net {

IPacketSender::~IPacketSender() = default;
IPacketReceiver::~IPacketReceiver() = default;
IPacketConnection::~IPacketConnection() = default;
IClientPacketConnection::~IClientPacketConnection() = default;
IServerPacketConnection::~IServerPacketConnection() = default;

IClientPacketConnection* createClientPacketConnection() {
    // nothrow turns a failed allocation of the object into null; an exception from its constructor
    // would still propagate.
    return new (std::nothrow) impl::EnetClientPacketConnection();
}

IServerPacketConnection* createServerPacketConnection() {
    return new (std::nothrow) impl::EnetServerPacketConnection();
}

} // namespace net
