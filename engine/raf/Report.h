// How the raf module reports what went wrong (inside the module only).
#pragma once

#include <exception>
#include <string>

namespace ruzo {
namespace raf {
namespace detail {

/// One line on what an exception says: the message of a ruzo::Exception
/// with its throw site, what() of any other.
std::string describe(const std::exception& e);
/// Writes "raf: <text>" as one line to standard error.
void report(const std::string& text);

} // namespace detail
} // namespace raf
} // namespace ruzo
