// Packet connections over loopback beside raw ENet driven the same way.
// Ours: a server and a client connection in this process, pumped by
// net::update (each connection's update function services its host once,
// waiting up to 5 ms for one event, then the pass sleeps 10 ms). The peer:
// two raw ENet hosts with the same parameters, one enet_host_service call
// each per pass, then the same 10 ms sleep. The passes are paced by the
// sleep, so the figure to compare is the CPU time per packet; wall-clock
// packets per second and round trips are reported as counters.
//
//   RoundTrip: one packet to the server and its echo back per iteration.
//   Stream:    eight packets in flight; one echo received per iteration.
#include "net/Net.h"
#include "net/PacketConnection.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace {

const std::uint16_t kPort = 42100;
const std::uint32_t kPacketSize = 64;
const int kInFlight = 8;

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What one run of a benchmark body needs from either side.
struct Echoes {
    long received = 0;
};

void report(benchmark::State& state, double wallSeconds, long packets, long roundTrips) {
    state.SetItemsProcessed(packets);
    state.counters["wall_packets_per_s"] = packets / wallSeconds;
    if (roundTrips > 0) {
        state.counters["wall_round_trip_ms"] = 1000.0 * wallSeconds / roundTrips;
    }
}

// Ours: server echoes every packet to its sender.
void runOurs(benchmark::State& state, int inFlight) {
    net::initialize();
    std::unique_ptr<net::IServerPacketConnection> server(net::createServerPacketConnection());
    std::unique_ptr<net::IClientPacketConnection> client(net::createClientPacketConnection());
    server->addPacketReceivedCallback([&](std::uint32_t peer, const void* data, std::uint32_t size, std::uint8_t) {
        server->send(peer, data, size, net::SendOptions());
    });
    Echoes echoes;
    client->addPacketReceivedCallback(
        [&](std::uint32_t, const void*, std::uint32_t, std::uint8_t) { ++echoes.received; });
    bool started = false;
    client->addStartedCallback([&] { started = true; });
    server->start(net::Address(kPort), 4);
    client->connect(net::Address(kPort), true, 0);
    while (!started || server->getNumConnectedClients() == 0) {
        net::update();
    }
    std::uint8_t payload[kPacketSize];
    std::memset(payload, 0x5A, sizeof payload);
    for (int i = 0; i < inFlight; ++i) {
        client->send(payload, kPacketSize, net::SendOptions());
    }
    long packets = 0;
    const double begin = now();
    for (auto _ : state) {
        const long target = echoes.received + 1;
        while (echoes.received < target) {
            net::update();
        }
        client->send(payload, kPacketSize, net::SendOptions());
        packets += 2;  // there and back
    }
    report(state, now() - begin, packets, inFlight == 1 ? packets / 2 : 0);
    client.reset();
    server.reset();
    net::shutdown();
}

// The peer: the same hosts and passes through raw ENet calls.
struct RawPair {
    ENetHost* server = nullptr;
    ENetHost* client = nullptr;
    ENetPeer* toServer = nullptr;
    bool clientUp = false, serverUp = false;
    Echoes echoes;

    RawPair() {
        enet_initialize();
        ENetAddress listen;
        listen.host = ENET_HOST_ANY;
        listen.port = kPort + 1;
        server = enet_host_create(&listen, 4, 2, 0, 0);
        client = enet_host_create(nullptr, 1, 2, 7200, 3600);
        ENetAddress address;
        enet_address_set_host(&address, "127.0.0.1");
        address.port = kPort + 1;
        toServer = enet_host_connect(client, &address, 2, 0);
    }
    ~RawPair() {
        enet_peer_reset(toServer);
        enet_host_destroy(client);
        enet_host_destroy(server);
        enet_deinitialize();
    }
    void pass() {
        ENetEvent event;
        if (enet_host_service(client, &event, 5) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                clientUp = true;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                ++echoes.received;
                enet_packet_destroy(event.packet);
            }
        }
        if (enet_host_service(server, &event, 5) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                serverUp = true;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                ENetPacket* echo = enet_packet_create(event.packet->data, event.packet->dataLength,
                                                      ENET_PACKET_FLAG_RELIABLE);
                if (enet_peer_send(event.peer, 0, echo) < 0) {
                    enet_packet_destroy(echo);
                }
                enet_packet_destroy(event.packet);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    void send(const std::uint8_t* payload) {
        ENetPacket* packet = enet_packet_create(payload, kPacketSize, ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(toServer, 0, packet) < 0) {
            enet_packet_destroy(packet);
        }
    }
};

void runRaw(benchmark::State& state, int inFlight) {
    RawPair pair;
    while (!pair.clientUp || !pair.serverUp) {
        pair.pass();
    }
    std::uint8_t payload[kPacketSize];
    std::memset(payload, 0x5A, sizeof payload);
    for (int i = 0; i < inFlight; ++i) {
        pair.send(payload);
    }
    long packets = 0;
    const double begin = now();
    for (auto _ : state) {
        const long target = pair.echoes.received + 1;
        while (pair.echoes.received < target) {
            pair.pass();
        }
        pair.send(payload);
        packets += 2;
    }
    report(state, now() - begin, packets, inFlight == 1 ? packets / 2 : 0);
}

void BM_Ours_RoundTrip(benchmark::State& state) { runOurs(state, 1); }
void BM_RawEnet_RoundTrip(benchmark::State& state) { runRaw(state, 1); }
void BM_Ours_Stream(benchmark::State& state) { runOurs(state, kInFlight); }
void BM_RawEnet_Stream(benchmark::State& state) { runRaw(state, kInFlight); }

// Each iteration takes a few 10 ms passes: fixed counts keep a run short.
BENCHMARK(BM_Ours_RoundTrip)->Iterations(150)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawEnet_RoundTrip)->Iterations(150)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ours_Stream)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawEnet_Stream)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
