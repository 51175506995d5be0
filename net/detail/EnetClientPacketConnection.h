// The client side of a packet connection over ENet. It connects to one
// server and completes the two-stage handshake: stage 1 when ENet reports
// the connection (sends work from then on, and the client sends its
// marker), stage 2 when the first packet from the server arrives (that
// packet is swallowed and the started callbacks fire). All network work
// happens in the update function it registers while connecting or
// connected.
#pragma once

#include "net/PacketConnection.h"
#include "net/Timer.h"
#include "net/detail/Callbacks.h"
#include "net/detail/EnetSupport.h"

#include <cstdint>

namespace net {
namespace impl {

class EnetClientPacketConnection : public IClientPacketConnection {
public:
    /// How long `connect` with wait set waits for stage 1 (seconds).
    static constexpr double kConnectWaitLimit = 10.0;
    /// Time-out callbacks fire after this long without a handshake (seconds).
    static constexpr double kHandshakeTimeOut = 2.0;
    /// How long `disconnect` services the host so that the server hears of it.
    static constexpr double kDisconnectWait = 1.0;

    EnetClientPacketConnection();
    ~EnetClientPacketConnection() override;

    void send(std::uint32_t peerId, const void* dataPtr, std::uint32_t dataSize,
              const SendOptions& options) override;
    void send(const void* dataPtr, std::uint32_t dataSize, const SendOptions& options) override;
    CallbackConnection addPacketReceivedCallback(PacketReceivedCallback callback) override;
    void addStartedCallback(StartedCallback callback) override;
    void connect(const Address& address, bool wait, std::uint32_t extra) override;
    void disconnect() override;
    void addTimeOutCallback(TimeOutCallback callback) override;

    // What tests look at.
    bool isReady() const { return m_ready; }
    bool isConnecting() const { return m_connecting; }
    bool hasHost() const { return static_cast<bool>(m_host); }
    std::uint32_t updateId() const { return m_updateId; }
    const ENetPeer* serverPeer() const { return m_serverPeer; }
    /// Arrivals dropped as malformed (empty packets, packets without a server).
    std::uint64_t droppedPackets() const { return m_droppedPackets; }

private:
    void update();
    void onEvent(const ENetEvent& event);
    void onPacket(const ENetEvent& event);
    void unregisterUpdate();
    /// Drops the ENet host of the current attempt or connection and its
    /// update function, without telling the server.
    void releaseHost();

    detail::CallbackSequence<StartedCallback> m_startedCallbacks;
    detail::CallbackTable<PacketReceivedCallback> m_packetReceivedCallbacks;
    detail::CallbackSequence<TimeOutCallback> m_timeOutCallbacks;
    ENetAddress m_serverAddress;
    detail::HostPtr m_host;
    ENetPeer* m_connectPeer;
    ENetPeer* m_serverPeer;
    bool m_ready;
    std::uint32_t m_updateId;
    bool m_connecting;
    // Set when ENet gives up on the attempt before stage 1.
    bool m_attemptFailed;
    Timer m_handshakeTimer;
    // Grows whenever the host goes, so that code that ran callbacks can tell
    // whether the connection it was serving is still there.
    std::uint64_t m_session;
    std::uint64_t m_droppedPackets;
};

} // namespace impl
} // namespace net
