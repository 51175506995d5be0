// Packet connections under load: one server in this process and 100
// clients spread over client processes of ten clients each (this binary run
// with --load-clients), connecting at about 25 a second. Each client sends
// sequence-numbered reliable packets on channels 0 and 1, two at a time;
// the server echoes each back to its sender. Every client must be held and
// every packet must come back exactly once and in order per channel.
//
// RUZO_NET_LOAD_CLIENTS and RUZO_NET_LOAD_PACKETS set other client and
// packet counts (rounded up to whole processes of ten clients); the time
// limits grow with both.
#include "PacketTestSupport.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace nettest;

const std::uint16_t kPort = 41600;
const int kClientsPerProcess = 10;
const double kConnectionsPerSecond = 25.0;
const std::uint32_t kWindow = 2;  // packets in flight per client

std::uint32_t fromEnvironment(const char* name, std::uint32_t fallback) {
    const char* text = std::getenv(name);
    const long n = text ? std::atol(text) : 0;
    return n > 0 ? static_cast<std::uint32_t>(n) : fallback;
}
std::uint32_t packetsPerClient() { return fromEnvironment("RUZO_NET_LOAD_PACKETS", 200); }
int processCount() {
    return static_cast<int>((fromEnvironment("RUZO_NET_LOAD_CLIENTS", 100) + kClientsPerProcess - 1) /
                            kClientsPerProcess);
}

// A client process's sending phase (seconds): a fixed margin, the ramp of
// all connections, and a generous share per packet.
double workerLimit(std::uint32_t packets, int processes) {
    return 30.0 + processes * kClientsPerProcess / kConnectionsPerSecond + 0.15 * packets;
}
// The whole test: the sending phase, then each client's one-second
// disconnect in turn, and a margin.
double timeLimit(std::uint32_t packets, int processes) {
    return workerLimit(packets, processes) + kClientsPerProcess * 1.0 + 15.0;
}

struct Echo {
    std::uint32_t client;  // the sender's index over all processes
    std::uint32_t sequence;
    double sentAt;  // seconds, steady clock of the sending process
    std::uint8_t filler[16];
};

// One client of a client process and what came back to it.
struct LoadClient {
    std::unique_ptr<net::IClientPacketConnection> connection;
    std::uint32_t index = 0;
    bool started = false;
    bool sending = true;
    std::uint32_t sent = 0;
    std::uint32_t delivered = 0;
    std::uint32_t duplicated = 0;
    std::uint32_t reordered = 0;
    std::int64_t last[2] = {-1, -1};
    std::set<std::uint32_t> seen;
    std::vector<double> roundTrips;
};

void sendNext(LoadClient& client) {
    Echo echo;
    std::memset(&echo, 0, sizeof echo);
    echo.client = client.index;
    echo.sequence = client.sent++;
    echo.sentAt = seconds();
    client.connection->send(&echo, sizeof echo,
                            net::SendOptions().channel(static_cast<unsigned char>(echo.sequence % 2)));
}

// The client process: connects its clients at the given rate, keeps two
// packets per client in flight until all came back, writes one line per
// client to the result file, then disconnects them.
int runClients(char** argv) {
    const std::uint16_t port = static_cast<std::uint16_t>(std::atoi(argv[2]));
    const int count = std::atoi(argv[3]);
    const std::uint32_t packets = static_cast<std::uint32_t>(std::atol(argv[4]));
    const std::uint32_t firstIndex = static_cast<std::uint32_t>(std::atol(argv[5]));
    const double interval = std::atof(argv[6]);
    const std::string resultFile = argv[7];
    const double limit = std::atof(argv[8]);
    if (!net::initialize()) {
        return 2;
    }
    std::vector<std::unique_ptr<LoadClient>> clients;
    const double begin = seconds();
    double nextConnect = begin;
    auto finished = [&] {
        if (static_cast<int>(clients.size()) < count) {
            return false;
        }
        for (const auto& client : clients) {
            if (client->delivered + client->duplicated < packets) {
                return false;
            }
        }
        return true;
    };
    while (!finished() && seconds() - begin < limit) {
        if (static_cast<int>(clients.size()) < count && seconds() >= nextConnect) {
            nextConnect += interval;
            clients.emplace_back(new LoadClient());
            LoadClient& client = *clients.back();
            client.index = firstIndex + static_cast<std::uint32_t>(clients.size() - 1);
            client.connection.reset(net::createClientPacketConnection());
            client.connection->addStartedCallback([&client, packets] {
                client.started = true;
                while (client.sent < std::min(kWindow, packets)) {
                    sendNext(client);
                }
            });
            client.connection->addPacketReceivedCallback(
                [&client, packets](std::uint32_t, const void* data, std::uint32_t size, std::uint8_t channel) {
                    Echo echo;
                    if (size != sizeof echo) {
                        return;
                    }
                    std::memcpy(&echo, data, sizeof echo);
                    if (echo.client != client.index || !client.seen.insert(echo.sequence).second) {
                        ++client.duplicated;
                        return;
                    }
                    ++client.delivered;
                    client.roundTrips.push_back(seconds() - echo.sentAt);
                    if (static_cast<std::int64_t>(echo.sequence) < client.last[channel % 2] ||
                        echo.sequence % 2 != channel) {
                        ++client.reordered;
                    }
                    client.last[channel % 2] = echo.sequence;
                    if (client.sending && client.sent < packets) {
                        sendNext(client);
                    }
                });
            client.connection->connect(net::Address(port), false, 0);
        }
        net::update();
    }
    // Nothing is sent from here on (disconnecting still delivers echoes),
    // so the counts written now are final.
    for (const auto& client : clients) {
        client->sending = false;
    }
    {
        std::ofstream out(resultFile);
        for (const auto& client : clients) {
            out << "client " << client->started << " " << client->sent << " " << client->delivered << " "
                << client->duplicated << " " << client->reordered << "\n";
            for (double rtt : client->roundTrips) {
                out << "rtt " << rtt << "\n";
            }
        }
        out << "end\n";
    }
    clients.clear();  // each disconnects, servicing its host for a second
    net::shutdown();
    return 0;
}

class LoadTest : public PacketTest {};

TEST_F(LoadTest, EveryClientIsHeldAndGetsEveryEchoBack) {
    const double begin = seconds();
    const std::uint32_t packets = packetsPerClient();
    const int processes = processCount();
    const int total = processes * kClientsPerProcess;
    const double limit = timeLimit(packets, processes);
    Server& server = newServer();
    std::uint64_t echoed = 0, serverOutOfOrder = 0;
    std::map<std::pair<std::uint32_t, std::uint8_t>, std::int64_t> lastAtServer;
    server.addPacketReceivedCallback(
        [&](std::uint32_t peer, const void* data, std::uint32_t size, std::uint8_t channel) {
            Echo echo;
            if (size == sizeof echo) {
                std::memcpy(&echo, data, sizeof echo);
                std::int64_t& last = lastAtServer.emplace(std::make_pair(peer, channel), -1).first->second;
                if (static_cast<std::int64_t>(echo.sequence) <= last) {
                    ++serverOutOfOrder;
                }
                last = echo.sequence;
            }
            server.send(peer, data, size, net::SendOptions().channel(channel));
            ++echoed;
        });
    unsigned mostConnected = 0;
    server.start(net::Address(kPort), static_cast<std::uint32_t>(total + 8));

    // The client processes, each connecting its share of the 25 a second.
    const std::string dir = testing::TempDir();
    std::vector<pid_t> workers;
    std::vector<std::string> results;
    const double interval = processes / kConnectionsPerSecond;
    for (int p = 0; p < processes; ++p) {
        results.push_back(dir + "/ruzo_netload_" + std::to_string(getpid()) + "_" + std::to_string(p) + ".txt");
        std::remove(results.back().c_str());
        const std::vector<std::string> args = {
            "/proc/self/exe", "--load-clients", std::to_string(kPort), std::to_string(kClientsPerProcess),
            std::to_string(packets), std::to_string(p * kClientsPerProcess), std::to_string(interval), results.back(),
            std::to_string(workerLimit(packets, processes))};
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Progress lines of 10 clients a process would drown the log.
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            std::vector<char*> argv;
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            argv.push_back(nullptr);
            execv("/proc/self/exe", argv.data());
            _exit(127);
        }
        workers.push_back(pid);
        pumpFor(interval / processes);  // spread the processes' ramps
    }

    // Serve until every client process has ended, within the time limit.
    std::vector<int> exitCodes(workers.size(), -1);
    std::size_t running = workers.size();
    while (running > 0 && seconds() - begin < limit) {
        net::update();
        mostConnected = std::max(mostConnected, server.getNumConnectedClients());
        for (std::size_t i = 0; i < workers.size(); ++i) {
            int status = 0;
            if (exitCodes[i] == -1 && waitpid(workers[i], &status, WNOHANG) == workers[i]) {
                exitCodes[i] = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                --running;
            }
        }
    }
    for (std::size_t i = 0; i < workers.size(); ++i) {
        if (exitCodes[i] == -1) {
            kill(workers[i], SIGKILL);
            waitpid(workers[i], nullptr, 0);
        }
    }
    const double elapsed = seconds() - begin;
    EXPECT_EQ(running, 0u) << "client processes still running after " << limit << " s";

    // Gather what the clients saw.
    unsigned held = 0, clients = 0;
    std::uint64_t sent = 0, delivered = 0, duplicated = 0, reordered = 0;
    std::vector<double> roundTrips;
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(exitCodes[i], 0) << "client process " << i;
        std::ifstream in(results[i]);
        std::string word;
        bool ended = false;
        while (in >> word) {
            if (word == "client") {
                unsigned started;
                std::uint64_t s, d, dup, re;
                in >> started >> s >> d >> dup >> re;
                ++clients;
                held += started;
                sent += s;
                delivered += d;
                duplicated += dup;
                reordered += re;
            } else if (word == "rtt") {
                double rtt;
                in >> rtt;
                roundTrips.push_back(rtt);
            } else if (word == "end") {
                ended = true;
            }
        }
        EXPECT_TRUE(ended) << "client process " << i << " wrote no complete result";
        std::remove(results[i].c_str());
    }
    std::sort(roundTrips.begin(), roundTrips.end());
    auto percentile = [&](double p) {
        return roundTrips.empty() ? 0.0 : roundTrips[static_cast<std::size_t>(p * (roundTrips.size() - 1))];
    };
    const std::uint64_t expected = static_cast<std::uint64_t>(total) * packets;
    std::printf("load test: %u of %d clients held (at most %u connected at once), %u packets each; sent %llu, "
                "delivered %llu, lost %llu, duplicated %llu, reordered %llu; server echoed %llu; "
                "round trip p50 %.3f s, p99 %.3f s; %.1f s in all\n",
                held, total, mostConnected, packets,
                static_cast<unsigned long long>(sent), static_cast<unsigned long long>(delivered),
                static_cast<unsigned long long>(sent - std::min(sent, delivered)),
                static_cast<unsigned long long>(duplicated), static_cast<unsigned long long>(reordered),
                static_cast<unsigned long long>(echoed), percentile(0.5), percentile(0.99), elapsed);
    EXPECT_EQ(clients, static_cast<unsigned>(total));
    EXPECT_EQ(held, static_cast<unsigned>(total));
    EXPECT_EQ(mostConnected, static_cast<unsigned>(total));
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(delivered, expected);
    EXPECT_EQ(duplicated, 0u);
    EXPECT_EQ(reordered, 0u);
    EXPECT_EQ(serverOutOfOrder, 0u);
    EXPECT_EQ(echoed, expected);
    closeAll();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 9 && std::string(argv[1]) == "--load-clients") {
        return runClients(argv);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
