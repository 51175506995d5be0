// The network library's start, stop and pump. The library runs no thread of
// its own: every live connection registers one update function, and the
// application calls net::update from its loop to service them all.
//
//   net::initialize();               // starts ENet
//   ... create, connect or start connections ...
//   while (running) net::update();   // one pass, then a 10 ms sleep
//   ... stop and delete the connections ...
//   net::shutdown();                 // drops what is left, stops ENet
#pragma once

#include "net/Export.h"

namespace net {

/// Starts ENet and creates the update registry. False only when ENet fails
/// to start (then "An error occurred while initializing ENet." is written to
/// standard error and nothing is created). A second call keeps the existing
/// registry, fails the debug assertion "!instance_" and returns true.
RUZO_NET_API bool initialize();

/// Discards every registered update function without calling it, destroys
/// the registry and stops ENet. Without a registry it fails the debug
/// assertion "instance_" and only stops ENet.
RUZO_NET_API void shutdown();

/// One pass over the registered update functions, in ascending id order,
/// then a 10 ms sleep. Functions may add or remove functions, or call
/// net::update again, during the pass; a removed function is not called
/// again, and functions added during the pass wait for the next one.
RUZO_NET_API void update();

namespace native {
/// Suspends the calling thread for that many milliseconds.
RUZO_NET_API void sleep(unsigned milliseconds);
} // namespace native

} // namespace net
