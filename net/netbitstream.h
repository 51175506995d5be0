// Bit-granular writer and reader for the network events' packets. Values are
// written with an explicit width in bits, so a 3-bit field takes 3 bits.
//
// Wire format: bits fill each byte from its least significant bit up; a
// value goes out least significant bit first, so a value spanning bytes has
// its low bits in the earlier byte; the last byte is padded with zero bits.
// Writing 5 in 3 bits and then 1 in 1 bit gives the single byte 0x0D.
//
// The writer hands whole bytes to a sink (put(byte), putBytes(bytes, count));
// the reader takes them from a source (take(bytes, count) points bytes at up
// to count next bytes and says how many). The byte-array
// adapters are in net/netbitstreamadapters.h.
//
// The reader is fed by remote peers. It never writes past its destination
// and never reads past the source's end: a width wider than the destination
// type (or than a given destination capacity) is refused with 0 bits read,
// and a read that runs out of data stops there and reports how many bits it
// got. Reads OR into the destination: clear it first.
#pragma once

#include <cassert>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace net {

/// Width of an integral type in bits: 8 for std::uint8_t, 32 for
/// std::int32_t; 1 for bool, which holds only 0 or 1.
template <typename T>
struct type_bit_size {
    static const std::uint32_t size = sizeof(T) * CHAR_BIT;
};
template <>
struct type_bit_size<bool> {
    static const std::uint32_t size = 1;
};

namespace detail {

// Every value is moved through its unsigned type, so nothing sign-extends.
template <typename T>
struct BitsOf {
    static_assert(std::is_integral<T>::value, "bit streams carry integral types");
    typedef typename std::make_unsigned<T>::type type;
};
template <>
struct BitsOf<bool> {
    typedef std::uint8_t type;
};

inline std::uint64_t lowBits(std::uint64_t value, std::uint32_t numBits) {
    return numBits >= 64 ? value : value & ((std::uint64_t(1) << numBits) - 1);
}

} // namespace detail

template <typename Sink>
class BitStreamWriter {
public:
    /// The sink is not owned and must outlive the writer.
    explicit BitStreamWriter(Sink* sink) : sink_(sink), current_(0), bitPos_(0), total_(0) {}

    /// Writes the low numBits bits of value, least significant first.
    /// numBits must be 1 to the width of T; anything else is a programming
    /// error (a debug assertion) and writes nothing.
    template <typename T>
    void write(T value, std::uint32_t numBits) {
        assert(sink_ && "sink_");
        assert(numBits <= type_bit_size<T>::size && "numBits <= type_bit_size<T>::size");
        if (!sink_ || numBits == 0 || numBits > type_bit_size<T>::size) {
            return;
        }
        typedef typename detail::BitsOf<T>::type U;
        const std::uint64_t bits = detail::lowBits(static_cast<U>(value), numBits);
        if (numBits > 56) {
            // More than fits beside a partial byte in 64 bits: two halves.
            put(bits & 0xFFFFFFFFu, 32);
            put(bits >> 32, numBits - 32);
        } else {
            put(bits, numBits);
        }
    }

    /// Writes numBits bits taken from the bytes in order, each byte from its
    /// least significant bit up. Whole bytes at a byte-aligned position go
    /// to the sink as they are.
    void writeBits(const void* data, std::uint32_t numBits) {
        assert(data && "ps");
        assert(numBits > 0 && "numBits>0");
        assert(sink_ && "sink_");
        if (!data || !sink_ || numBits == 0) {
            return;
        }
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
        const std::uint32_t whole = numBits / 8;
        if (bitPos_ == 0) {
            if (whole) {
                sink_->putBytes(bytes, whole);
                total_ += whole * 8;
            }
        } else {
            for (std::uint32_t i = 0; i < whole; ++i) {
                const std::uint64_t merged = current_ | (std::uint64_t(bytes[i]) << bitPos_);
                sink_->put(static_cast<std::uint8_t>(merged));
                total_ += 8;
                current_ = merged >> 8;
            }
        }
        if (numBits % 8) {
            put(detail::lowBits(bytes[whole], numBits % 8), numBits % 8);
        }
    }

    /// Hands a partial byte, zero-padded, to the sink; nothing when the
    /// stream is at a byte boundary.
    void flush() {
        if (bitPos_ != 0 && sink_) {
            sink_->put(static_cast<std::uint8_t>(current_));
            total_ += bitPos_;
            current_ = 0;
            bitPos_ = 0;
        }
    }

    /// Bits handed to the sink (a flushed byte's padding not counted).
    std::uint32_t getTotalBits() const { return total_; }
    /// Bits waiting in the current byte, 0 to 7.
    std::uint32_t getBitPosition() const { return bitPos_; }

private:
    // Appends numBits (at most 56) bits to the current byte and hands every
    // byte that fills up to the sink, one put per byte as it fills; bits
    // holds nothing above them. The state is worked on in locals and stored
    // once, and the total grows once per call: a byte handed to the sink may
    // alias anything, so members touched inside the loop would be reloaded
    // and stored again for every byte.
    void put(std::uint64_t bits, std::uint32_t numBits) {
        std::uint64_t acc = current_ | (bits << bitPos_);
        std::uint32_t count = bitPos_ + numBits;
        if (count >= 8) {
            Sink* const sink = sink_;
            const std::uint32_t before = count;
            do {
                sink->put(static_cast<std::uint8_t>(acc));
                acc >>= 8;
                count -= 8;
            } while (count >= 8);
            total_ += before - count;
        }
        current_ = acc;
        bitPos_ = count;
    }

    Sink* sink_;
    // The current byte's bits, below bitPos_; nothing above them. Held in a
    // 64-bit word so that no write has to narrow it and widen it again on
    // its way into the accumulator.
    std::uint64_t current_;
    std::uint32_t bitPos_;
    std::uint32_t total_;
};

template <typename Source>
class BitStreamReader {
public:
    /// The source is not owned and must outlive the reader.
    explicit BitStreamReader(Source* source) : source_(source), acc_(0), count_(0), total_(0) {}

    /// ORs the next numBits bits into the low bits of destination and returns
    /// how many were read: numBits, fewer when the source ran out, 0 when
    /// numBits is 0 or wider than T (then nothing is read).
    template <typename T>
    std::uint32_t read(T& destination, std::uint32_t numBits) {
        assert(source_ && "source_");
        if (!source_ || numBits == 0 || numBits > type_bit_size<T>::size) {
            return 0;
        }
        typedef typename detail::BitsOf<T>::type U;
        std::uint64_t bits = 0;
        std::uint32_t got;
        if (numBits > 56) {
            // More than one look-ahead holds for sure: two halves.
            got = take(bits, 32);
            if (got == 32) {
                std::uint64_t high = 0;
                const std::uint32_t more = take(high, numBits - 32);
                bits |= high << 32;
                got += more;
            }
        } else {
            got = take(bits, numBits);
        }
        if (got) {
            destination = static_cast<T>(static_cast<U>(destination) | static_cast<U>(bits));
        }
        return got;
    }

    /// ORs the next numBits bits into the bytes at data, in order, each byte
    /// from its least significant bit up, and returns how many were read
    /// (fewer when the source ran out). The caller guarantees room for
    /// numBits bits; use the overload with a capacity when numBits comes
    /// from the stream.
    std::uint32_t readBits(void* data, std::uint32_t numBits) {
        assert(data && "data");
        assert(source_ && "source_");
        if (!data || !source_) {
            return 0;
        }
        std::uint8_t* bytes = static_cast<std::uint8_t*>(data);
        const std::uint32_t whole = numBits / 8;
        std::uint32_t done = 0;
        std::uint32_t i = 0;
        if (count_ % 8 == 0) {
            // Byte-aligned: the look-ahead's bytes, then whole bytes straight
            // from the source.
            for (; i < whole && count_ != 0; ++i) {
                bytes[i] |= static_cast<std::uint8_t>(acc_);
                acc_ = count_ > 8 ? acc_ >> 8 : 0;
                count_ -= 8;
                done += 8;
                total_ += 8;
            }
            const std::uint8_t* from = nullptr;
            const std::size_t count = i < whole ? source_->take(from, whole - i) : 0;
            for (std::size_t k = 0; k < count; ++k) {
                bytes[i + k] |= from[k];
            }
            i += static_cast<std::uint32_t>(count);
            done += static_cast<std::uint32_t>(count) * 8;
            total_ += static_cast<std::uint32_t>(count) * 8;
            if (i < whole) {
                return done;
            }
        }
        for (; i < whole; ++i) {
            std::uint64_t byte = 0;
            const std::uint32_t got = take(byte, 8);
            bytes[i] |= static_cast<std::uint8_t>(byte);
            done += got;
            if (got < 8) {
                return done;
            }
        }
        if (numBits % 8) {
            std::uint64_t byte = 0;
            done += take(byte, numBits % 8);
            bytes[whole] |= static_cast<std::uint8_t>(byte);
        }
        return done;
    }

    /// As readBits, but refuses (0 bits read, nothing changed) when numBits
    /// is more than capacity bytes hold.
    std::uint32_t readBits(void* data, std::uint32_t numBits, std::size_t capacity) {
        if (numBits > capacity * 8) {
            return 0;
        }
        return readBits(data, numBits);
    }

    /// Bits read so far.
    std::uint32_t getTotalBits() const { return total_; }

private:
    // Takes up to numBits (1 to 56) bits into bits; returns how many. The
    // reader looks ahead up to eight bytes: it takes bytes from the source
    // before they are read, but never past the source's end.
    std::uint32_t take(std::uint64_t& bits, std::uint32_t numBits) {
        if (count_ < numBits) {
            refill();
            if (count_ < numBits) {
                // Out of data: what there was is read, the rest is not.
                const std::uint32_t got = count_;
                bits = acc_;
                acc_ = 0;
                count_ = 0;
                total_ += got;
                return got;
            }
        }
        bits = acc_ & ((std::uint64_t(1) << numBits) - 1);
        acc_ >>= numBits;
        count_ -= numBits;
        total_ += numBits;
        return numBits;
    }

    // Tops the look-ahead up with whole bytes (count_ < 56 on entry).
    void refill() {
        const std::uint8_t* bytes = nullptr;
        const std::size_t got = source_->take(bytes, (64 - count_) / 8);
        for (std::size_t k = 0; k < got; ++k) {
            acc_ |= std::uint64_t(bytes[k]) << count_;
            count_ += 8;
        }
    }

    Source* source_;
    std::uint64_t acc_;      // unread bits, the next one lowest
    std::uint32_t count_;    // how many bits acc_ holds, 0 to 64
    std::uint32_t total_;
};

} // namespace net
