// net::Address: an IPv4 address or host name with a port, as the packet
// connections take it; net::ipToString turns ENet's 32-bit host value into
// its dotted text.
#pragma once

#include "net/Export.h"

#include <cstdint>
#include <string>

namespace net {

struct RUZO_NET_API Address {
    /// With no arguments: 127.0.0.1, port 0. The ip may be a dotted IPv4
    /// text or a host name; the connections read "localhost" as 127.0.0.1.
    Address(const std::string& ip = "127.0.0.1", std::uint16_t port = 0) : ip_(ip), port_(port) {}
    /// 127.0.0.1 with the given port.
    explicit Address(std::uint16_t port) : ip_("127.0.0.1"), port_(port) {}

    void setIp(const std::string& ip) { ip_ = ip; }
    const std::string& ip() const { return ip_; }
    void setPort(std::uint16_t port) { port_ = port; }
    std::uint16_t port() const { return port_; }

private:
    std::string ip_;
    std::uint16_t port_;
};

/// The dotted text of an IPv4 address held as ENet holds it (network byte
/// order in memory): its four bytes, lowest-addressed first, in decimal.
RUZO_NET_API std::string ipToString(std::uint32_t host);

} // namespace net
