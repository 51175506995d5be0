// net::CallbackConnection: the handle a connection returns when a callback
// is registered. disconnect() removes the registration; dropping the handle
// does not, so a callback registered and forgotten stays registered for the
// life of its connection. Copies refer to the same registration.
#pragma once

#include "net/Export.h"

#include <cstdint>
#include <functional>

namespace net {

struct RUZO_NET_API CallbackConnection {
    typedef std::function<void(std::uint32_t id)> Remover;

    /// Not connected: id 0, no remover.
    CallbackConnection() : remover_(), id_(0) {}
    CallbackConnection(std::uint32_t id, Remover remover) : remover_(std::move(remover)), id_(id) {}

    /// Calls the remover with the id once, when the id is not 0 and there is
    /// a remover; then the id is 0. A copy disconnected before keeps its own
    /// id, so disconnecting it too calls the remover again with that id
    /// (the connection ignores ids it no longer holds).
    void disconnect();

    /// The registration's id; 0 when not connected.
    std::uint32_t id() const { return id_; }
    bool connected() const { return id_ != 0 && static_cast<bool>(remover_); }

private:
    Remover remover_;
    std::uint32_t id_;
};

} // namespace net
