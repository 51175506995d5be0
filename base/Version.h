// The version record of the base headers. Every deliverable that includes
// this header holds its own copy.
#pragma once

#include <cstdint>

namespace ruzo {

struct Version {
    std::uint16_t major;
    std::uint16_t minor;
    std::uint16_t patch;
};

static const Version kVersion = {0, 3, 0};

} // namespace ruzo
