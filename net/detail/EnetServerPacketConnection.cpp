/*
 * Runs an ENet host that admits clients, completes a handshake with each and passes their packets
 * to registered callbacks. start() creates the host and registers update(), which ages unfinished
 * handshakes and then sends ENet's events through onEvent() to the connect, disconnect and packet
 * handlers. Each client record is owned by m_clients, while m_id2client and the peer's user data
 * only point to it, so the three must change together. Callbacks may stop or even restart the
 * server, so code that fires them compares m_session with the number it noted beforehand.
 */
#include "net/detail/EnetServerPacketConnection.h"

#include "base/SmartAssert.h"
#include "net/Exception.h"
#include "net/Net.h"
#include "net/detail/UpdateThread.h"

#include <algorithm>

namespace net {
namespace impl {

EnetServerPacketConnection::EnetServerPacketConnection()
    : m_state(S_DEAD),
      m_listenAddress(),
      m_updateId(0),
      m_nextClientId(0),
      m_lastUpdateTime(0.0),
      m_session(0),
      m_droppedPackets(0) {}

// Destroying a running server blocks for the whole wait in stop(), and client-disconnected
// callbacks can still fire during it.
EnetServerPacketConnection::~EnetServerPacketConnection() {
    if (m_state.get() != S_DEAD) {
        stop();
    }
}

void EnetServerPacketConnection::send(std::uint32_t peerId, const void* dataPtr, std::uint32_t dataSize,
                                      const SendOptions& options) {
    SendOptions copy(options);
    // The peerId argument replaces whatever id the options carried; the copy is needed because the
    // caller's options are const.
    copy.peerId(peerId);
    send(dataPtr, dataSize, copy);
}

void EnetServerPacketConnection::send(const void* dataPtr, std::uint32_t dataSize, const SendOptions& options) {
    RUZO_ASSERT(dataSize > 0);
    RUZO_ASSERT(dataPtr);
    // An empty or missing buffer would send nothing meaningful (or heap
    // garbage): send nothing.
    if (!dataPtr || dataSize == 0) {
        return;
    }
    // Sending is refused in S_STOPPING too, so a client-disconnected callback fired during stop()
    // cannot send any more.
    if (m_state.get() != S_RUNNING) {
        RUZO_ASSERT(m_state.get() == S_RUNNING);
        return;
    }
    const bool reliable = options.getReliability() == R_RELIABLE;
    // A broadcast goes by ENet's own view of its peers, not by m_clients, so it also reaches
    // clients whose handshake is not finished here.
    if (options.getPeerId() == SendOptions::kAllPeers) {
        ENetPacket* packet = detail::createPacket(dataPtr, dataSize, reliable);
        if (packet) {
            // Destroys the packet itself when no peer took it.
            enet_host_broadcast(m_host.get(), options.getChannel(), packet);
        }
        return;
    }
    auto it = m_id2client.find(options.getPeerId());
    if (it == m_id2client.end()) {
        RUZO_ASSERT(it != m_id2client.end());
        return;
    }
    detail::queuePacket(it->second->peer, options.getChannel(), dataPtr, dataSize, reliable);
}

CallbackConnection EnetServerPacketConnection::addPacketReceivedCallback(PacketReceivedCallback callback) {
    return m_packetReceivedCallbacks.connect(std::move(callback));
}

void EnetServerPacketConnection::addStartedCallback(StartedCallback callback) {
    m_startedCallbacks.add(std::move(callback));
}

void EnetServerPacketConnection::addClientConnectedCallback(ClientConnectedCallback callback) {
    m_clientConnectedCallbacks.add(std::move(callback));
}

void EnetServerPacketConnection::addClientDisconnectedCallback(ClientDisconnectedCallback callback) {
    m_clientDisconnectedCallbacks.add(std::move(callback));
}

// The list is replaced as a whole, and an empty one admits everybody. It is consulted only in
// onConnect(), so clients already admitted stay, and stop() clears it, so it has to be set again
// before a restart.
void EnetServerPacketConnection::setAllowedClientIps(const IpList& ips) { m_allowedIps = ips; }

unsigned EnetServerPacketConnection::getNumConnectedClients() {
    unsigned count = 0;
    for (const auto& entry : m_clients) {
        // Records still in the handshake or already disconnecting are not counted, so the result
        // can be smaller than numClientRecords().
        if (entry.second->state == CS_CONNECTED) {
            ++count;
        }
    }
    return count;
}

EnetServerPacketConnection::ClientState EnetServerPacketConnection::clientState(std::uint32_t clientId) const {
    auto it = m_id2client.find(clientId);
    return it == m_id2client.end() ? CS_NONE : it->second->state;
}

void EnetServerPacketConnection::disconnect(std::uint32_t clientId) {
    auto itFindClient = m_id2client.find(clientId);
    if (itFindClient == m_id2client.end()) {
        RUZO_ASSERT(itFindClient != m_id2client.end());
        return;
    }
    // Only marks the record and asks ENet to disconnect; the record itself goes in onDisconnect()
    // when ENet reports the event. Because nothing is erased here, update() can call this while it
    // iterates over m_clients.
    itFindClient->second->state = CS_DISCONNECTING;
    enet_peer_disconnect(itFindClient->second->peer, 0);
}

void EnetServerPacketConnection::start(const Address& address, std::uint32_t maxClients) {
    if (m_state.get() != S_DEAD) {
        RUZO_ASSERT(m_state.get() == S_DEAD);
        RUZO_NET_EXCEPT("Object is not dead. Cannot start!");
    }
    // Each failure below puts the state back to S_DEAD before raising its exception, otherwise a
    // later start() would be refused.
    m_state.set(S_STARTING);
    if (maxClients == 0) {
        m_state.set(S_DEAD);
        RUZO_NET_EXCEPT("Maximum number of clients must be larger than 0.");
    }
    ENetAddress listen;
    // An empty ip keeps this default and listens on all interfaces.
    listen.host = ENET_HOST_ANY;
    std::string ip = address.ip();
    if (!ip.empty()) {
        if (ip == "localhost") {
            ip = "127.0.0.1";
        }
        if (enet_address_set_host(&listen, ip.c_str()) != 0) {
            m_state.set(S_DEAD);
            RUZO_NET_EXCEPT("Could not set server IP!");
        }
    }
    listen.port = address.port();
    // maxClients becomes the number of ENet peer slots, and the two zeros leave bandwidth
    // unlimited in both directions.
    detail::HostPtr host(enet_host_create(&listen, maxClients, detail::kChannelCount, 0, 0));
    if (!host) {
        m_state.set(S_DEAD);
        RUZO_NET_EXCEPT("Could not create server!");
    }
    m_listenAddress = listen;
    m_host = std::move(host);
    m_state.set(S_RUNNING);
    m_timer.start();
    m_lastUpdateTime = m_timer.getTime();

    // The state alone is not enough: a callback that stops and restarts the server leaves it
    // S_RUNNING again. Only the changed session shows that the inner start() has already
    // registered update(), and going on would register it twice and lose the first id.
    const std::uint64_t session = m_session;
    m_startedCallbacks.fire([this, session] { return m_session == session && m_state.get() == S_RUNNING; });
    // A started callback may have stopped the server again.
    if (m_session != session || m_state.get() != S_RUNNING) {
        return;
    }
    UpdateThread* registry = UpdateThread::instance();
    if (registry) {
        m_updateId = registry->add([this] { update(); });
    }
}

void EnetServerPacketConnection::stop() {
    const State state = m_state.get();
    if (state == S_DEAD) {
        if (m_updateId != 0) {
            UpdateThread* registry = UpdateThread::instance();
            if (registry) {
                registry->remove(m_updateId);
            }
            m_updateId = 0;
        }
        return;
    }
    // Called again from a callback during the wait below: that stop finishes.
    if (state == S_STOPPING) {
        return;
    }
    // Set before the wait, because this state makes send() refuse, onEvent() ignore new
    // connections, onPacket() withhold data and a nested stop() return.
    m_state.set(S_STOPPING);
    RUZO_ASSERT(m_host);
    if (m_host) {
        ENetHost* host = m_host.get();
        for (std::size_t i = 0; i < host->peerCount; ++i) {
            enet_peer_disconnect(&host->peers[i], 0);
        }
        // The update function still runs in the stopping state: it hears
        // the clients go and fires the client-disconnected callbacks.
        Timer waited;
        // Waits the full time even if the clients leave sooner.
        while (waited.getTime() < kStopWait) {
            net::update();
            native::sleep(10);
        }
    }
    if (m_updateId != 0) {
        UpdateThread* registry = UpdateThread::instance();
        if (registry) {
            registry->remove(m_updateId);
        }
        m_updateId = 0;
    }
    if (m_host) {
        ENetHost* host = m_host.get();
        for (std::size_t i = 0; i < host->peerCount; ++i) {
            host->peers[i].data = nullptr;
            // Peers that did not answer in time are dropped without an ENet event, so no
            // client-disconnected callback fires for them.
            enet_peer_reset(&host->peers[i]);
        }
        m_host.reset();
        ++m_session;
    }
    m_ipTexts.clear();
    m_allowedIps.clear();
    // These pointers refer to records owned by m_clients, so they go first. m_nextClientId is left
    // alone, so ids go on counting after a restart.
    m_id2client.clear();
    m_clients.clear();
    m_state.set(S_DEAD);
    m_timer.stop();
    m_timer.reset();
}

EnetServerPacketConnection::Client* EnetServerPacketConnection::findClient(const ENetPeer* peer) const {
    // The record rides on the peer as its user data; it is cleared whenever
    // the record goes, and checked against the peer it belongs to.
    Client* client = static_cast<Client*>(peer->data);
    return client && client->peer == peer ? client : nullptr;
}

// Converts each address once and caches the text. The reference survives later insertions, since
// map nodes do not move, but not stop(), which clears the cache.
const std::string& EnetServerPacketConnection::ipText(std::uint32_t host) {
    auto it = m_ipTexts.find(host);
    if (it == m_ipTexts.end()) {
        it = m_ipTexts.emplace(host, ipToString(host)).first;
    }
    return it->second;
}

void EnetServerPacketConnection::deleteRecord(std::map<ENetPeer*, std::unique_ptr<Client>>::iterator it) {
    it->first->data = nullptr;
    // The id is read from the record, so this must come before the erase that destroys it.
    m_id2client.erase(it->second->id);
    m_clients.erase(it);
}

void EnetServerPacketConnection::update() {
    const State state = m_state.get();
    if (state != S_RUNNING && state != S_STOPPING) {
        RUZO_ASSERT(state == S_RUNNING || state == S_STOPPING);
        return;
    }
    if (!m_host) {
        return;
    }

    const double now = m_timer.getTime();
    double deltaT = now - m_lastUpdateTime;
    // Two passes at the same timer reading give 0, which is raised to 0.0001 so that time moves
    // on. The negated test also catches NaN.
    if (!(deltaT >= 0.0001)) {
        deltaT = 0.0001;
    }
    RUZO_ASSERT(deltaT > 0., deltaT);
    for (const auto& entry : m_clients) {
        Client* c = entry.second.get();
        RUZO_ASSERT(c);
        if (c && c->state == CS_CONNECTING) {
            // Starts at 5.0; with passes 0.01 s apart it drops below zero after about 500 of them.
            // disconnect() then changes the state, so the client is neither aged nor disconnected
            // a second time.
            c->timeout -= deltaT;
            if (c->timeout < 0) {
                detail::progress("net_packet_server: client connection attempt timed out.");
                disconnect(c->id);
            }
        }
    }
    // Stored before events are handled, because a callback may restart the server, and start()
    // then sets this from a freshly reset timer.
    m_lastUpdateTime = now;

    // Every event pending is handled in this pass (within the drain
    // budget), so that a peer flooding the server cannot hold back the
    // others' packets and acknowledgements.
    const std::uint64_t session = m_session;
    detail::servicePass(m_host.get(), [this, session](const ENetEvent& event) {
        onEvent(event);
        const State now = m_state.get();
        // Returning false makes servicePass() leave at once, without touching the host again,
        // which a callback may have destroyed.
        return m_session == session && m_host && (now == S_RUNNING || now == S_STOPPING);
    });
}

void EnetServerPacketConnection::onEvent(const ENetEvent& event) {
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        detail::progress("net_packet_server: new client attempts to connect.");
        RUZO_ASSERT(event.peer);
        if (event.peer && m_state.get() != S_STOPPING) {
            onConnect(event.peer);
        }
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        RUZO_ASSERT(event.peer);
        if (event.peer) {
            onDisconnect(event.peer);
        }
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        onPacket(event);
        break;
    default:
        break;
    }
}

void EnetServerPacketConnection::onConnect(ENetPeer* peer) {
    peer->data = nullptr;
    const std::string ip = ipText(peer->address.host);
    detail::progress("net_packet_server: new client attempts to connect: '" + ip + ":" +
                     std::to_string(peer->address.port) + "'.");
    // Compared as exact text with the form ipText() gives; the port plays no part.
    if (!m_allowedIps.empty() && std::find(m_allowedIps.begin(), m_allowedIps.end(), ip) == m_allowedIps.end()) {
        detail::progress("net_packet_server: new client '" + ip + "' is NOT ALLOWED to connect. disconnecting.");
        // Drops the peer without an event, so a rejected client gets no id, no record and no
        // callback.
        enet_peer_reset(peer);
        return;
    }
    std::unique_ptr<Client> record(new Client{kHandshakeTimeOut, peer, CS_CONNECTING, m_nextClientId++,
                                              peer->address.host});
    Client* client = record.get();
    peer->data = client;
    detail::setPeerTimeouts(peer);
    // Moving the pointer leaves the record where it is, so the raw pointers stay valid.
    m_clients[peer] = std::move(record);
    m_id2client[client->id] = client;
    // Must follow the entry in m_id2client, where send() looks up the peer. This packet is what
    // completes the handshake on the client's side.
    send(client->id, &detail::kHandshakeMarker, 1, SendOptions());
}

void EnetServerPacketConnection::onDisconnect(ENetPeer* peer) {
    // Stays the reported id when the peer has no record, for example one that connected while the
    // server was stopping.
    std::uint32_t id = SendOptions::kAllPeers;
    std::uint32_t host = peer->address.host;
    auto it = m_clients.find(peer);
    if (it != m_clients.end()) {
        id = it->second->id;
        host = it->second->host;
        // The record goes before the callbacks run, so they already see CS_NONE for this id. They
        // also fire for clients that never finished the handshake.
        deleteRecord(it);
    }
    peer->data = nullptr;
    // A copy, not a reference: a callback may stop the server and clear the cache before the text
    // is printed below.
    const std::string text = host == 0 ? std::string("<null host>") : ipText(host);
    const std::uint64_t session = m_session;
    m_clientDisconnectedCallbacks.fire([this, session] { return m_session == session; }, id);
    detail::progress("net_packet_server: client '" + text + "' disconnected.");
}

void EnetServerPacketConnection::onPacket(const ENetEvent& event) {
    // Destroyed whatever the callbacks do, even if they stop the server.
    detail::PacketPtr packet(event.packet);
    RUZO_ASSERT(event.packet);
    RUZO_ASSERT(event.peer);
    if (!packet || !event.peer) {
        return;
    }
    // The packet comes from the network: a malformed arrival (a peer
    // without a record, an empty packet after the handshake) is dropped
    // and counted, never asserted on.
    Client* client = findClient(event.peer);
    if (!client) {
        ++m_droppedPackets;
        return;
    }
    const std::uint64_t session = m_session;
    // The first packet finishes the handshake whatever it holds, even
    // nothing: its content is never read.
    if (client->state == CS_CONNECTING) {
        const std::string& ip = ipText(event.peer->address.host);
        detail::progress("net_packet_server: client finished connecting: '" + ip + ":" +
                         std::to_string(event.peer->address.port) + "'.");
        // Set before the callbacks, so that getNumConnectedClients() already includes this client
        // when they run.
        client->state = CS_CONNECTED;
        const Address address(ip, event.peer->address.port);
        m_clientConnectedCallbacks.fire([this, session] { return m_session == session; }, client->id, address);
        return;
    }
    if (packet->dataLength == 0 || !packet->data) {
        ++m_droppedPackets;
        return;
    }
    // Packets from a client being disconnected, or arriving during stop(), are discarded without
    // being counted as malformed.
    if (client->state == CS_CONNECTED && m_state.get() != S_STOPPING) {
        // The data pointer is valid only during the callbacks, as the packet is destroyed when
        // this method returns; a receiver that needs the bytes later must copy them.
        m_packetReceivedCallbacks.fire(
            [this, session] { return m_session == session && m_state.get() == S_RUNNING; }, client->id,
            static_cast<const void*>(packet->data), static_cast<std::uint32_t>(packet->dataLength),
            static_cast<std::uint8_t>(event.channelID));
    }
}

} // namespace impl
} // namespace net
