/*
 * Turns a packed IPv4 host value into dotted decimal text.
 */
#include "net/Address.h"

#include <cstring>

namespace net {

std::string ipToString(std::uint32_t host) {
    unsigned char bytes[4];
    std::memcpy(bytes, &host, sizeof(bytes));
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if (i) {
            text += '.';
        }
        text += std::to_string(static_cast<unsigned>(bytes[i]));
    }
    return text;
}

} // namespace net
