// Identity helpers: texts that differ on every call within a process, and
// the 16-byte GUID with its text form.
#pragma once

#include "base/Export.h"

#include <cstdint>
#include <string>

namespace ruzo {

namespace uniqueName {
/// prefix + the counter in decimal + suffix; the counter starts at 0, goes
/// up by one per call and wraps after 4294967295. Not thread-safe.
RUZO_BASE_API std::string create(const std::string& prefix = std::string(),
                                 const std::string& suffix = std::string());
} // namespace uniqueName

struct RUZO_BASE_API GUID {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];

    /// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in upper-case hexadecimal:
    /// data1, data2, data3, the first two bytes of data4, its other six.
    std::string toString() const;
};

RUZO_BASE_API bool operator==(const GUID& a, const GUID& b);
RUZO_BASE_API bool operator!=(const GUID& a, const GUID& b);

} // namespace ruzo
