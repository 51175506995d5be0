// Fuzz target: the bit-stream reader over arbitrary bytes, driven by an
// arbitrary script of reads of every form and width (also widths wider than
// the destination). Each result is checked against the bit-by-bit model;
// a difference, or any memory error, ends the run.
#include "net/netbitstreamadapters.h"

#include "bit_model.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

template <typename T>
void readOne(net::BitStreamVectorReader& reader, bitmodel::Reader& model, unsigned width) {
    T value = 0;
    const unsigned got = reader.read(value, width);
    if (width == 0 || width > net::type_bit_size<T>::size) {
        check(got == 0 && value == 0);
        return;
    }
    std::uint64_t expected = 0;
    check(got == model.read(expected, width));
    typedef typename net::detail::BitsOf<T>::type U;
    check(static_cast<std::uint64_t>(static_cast<U>(value)) == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // Byte 0: script length in operations (two bytes each); then the script;
    // the rest is the stream.
    const std::size_t ops = data[0] % 32;
    const std::size_t scriptBytes = ops * 2 < size - 1 ? ops * 2 : (size - 1) & ~std::size_t(1);
    const std::uint8_t* script = data + 1;
    const net::ByteArray stream(data + 1 + scriptBytes, data + size);

    net::BitStreamSourceVector source(&stream);
    net::BitStreamVectorReader reader(&source);
    bitmodel::Reader model(stream);

    for (std::size_t i = 0; i < scriptBytes; i += 2) {
        const unsigned kind = script[i] % 9;
        const unsigned width = script[i + 1] % 72;
        switch (kind) {
        case 0: readOne<std::uint8_t>(reader, model, width); break;
        case 1: readOne<std::int8_t>(reader, model, width); break;
        case 2: readOne<std::uint16_t>(reader, model, width); break;
        case 3: readOne<std::int32_t>(reader, model, width); break;
        case 4: readOne<std::uint32_t>(reader, model, width); break;
        case 5: readOne<std::int64_t>(reader, model, width); break;
        case 6: readOne<bool>(reader, model, width); break;
        default: {
            // A block into exactly as many bytes as the width needs (so ASan
            // sees any write past it), or with a capacity that may refuse.
            const bool bounded = kind == 8;
            const unsigned capacity = bounded ? 4 : (width + 7) / 8;
            std::vector<std::uint8_t> block(capacity ? capacity : 1, 0);
            const unsigned got = bounded ? reader.readBits(block.data(), width, capacity)
                                         : reader.readBits(block.data(), width);
            if (bounded && width > capacity * 8) {
                check(got == 0);
                break;
            }
            unsigned expectedGot = 0;
            for (unsigned b = 0; b < width; ++b) {
                std::uint64_t expected = 0;
                const unsigned one = model.read(expected, 1);
                expectedGot += one;
                const unsigned bit = (block[b / 8] >> (b % 8)) & 1;
                check(bit == (one ? expected : 0));
            }
            check(got == expectedGot);
        }
        }
        check(reader.getTotalBits() == model.pos);
    }
    return 0;
}
