// The library's start, stop and pump (see net/Net.h).
#include "net/Net.h"

#include "base/SmartAssert.h"
#include "net/detail/UpdateThread.h"

#include <enet/enet.h>

#include <chrono>
#include <iostream>
#include <thread>

namespace net {

namespace {
std::function<int()>& enetInitializeHook() {
    static std::function<int()> hook;
    return hook;
}
} // namespace

namespace detail {
void setEnetInitializeHook(std::function<int()> hook) { enetInitializeHook() = std::move(hook); }
} // namespace detail

bool initialize() {
    const std::function<int()>& hook = enetInitializeHook();
    if ((hook ? hook() : enet_initialize()) < 0) {
        std::cerr << "An error occurred while initializing ENet.\n" << std::flush;
        return false;
    }
    // A second call keeps the first registry (create asserts "!instance_").
    UpdateThread::create();
    return true;
}

void update() {
    UpdateThread* registry = UpdateThread::instance();
    if (!registry) {
        return;
    }
    if (registry->runPass()) {
        native::sleep(10);
    }
}

void shutdown() {
    UpdateThread* registry = UpdateThread::instance();
    if (registry) {
        registry->requestQuit();
        // The first pass after the request discards the functions.
        while (UpdateThread::exists() && !registry->stopped()) {
            native::sleep(10);
            update();
        }
        UpdateThread::destroy();
    }
    enet_deinitialize();
}

namespace native {
void sleep(unsigned milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
} // namespace native

} // namespace net
