// netpacket_demo: the packet connections of the net library on this
// machine. A server listens on UDP port 4000, three clients connect to it,
// and as soon as one has finished connecting the server broadcasts the
// six bytes "hello!" once; every client prints each packet it receives.
// Any key (or the end of standard input) stops the clients, the server and
// the library. No media.
#include "base/Log.h"
#include "base/SharedPtr.h"
#include "base/SmartAssert.h"
#include "base/ToString.h"
#include "base/native/Keyboard.h"
#include "net/Exception.h"
#include "net/Net.h"
#include "net/PacketConnection.h"

#include <cstdint>
#include <deque>
#include <iostream>
#include <mutex>
#include <sstream>

namespace {

// A value guarded by its own mutex.
template <typename T>
class LockedValue {
public:
    explicit LockedValue(const T& value) : value_(value) {}
    // The mutex cannot be copied, so assignment transfers only the value. It is read out under the
    // other object's lock and then stored under this one's; the two locks are not held together,
    // so two threads assigning a pair of objects to each other cannot deadlock.
    LockedValue& operator=(const LockedValue& other) {
        if (this != &other) {
            set(other.getCopy());
        }
        return *this;
    }
    // Returns by value so that the copy is finished before the lock is released; a reference would
    // let the caller read the value unguarded.
    T getCopy() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return value_;
    }
    void set(const T& value) {
        std::lock_guard<std::mutex> lock(mutex_);
        value_ = value;
    }

private:
    T value_;
    // Mutable so that the const getCopy() can lock it.
    mutable std::mutex mutex_;
};

// Owns one server connection between start() and stop(). A null conn_ means there is none: before
// start(), after a start that threw and after stop(). start() returns true only once onStarted()
// has set the flag, which broadcastHello() relies on.
struct server {
    LockedValue<bool> started_;
    net::Address addr_;
    std::uint32_t maxClients_;
    net::IServerPacketConnection* conn_;

    server(const net::Address& address, unsigned maxClients)
        : started_(false), addr_(address), maxClients_(maxClients), conn_(nullptr) {
        RUZO_ASSERT(maxClients > 0);
    }
    // Covers the case where an exception leaves run() early. After an explicit stop() conn_ is
    // null, so this second call does nothing and the connection is deleted once.
    ~server() { stop(); }

    bool start() {
        RUZO_ASSERT(!started_.getCopy());
        RUZO_ASSERT(!conn_);
        ruzo::base::log_information("creating server...\n", "ruzo", RUZO_LOG_LOCATION);
        conn_ = net::createServerPacketConnection();
        RUZO_ASSERT(conn_);
        if (!conn_) {
            return false;
        }
        ruzo::base::log_information("starting server...\n", "ruzo", RUZO_LOG_LOCATION);
        started_.set(false);
        // Registered before conn_->start() so that the event cannot come too early to be noticed.
        // The lambda holds this, so the object must stay in place while the connection exists.
        conn_->addStartedCallback([this] { onStarted(); });
        try {
            conn_->start(addr_, maxClients_);
        } catch (net::Exception& e) {
            ruzo::base::log_error(std::string("NET Exception\n") + e.what(), "ruzo", RUZO_LOG_LOCATION);
            // Clearing the pointer after the delete keeps the destructor from deleting again.
            delete conn_;
            conn_ = nullptr;
            return false;
        }
        // A return from conn_->start() does not yet mean the server is running. The flag is polled
        // about every 10 ms, with net::update() called on each turn, until onStarted() sets it.
        while (!started_.getCopy()) {
            net::native::sleep(10);
            net::update();
        }
        std::cout << "server is running." << "\n" << std::flush;
        return true;
    }

    void stop() {
        if (conn_) {
            conn_->stop();
            delete conn_;
            conn_ = nullptr;
        }
    }

    void broadcastHello() {
        RUZO_ASSERT(conn_);
        RUZO_ASSERT(started_.getCopy());
        if (!conn_) {
            return;
        }
        static const char kHello[] = "hello!";
        // The array has seven bytes with its terminating zero; the length 6 leaves the zero out.
        conn_->send(kHello, 6, net::SendOptions().reliability(net::R_RELIABLE));
        std::cout << "server:broadcastHello() " << conn_->getNumConnectedClients() << " client(s)" << "\n"
                  << std::flush;
    }

    void onStarted() { started_.set(true); }

    unsigned getNumConnectedClients() { return conn_ ? conn_->getNumConnectedClients() : 0; }
};

void onClientPacket(std::uint32_t peerId, const void*, std::uint32_t size, std::uint8_t channel) {
    std::ostringstream line;
    // A std::uint8_t would be streamed as a character, so the channel is converted to print as a
    // number. The whole line is built first and written in one piece.
    line << "  client " << peerId << " packet(size=" << size << ") on channel " << unsigned(channel) << "\n"
         << "\n";
    std::cout << line.str() << std::flush;
}

int run() {
    // Declared before the clients, so if a connect throws, the clients are destroyed first and the
    // server after them, both before main() shuts the library down.
    server srv(net::Address(4000), 16);
    if (!srv.start()) {
        return 0;
    }
    ruzo::base::log_information("creating clients...\n", "ruzo", RUZO_LOG_LOCATION);
    std::deque<ruzo::SharedPtr<net::IClientPacketConnection>> clients;
    for (int i = 0; i < 3; ++i) {
        net::IClientPacketConnection* client = net::createClientPacketConnection();
        RUZO_ASSERT(client);
        if (!client) {
            continue;
        }
        // Takes ownership before connect(), which may throw; the client is then released during
        // unwinding.
        ruzo::SharedPtr<net::IClientPacketConnection> held(client);
        client->connect(net::Address(4000), false, 2000);
        client->addPacketReceivedCallback(&onClientPacket);  // the handle is dropped: stays registered
        clients.push_back(held);
    }
    ruzo::base::log_information("waiting for key press...", "ruzo", RUZO_LOG_LOCATION);
    bool helloSent = false;
    while (!ruzo::native::kbhit()) {
        net::native::sleep(10);
        net::update();
        // A count of one is enough, so the hello may go out with one, two or three clients
        // connected. The flag stops it from being repeated on later turns.
        if (!helloSent && srv.getNumConnectedClients() != 0) {
            srv.broadcastHello();
            helloSent = true;
        }
    }
    if (ruzo::native::kbhit()) {
        ruzo::native::getch();
    }
    ruzo::base::log_information("stopping clients...\n", "ruzo", RUZO_LOG_LOCATION);
    // Clients go first, then the server, and net::shutdown() comes last so that the library is not
    // stopped while connections still exist.
    for (auto& client : clients) {
        client->disconnect();
    }
    clients.clear();
    srv.stop();
    net::shutdown();
    return 0;
}

} // namespace

int main() {
    net::initialize();
    try {
        return run();
    } catch (net::Exception& e) {
        // A client that cannot connect: report it; the connections are
        // gone by now, so the library can stop.
        ruzo::base::log_error(std::string("NET Exception\n") + e.what(), "ruzo", RUZO_LOG_LOCATION);
        net::shutdown();
        return 1;
    }
}
