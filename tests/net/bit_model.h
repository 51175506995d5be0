// A plain bit-by-bit model of the bit streams' wire format, the independent
// side of the bit-stream tests and fuzz targets: bits fill each byte from its
// least significant bit up, values go out least significant bit first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bitmodel {

struct Bits {
    std::vector<bool> bits;

    void write(std::uint64_t value, unsigned numBits) {
        for (unsigned i = 0; i < numBits; ++i) {
            bits.push_back((value >> i) & 1);
        }
    }
    void writeBytes(const std::uint8_t* bytes, unsigned numBits) {
        for (unsigned i = 0; i < numBits; ++i) {
            bits.push_back((bytes[i / 8] >> (i % 8)) & 1);
        }
    }
    // Packed and zero-padded.
    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out((bits.size() + 7) / 8, 0);
        for (std::size_t i = 0; i < bits.size(); ++i) {
            if (bits[i]) {
                out[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
            }
        }
        return out;
    }
};

// Reads bits of a byte array in order; a read stops at the end.
struct Reader {
    const std::vector<std::uint8_t>& data;
    std::size_t pos = 0;

    explicit Reader(const std::vector<std::uint8_t>& bytes) : data(bytes) {}

    // Returns how many bits it got; value receives them in its low bits.
    unsigned read(std::uint64_t& value, unsigned numBits) {
        value = 0;
        unsigned got = 0;
        for (; got < numBits && pos < data.size() * 8; ++got, ++pos) {
            if ((data[pos / 8] >> (pos % 8)) & 1) {
                value |= std::uint64_t(1) << got;
            }
        }
        return got;
    }
};

} // namespace bitmodel
