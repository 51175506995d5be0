// Packet connections: opaque byte blocks between one server and its
// clients. Programs see only these interfaces; the factories at the end
// create the ENet implementations. A connection does no network work until
// `connect` (client) or `start` (server); from then on its work happens
// inside net::update, which also fires its callbacks (a server's started
// callbacks fire inside `start`).
//
//   net::IServerPacketConnection* server = net::createServerPacketConnection();
//   server->addPacketReceivedCallback(onPacket);   // keep the handle to remove it
//   server->start(net::Address("", 4000), 32);     // all interfaces, 32 clients
//   while (running) net::update();
//   delete server;                                 // stops it first
//
// The handshake: a connection counts as up once both sides have received
// one small marker packet from the other; those markers are never
// delivered to the packet-received callbacks.
#pragma once

#include "net/Address.h"
#include "net/CallbackConnection.h"
#include "net/Export.h"
#include "net/SendOptions.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace net {

/// Sends packets. The bytes are copied; the caller keeps its buffer.
class RUZO_NET_API IPacketSender {
public:
    IPacketSender() = default;
    IPacketSender(const IPacketSender&) = default;
    IPacketSender& operator=(const IPacketSender&) = default;
    virtual ~IPacketSender();

    /// Sends one packet to peerId (it replaces the options' peer id).
    virtual void send(std::uint32_t peerId, const void* dataPtr, std::uint32_t dataSize,
                      const SendOptions& options) = 0;
    /// Sends one packet to the options' peer id (server: SendOptions::kAllPeers
    /// means every client; client: always the server) on the options'
    /// channel, reliably when the options say R_RELIABLE. A null pointer or
    /// a size of 0 sends nothing.
    virtual void send(const void* dataPtr, std::uint32_t dataSize, const SendOptions& options) = 0;
};

/// Delivers received packets to callbacks.
class RUZO_NET_API IPacketReceiver {
public:
    /// (peer id, the packet's bytes, byte count, channel). The bytes are
    /// valid only during the call. A client's peer id is always 0 (the
    /// server); a server's is the sending client's id.
    typedef std::function<void(std::uint32_t peerId, const void* data, std::uint32_t size,
                               std::uint8_t channel)>
        PacketReceivedCallback;

    IPacketReceiver() = default;
    IPacketReceiver(const IPacketReceiver&) = default;
    IPacketReceiver& operator=(const IPacketReceiver&) = default;
    virtual ~IPacketReceiver();

    /// Fired for every packet received once the connection is up, in
    /// registration order. The handle's disconnect() removes it; dropping
    /// the handle keeps it registered.
    virtual CallbackConnection addPacketReceivedCallback(PacketReceivedCallback callback) = 0;
};

class RUZO_NET_API IPacketConnection : public IPacketSender, public IPacketReceiver {
public:
    typedef std::function<void()> StartedCallback;

    IPacketConnection() = default;
    IPacketConnection(const IPacketConnection&) = default;
    IPacketConnection& operator=(const IPacketConnection&) = default;
    ~IPacketConnection() override;

    /// Fired when the connection is up: a server inside `start`, a client
    /// when its handshake is complete. Lives as long as the connection.
    virtual void addStartedCallback(StartedCallback callback) = 0;
};

class RUZO_NET_API IClientPacketConnection : public IPacketConnection {
public:
    typedef std::function<void()> TimeOutCallback;

    IClientPacketConnection() = default;
    IClientPacketConnection(const IClientPacketConnection&) = default;
    IClientPacketConnection& operator=(const IClientPacketConnection&) = default;
    ~IClientPacketConnection() override;

    /// Connects to the server at the address ("localhost" is 127.0.0.1).
    /// With wait set, returns once the first stage of the handshake is
    /// reached (sends work from then on), or throws net::Exception "Could
    /// not connect to server!" when the server does not answer within a few
    /// seconds. Throws net::Exception on the other failures, too ("Need a
    /// valid IP!", "Could not create client!", "Could not set address!");
    /// a failed connect leaves nothing behind. The extra value is not used.
    virtual void connect(const Address& address, bool wait, std::uint32_t extra) = 0;
    /// Closes the connection (waiting about a second for the server to
    /// notice) and releases its ENet host.
    virtual void disconnect() = 0;
    /// Fired every 2 seconds while a connection attempt has not finished its
    /// handshake. Lives as long as the connection.
    virtual void addTimeOutCallback(TimeOutCallback callback) = 0;
};

class RUZO_NET_API IServerPacketConnection : public IPacketConnection {
public:
    typedef std::function<void(std::uint32_t clientId, const Address& address)> ClientConnectedCallback;
    typedef std::function<void(std::uint32_t clientId)> ClientDisconnectedCallback;
    typedef std::vector<std::string> IpList;

    IServerPacketConnection() = default;
    IServerPacketConnection(const IServerPacketConnection&) = default;
    IServerPacketConnection& operator=(const IServerPacketConnection&) = default;
    ~IServerPacketConnection() override;

    /// Listens on the address (empty ip: every local interface; "localhost"
    /// is 127.0.0.1) for at most maxClients clients. Throws net::Exception
    /// when the server runs already, when maxClients is 0, or when the
    /// address cannot be resolved or bound.
    virtual void start(const Address& address, std::uint32_t maxClients) = 0;
    /// Disconnects every client (waiting two seconds for them) and releases
    /// the ENet host. Client ids keep counting after a new start.
    virtual void stop() = 0;
    /// The ip texts that may connect from now on (dotted IPv4, compared as
    /// text); empty: everybody. `stop` empties the list.
    virtual void setAllowedClientIps(const IpList& ips) = 0;
    /// Clients that finished the handshake and are not disconnecting.
    virtual unsigned getNumConnectedClients() = 0;
    /// Starts disconnecting one client; the client-disconnected callbacks
    /// fire once it is gone.
    virtual void disconnect(std::uint32_t clientId) = 0;
    /// Fired when a client finishes the handshake.
    virtual void addClientConnectedCallback(ClientConnectedCallback callback) = 0;
    /// Fired when a client's connection ends (id 0xFFFFFFFF for a peer that
    /// never got an id).
    virtual void addClientDisconnectedCallback(ClientDisconnectedCallback callback) = 0;
};

/// A new ENet client connection, owned by the caller (delete it through the
/// interface); null only when memory runs out. net::initialize must have
/// been called before its `connect`.
RUZO_NET_API IClientPacketConnection* createClientPacketConnection();
/// A new ENet server connection, owned by the caller (delete it through the
/// interface); null only when memory runs out. net::initialize must have
/// been called before its `start`.
RUZO_NET_API IServerPacketConnection* createServerPacketConnection();

} // namespace net
