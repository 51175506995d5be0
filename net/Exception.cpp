/*
 * Composes the report at construction, so what() only exposes stored text.
 */
#include "net/Exception.h"

namespace net {

Exception::Exception(const std::string& message, const char* file, int line)
    : text_("net exception: '" + message + "'\n") {
    // Building a std::string from null is undefined, hence the check.
    if (file) {
        text_ += "location: " + std::string(file) + ":" + std::to_string(line) + "\n";
    }
}

Exception::~Exception() = default;

const char* Exception::what() const noexcept { return text_.c_str(); }

} // namespace net
