#include "net/detail/EnetClientPacketConnection.h"

#include "base/SmartAssert.h"
#include "net/Exception.h"
#include "net/Net.h"
#include "net/detail/UpdateThread.h"

#include <string>

namespace net {
namespace impl {

namespace {

// ENet host of a client: one peer, 7200 bytes/s in, 3600 bytes/s out.
const std::size_t kClientPeers = 1;
const enet_uint32 kIncomingBandwidth = 7200;
const enet_uint32 kOutgoingBandwidth = 3600;

std::string peerText(const ENetPeer* peer) {
    return ipToString(peer->address.host) + ":" + std::to_string(peer->address.port);
}

} // namespace

EnetClientPacketConnection::EnetClientPacketConnection()
    : m_serverAddress(),
      m_connectPeer(nullptr),
      m_serverPeer(nullptr),
      m_ready(false),
      m_updateId(0),
      m_connecting(false),
      m_attemptFailed(false),
      m_session(0),
      m_droppedPackets(0) {}

EnetClientPacketConnection::~EnetClientPacketConnection() { disconnect(); }

void EnetClientPacketConnection::send(std::uint32_t /*peerId*/, const void* dataPtr, std::uint32_t dataSize,
                                      const SendOptions& options) {
    send(dataPtr, dataSize, options);
}

void EnetClientPacketConnection::send(const void* dataPtr, std::uint32_t dataSize, const SendOptions& options) {
    if (!m_ready) {
        RUZO_ASSERT(m_ready);
        return;
    }
    RUZO_ASSERT(dataSize > 0);
    RUZO_ASSERT(dataPtr);
    // An empty or missing buffer would send nothing meaningful (or heap
    // garbage): send nothing.
    if (!dataPtr || dataSize == 0) {
        return;
    }
    // The server went away (it stopped, restarted or timed out): the
    // packet goes nowhere. That is the network's doing, not a programming
    // error, so it is only a warning and the program goes on.
    if (!m_serverPeer) {
        RUZO_ASSERT(m_serverPeer).warning("net_packet_client: no server, the packet is not sent");
        return;
    }
    detail::queuePacket(m_serverPeer, options.getChannel(), dataPtr, dataSize,
                        options.getReliability() == R_RELIABLE);
}

CallbackConnection EnetClientPacketConnection::addPacketReceivedCallback(PacketReceivedCallback callback) {
    return m_packetReceivedCallbacks.connect(std::move(callback));
}

void EnetClientPacketConnection::addStartedCallback(StartedCallback callback) {
    m_startedCallbacks.add(std::move(callback));
}

void EnetClientPacketConnection::addTimeOutCallback(TimeOutCallback callback) {
    m_timeOutCallbacks.add(std::move(callback));
}

void EnetClientPacketConnection::connect(const Address& address, bool wait, std::uint32_t /*extra*/) {
    if (m_ready) {
        RUZO_ASSERT(!m_ready);
        return;
    }
    // An earlier attempt still short of stage 1 is abandoned, so that its
    // host and update function are not left behind.
    releaseHost();

    std::string ip = address.ip();
    if (ip == "localhost") {
        ip = "127.0.0.1";
    }
    if (ip.empty()) {
        RUZO_ASSERT(!ip.empty());
        detail::failure("client: Need a valid IP! rIP=" + ip);
        RUZO_NET_EXCEPT("Need a valid IP!");
    }

    detail::HostPtr host(enet_host_create(nullptr, kClientPeers, detail::kChannelCount, kIncomingBandwidth,
                                          kOutgoingBandwidth));
    if (!host) {
        detail::failure("Could not create client!");
        RUZO_NET_EXCEPT("Could not create client!");
    }
    ENetAddress serverAddress;
    const int ret = enet_address_set_host(&serverAddress, ip.c_str());
    if (ret != 0) {
        RUZO_ASSERT(ret == 0);
        detail::failure("Could not set address!");
        RUZO_NET_EXCEPT("Could not set address!");
    }
    serverAddress.port = address.port();
    ENetPeer* peer = enet_host_connect(host.get(), &serverAddress, detail::kChannelCount, 0);
    if (!peer) {
        detail::failure("Could not connect to server!");
        RUZO_NET_EXCEPT("Could not connect to server!");
    }

    m_serverAddress = serverAddress;
    m_host = std::move(host);
    m_connectPeer = peer;
    m_connecting = true;
    m_attemptFailed = false;
    m_handshakeTimer.reset();
    UpdateThread* registry = UpdateThread::instance();
    if (registry) {
        m_updateId = registry->add([this] { update(); });
    }

    if (!wait) {
        return;
    }
    const std::uint64_t session = m_session;
    Timer waited;
    while (m_session == session && m_connecting && !m_ready) {
        if (m_attemptFailed || waited.getTime() > kConnectWaitLimit || !m_updateId) {
            releaseHost();
            detail::failure("Could not connect to server!");
            RUZO_NET_EXCEPT("Could not connect to server!");
        }
        native::sleep(10);
        net::update();
    }
}

void EnetClientPacketConnection::disconnect() {
    if (!m_ready) {
        // Nothing connected; an attempt short of stage 1 is dropped.
        releaseHost();
        return;
    }
    RUZO_ASSERT(m_host);
    if (m_host) {
        if (m_serverPeer) {
            enet_peer_disconnect(m_serverPeer, 0);
        }
        // Keep servicing the host (through the still registered update
        // function) so that the disconnection reaches the server.
        const std::uint64_t session = m_session;
        Timer waited;
        while (waited.getTime() < kDisconnectWait) {
            net::update();
            native::sleep(10);
        }
        // A callback may have disconnected already during the wait.
        if (m_session == session) {
            releaseHost();
        }
    }
    m_ready = false;
    m_serverPeer = nullptr;
    m_connecting = false;
}

void EnetClientPacketConnection::unregisterUpdate() {
    if (m_updateId != 0) {
        UpdateThread* registry = UpdateThread::instance();
        if (registry) {
            registry->remove(m_updateId);
        }
        m_updateId = 0;
    }
}

void EnetClientPacketConnection::releaseHost() {
    unregisterUpdate();
    if (m_host) {
        if (m_connectPeer) {
            enet_peer_reset(m_connectPeer);
        }
        m_host.reset();
        ++m_session;
    }
    m_connectPeer = nullptr;
    m_serverPeer = nullptr;
    m_ready = false;
    m_connecting = false;
}

void EnetClientPacketConnection::update() {
    if (!m_ready && !m_connecting) {
        return;
    }
    if (!m_host) {
        return;
    }
    // Every event pending is handled in this pass (within the drain
    // budget), so that a backlog of the server's packets does not grow.
    const std::uint64_t session = m_session;
    const int handled = detail::servicePass(m_host.get(), [this, session](const ENetEvent& event) {
        onEvent(event);
        return m_session == session && m_host && (m_ready || m_connecting);
    });
    if (handled == 0 && m_session == session && m_connecting &&
        m_handshakeTimer.getTime() > kHandshakeTimeOut) {
        m_handshakeTimer.stop();
        m_handshakeTimer.reset();
        m_timeOutCallbacks.fire([this, session] { return m_session == session && m_connecting; });
    }
}

void EnetClientPacketConnection::onEvent(const ENetEvent& event) {
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        RUZO_ASSERT(event.peer);
        if (!event.peer) {
            return;
        }
        detail::progress("net_packet_client: (stage1) connected to " + peerText(event.peer) + ".");
        m_serverPeer = event.peer;
        detail::setPeerTimeouts(m_serverPeer);
        m_ready = true;
        send(&detail::kHandshakeMarker, 1, SendOptions());
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        detail::progress("net_packet_client: disconnected.");
        m_serverPeer = nullptr;
        if (!m_ready) {
            m_attemptFailed = true;
        }
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        onPacket(event);
        break;
    default:
        detail::progress("net_packet_client: unhandled event.");
        break;
    }
}

void EnetClientPacketConnection::onPacket(const ENetEvent& event) {
    // Destroyed whatever the callbacks do, even if they release the host.
    detail::PacketPtr packet(event.packet);
    RUZO_ASSERT(event.packet);
    if (!packet) {
        return;
    }
    // The packet comes from the network: a malformed arrival (no server,
    // an empty packet after the handshake) is dropped and counted, never
    // asserted on.
    if (!m_serverPeer) {
        ++m_droppedPackets;
        return;
    }
    const std::uint64_t session = m_session;
    // The first packet finishes the handshake whatever it holds, even
    // nothing: its content is never read.
    if (m_connecting) {
        detail::progress("net_packet_client: (stage2) connected to " + peerText(m_serverPeer) + ".");
        m_connecting = false;
        m_startedCallbacks.fire([this, session] { return m_session == session && m_ready; });
        return;
    }
    if (packet->dataLength == 0 || !packet->data) {
        ++m_droppedPackets;
        return;
    }
    m_packetReceivedCallbacks.fire([this, session] { return m_session == session && m_serverPeer; },
                                   std::uint32_t(0), static_cast<const void*>(packet->data),
                                   static_cast<std::uint32_t>(packet->dataLength),
                                   static_cast<std::uint8_t>(event.channelID));
}

} // namespace impl
} // namespace net
