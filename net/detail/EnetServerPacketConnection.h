// The server side of a packet connection over ENet. It admits clients by
// their ip text, numbers them 0, 1, 2, ... for its whole life, completes the
// handshake with each (it sends its marker as soon as ENet reports the
// client; the client's first packet finishes the handshake and is
// swallowed), disconnects clients that do not finish within 5 seconds, and
// delivers later packets with the sender's id. All network work happens in
// the update function it registers while running.
#pragma once

#include "net/PacketConnection.h"
#include "net/Timer.h"
#include "net/detail/Callbacks.h"
#include "net/detail/EnetSupport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace net {
namespace impl {

class EnetServerPacketConnection : public IServerPacketConnection {
public:
    enum State { S_DEAD = 0, S_STARTING = 1, S_RUNNING = 2, S_STOPPING = 3 };
    enum ClientState { CS_CONNECTING = 0, CS_CONNECTED = 1, CS_DISCONNECTING = 2, CS_NONE = 3 };

    /// Time a new client has to finish the handshake (seconds).
    static constexpr double kHandshakeTimeOut = 5.0;
    /// How long `stop` services the host so that clients hear of it (seconds).
    static constexpr double kStopWait = 2.0;

    EnetServerPacketConnection();
    ~EnetServerPacketConnection() override;

    void send(std::uint32_t peerId, const void* dataPtr, std::uint32_t dataSize,
              const SendOptions& options) override;
    void send(const void* dataPtr, std::uint32_t dataSize, const SendOptions& options) override;
    CallbackConnection addPacketReceivedCallback(PacketReceivedCallback callback) override;
    void addStartedCallback(StartedCallback callback) override;
    void start(const Address& address, std::uint32_t maxClients) override;
    void stop() override;
    void setAllowedClientIps(const IpList& ips) override;
    unsigned getNumConnectedClients() override;
    void disconnect(std::uint32_t clientId) override;
    void addClientConnectedCallback(ClientConnectedCallback callback) override;
    void addClientDisconnectedCallback(ClientDisconnectedCallback callback) override;

    // What tests look at.
    State state() const { return m_state.get(); }
    bool hasHost() const { return static_cast<bool>(m_host); }
    std::uint32_t updateId() const { return m_updateId; }
    /// Client records, whatever their state.
    std::size_t numClientRecords() const { return m_clients.size(); }
    /// The record's state for a client id; CS_NONE without a record.
    ClientState clientState(std::uint32_t clientId) const;
    /// Arrivals dropped as malformed (empty packets, peers without a record).
    std::uint64_t droppedPackets() const { return m_droppedPackets; }

private:
    struct Client {
        double timeout;
        ENetPeer* peer;
        ClientState state;
        std::uint32_t id;
        std::uint32_t host;
    };

    template <typename T>
    class Holder {
    public:
        explicit Holder(T value) : value_(value) {}
        T get() const { return value_; }
        void set(T value) { value_ = value; }

    private:
        T value_;
    };

    void update();
    void onEvent(const ENetEvent& event);
    void onConnect(ENetPeer* peer);
    void onDisconnect(ENetPeer* peer);
    void onPacket(const ENetEvent& event);
    Client* findClient(const ENetPeer* peer) const;
    const std::string& ipText(std::uint32_t host);
    void deleteRecord(std::map<ENetPeer*, std::unique_ptr<Client>>::iterator it);

    detail::CallbackSequence<StartedCallback> m_startedCallbacks;
    detail::CallbackSequence<ClientConnectedCallback> m_clientConnectedCallbacks;
    detail::CallbackSequence<ClientDisconnectedCallback> m_clientDisconnectedCallbacks;
    detail::CallbackTable<PacketReceivedCallback> m_packetReceivedCallbacks;
    Holder<State> m_state;
    ENetAddress m_listenAddress;
    detail::HostPtr m_host;
    std::uint32_t m_updateId;
    IpList m_allowedIps;
    std::map<std::uint32_t, std::string> m_ipTexts;
    std::map<ENetPeer*, std::unique_ptr<Client>> m_clients;
    std::map<std::uint32_t, Client*> m_id2client;
    std::uint32_t m_nextClientId;
    Timer m_timer;
    double m_lastUpdateTime;
    // Grows whenever the host goes, so that code that ran callbacks can tell
    // whether the server it was serving is still there.
    std::uint64_t m_session;
    std::uint64_t m_droppedPackets;
};

} // namespace impl
} // namespace net
