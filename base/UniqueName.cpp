/*
 * Numbers generated names from one process-wide counter, and formats and compares GUIDs by their
 * raw bytes.
 */
#include "base/UniqueName.h"

#include <cstdio>
#include <cstring>

namespace ruzo {

// The memcmp in operator== relies on this: padding bytes could make equal GUIDs differ.
static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes without padding");

namespace {
std::uint32_t gNameCounter = 0;
} // namespace

std::string uniqueName::create(const std::string& prefix, const std::string& suffix) {
    const std::uint32_t number = gNameCounter++;
    return prefix + std::to_string(number) + suffix;
}

std::string GUID::toString() const {
    // 32 hexadecimal digits, four hyphens and the terminator make 37.
    char text[37];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned>(data1), static_cast<unsigned>(data2), static_cast<unsigned>(data3),
                  data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
    return text;
}

bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

} // namespace ruzo
