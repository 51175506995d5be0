// net::Exception: what the network library throws (a client's connect and a
// server's start). Its report text is built once in the constructor:
//   net exception: '<message>'
//   location: <file>:<line>        (only when a file is given)
// Throw sites use RUZO_NET_EXCEPT(message), which attaches file and line.
#pragma once

#include "net/Export.h"

#include <exception>
#include <string>

namespace net {

struct RUZO_NET_API Exception : public std::exception {
    /// file may be null: then the report has no location line.
    Exception(const std::string& message, const char* file, int line);
    Exception(const Exception& other) = default;
    Exception& operator=(const Exception& other) = default;
    ~Exception() override;

    const char* what() const noexcept override;

private:
    std::string text_;
};

} // namespace net

/// Throws net::Exception with the throw site's file and line.
#define RUZO_NET_EXCEPT(message) throw ::net::Exception((message), __FILE__, __LINE__)
