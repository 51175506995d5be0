// Packet connections over loopback beside raw ENet driven the same way.
// Ours: connections pumped by net::update (each connection's update
// function waits up to 5 ms for its first event, takes every event pending,
// flushes its host, then the pass sleeps 10 ms). The peer: raw ENet hosts
// with the same parameters, each drained the same way per pass, then the
// same 10 ms sleep. Passes are paced by the sleep, so Google Benchmark's
// items per CPU second say little; the counters give packets per second by
// wall clock and CPU microseconds per packet (of the benchmark's thread).
//
//   RoundTrip: one packet to the server and its echo back per iteration.
//   Stream:    eight packets in flight; one echo received per iteration.
//   TenClients: ten raw ENet clients in a feeder thread offer the server
//              reliable packets, 1000 a second each or as fast as it takes
//              them; one iteration is one pass of the server (ours, raw
//              ENet drained with the same sleep, raw ENet drained in a
//              tight loop for as long as a pass lasts).
#include "net/Net.h"
#include "net/PacketConnection.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

const std::uint16_t kPort = 42100;
const std::uint32_t kPacketSize = 64;
const int kInFlight = 8;

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU seconds of the calling thread.
double threadCpu() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Starts the clocks of one benchmark body; report() reads them.
struct Clocks {
    double wall = now();
    double cpu = threadCpu();
};

void sleepPass() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

// Drains a raw host as our connections do: the first service call waits up
// to 5 ms, then every pending event, then a flush. Returns the events seen.
template <typename Handle>
int drainRaw(ENetHost* host, Handle handle, enet_uint32 firstWaitMs = 5) {
    ENetEvent event;
    int n = 0;
    for (int r = enet_host_service(host, &event, firstWaitMs); r > 0; r = enet_host_service(host, &event, 0)) {
        ++n;
        handle(event);
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            enet_packet_destroy(event.packet);
        }
    }
    if (n) {
        enet_host_flush(host);
    }
    return n;
}

// What one run of a benchmark body needs from either side.
struct Echoes {
    long received = 0;
};

void report(benchmark::State& state, const Clocks& clocks, long packets, long roundTrips) {
    const double wall = now() - clocks.wall;
    const double cpu = threadCpu() - clocks.cpu;
    state.counters["wall_packets_per_s"] = packets / wall;
    state.counters["cpu_us_per_packet"] = packets ? 1e6 * cpu / packets : 0.0;
    if (roundTrips > 0) {
        state.counters["wall_round_trip_ms"] = 1000.0 * wall / roundTrips;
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
    const Clocks clocks;
    for (auto _ : state) {
        const long target = echoes.received + 1;
        while (echoes.received < target) {
            net::update();
        }
        client->send(payload, kPacketSize, net::SendOptions());
        packets += 2;  // there and back
    }
    report(state, clocks, packets, inFlight == 1 ? packets / 2 : 0);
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
        drainRaw(client, [this](const ENetEvent& event) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                clientUp = true;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                ++echoes.received;
            }
        });
        drainRaw(server, [this](const ENetEvent& event) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                serverUp = true;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                ENetPacket* echo = enet_packet_create(event.packet->data, event.packet->dataLength,
                                                      ENET_PACKET_FLAG_RELIABLE);
                if (enet_peer_send(event.peer, 0, echo) < 0) {
                    enet_packet_destroy(echo);
                }
            }
        });
        sleepPass();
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
    const Clocks clocks;
    for (auto _ : state) {
        const long target = pair.echoes.received + 1;
        while (pair.echoes.received < target) {
            pair.pass();
        }
        pair.send(payload);
        packets += 2;
    }
    report(state, clocks, packets, inFlight == 1 ? packets / 2 : 0);
}

// Ten raw ENet clients on their own thread (no bandwidth limits), each
// offering reliable packets to the server at a fixed rate, or as fast as
// its queue empties when the rate is 0. Each answers the server's first
// packet with one byte, which finishes our server's handshake.
class Feeder {
public:
    static const int kClients = 10;
    static const std::size_t kQueued = 64;

    Feeder(std::uint16_t port, double packetsPerSecondEach)
        : rate_(packetsPerSecondEach), thread_([this, port] { run(port); }) {}
    ~Feeder() {
        stop_ = true;
        thread_.join();
    }

private:
    void run(std::uint16_t port) {
        ENetAddress address;
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        std::vector<ENetHost*> hosts;
        std::vector<ENetPeer*> peers;
        std::vector<bool> up(kClients, false);
        for (int i = 0; i < kClients; ++i) {
            hosts.push_back(enet_host_create(nullptr, 1, 2, 0, 0));
            peers.push_back(enet_host_connect(hosts.back(), &address, 2, 0));
        }
        std::uint8_t payload[kPacketSize];
        std::memset(payload, 0x5A, sizeof payload);
        std::vector<double> offered(kClients, 0.0);
        double last = now();
        while (!stop_) {
            const double t = now();
            for (double& budget : offered) {
                budget = std::min(budget + (t - last) * rate_, double(kQueued));
            }
            last = t;
            for (int i = 0; i < kClients; ++i) {
                drainRaw(hosts[i], [&](const ENetEvent& event) {
                    if (event.type == ENET_EVENT_TYPE_RECEIVE && !up[i]) {
                        const std::uint8_t answer = 1;
                        enet_peer_send(peers[i], 0, enet_packet_create(&answer, 1, ENET_PACKET_FLAG_RELIABLE));
                        up[i] = true;
                    }
                }, 0);
                while (up[i] && enet_list_size(&peers[i]->outgoingCommands) < kQueued &&
                       (rate_ == 0.0 || offered[i] >= 1.0)) {
                    offered[i] -= 1.0;
                    ENetPacket* packet = enet_packet_create(payload, kPacketSize, ENET_PACKET_FLAG_RELIABLE);
                    if (enet_peer_send(peers[i], 0, packet) < 0) {
                        enet_packet_destroy(packet);
                        break;
                    }
                }
                enet_host_flush(hosts[i]);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        for (int i = 0; i < kClients; ++i) {
            enet_peer_reset(peers[i]);
            enet_host_destroy(hosts[i]);
        }
    }

    const double rate_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// How long the feeder gets to connect and fill its queues (seconds).
const double kFeederWarmUp = 1.0;

void BM_Ours_TenClients(benchmark::State& state) {
    net::initialize();
    std::unique_ptr<net::IServerPacketConnection> server(net::createServerPacketConnection());
    long received = 0;
    server->addPacketReceivedCallback([&](std::uint32_t, const void*, std::uint32_t, std::uint8_t) { ++received; });
    server->start(net::Address(kPort + 10), 16);
    {
        Feeder feeder(kPort + 10, static_cast<double>(state.range(0)));
        const double warm = now() + kFeederWarmUp;
        while (now() < warm) {
            net::update();
        }
        const long before = received;
        const Clocks clocks;
        for (auto _ : state) {
            net::update();
        }
        report(state, clocks, received - before, 0);
    }
    server.reset();
    net::shutdown();
}

// The raw server: drained per pass, then either the 10 ms sleep or, in a
// tight loop, draining again for as long as that pass would last.
void runRawTenClients(benchmark::State& state, bool sleep) {
    enet_initialize();
    const std::uint16_t port = static_cast<std::uint16_t>(kPort + (sleep ? 11 : 12));
    ENetAddress listen;
    listen.host = ENET_HOST_ANY;
    listen.port = port;
    ENetHost* server = enet_host_create(&listen, 16, 2, 0, 0);
    long received = 0;
    auto handle = [&](const ENetEvent& event) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            const std::uint8_t marker = 0x2A;
            enet_peer_send(event.peer, 0, enet_packet_create(&marker, 1, ENET_PACKET_FLAG_RELIABLE));
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            ++received;
        }
    };
    auto pass = [&] {
        if (sleep) {
            drainRaw(server, handle);
            sleepPass();
            return;
        }
        const double end = now() + 0.010;
        while (now() < end) {
            drainRaw(server, handle, 0);
        }
    };
    {
        Feeder feeder(port, static_cast<double>(state.range(0)));
        const double warm = now() + kFeederWarmUp;
        while (now() < warm) {
            pass();
        }
        const long before = received;
        const Clocks clocks;
        for (auto _ : state) {
            pass();
        }
        report(state, clocks, received - before, 0);
    }
    enet_host_destroy(server);
    enet_deinitialize();
}

void BM_RawEnet_TenClients(benchmark::State& state) { runRawTenClients(state, true); }
void BM_RawEnetTight_TenClients(benchmark::State& state) { runRawTenClients(state, false); }

void BM_Ours_RoundTrip(benchmark::State& state) { runOurs(state, 1); }
void BM_RawEnet_RoundTrip(benchmark::State& state) { runRaw(state, 1); }
void BM_Ours_Stream(benchmark::State& state) { runOurs(state, kInFlight); }
void BM_RawEnet_Stream(benchmark::State& state) { runRaw(state, kInFlight); }

// Each iteration takes a few 10 ms passes: fixed counts keep a run short.
BENCHMARK(BM_Ours_RoundTrip)->Iterations(150)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawEnet_RoundTrip)->Iterations(150)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ours_Stream)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawEnet_Stream)->Iterations(300)->Unit(benchmark::kMicrosecond);
// The argument is the rate each client offers (packets per second; 0: as
// fast as the server takes them).
BENCHMARK(BM_Ours_TenClients)->Arg(1000)->Arg(0)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawEnet_TenClients)->Arg(1000)->Arg(0)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawEnetTight_TenClients)->Arg(1000)->Arg(0)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
