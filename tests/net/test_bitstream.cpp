// The bit streams, checked against golden vectors and a bit-by-bit model.
#include "net/netbitstreamadapters.h"

#include "bit_model.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using net::BitStreamSinkVector;
using net::BitStreamSourceVector;
using net::BitStreamVectorReader;
using net::BitStreamVectorWriter;
using net::ByteArray;

// The 64-bit case needs its own branch because shifting a 64-bit value by 64 is undefined. mask(3)
// is 7 and mask(0) is 0, so a zero offset gives an empty prefix.
std::uint64_t mask(unsigned numBits) { return numBits >= 64 ? ~0ull : (1ull << numBits) - 1; }

// A writer with its sink and array.
struct Written {
    // The order of these members matters: the sink is built on the address of data and the writer
    // on the address of the sink, and members are initialized in the order they are declared. For
    // the same reason a Written should stay where it was made and not be copied.
    ByteArray data;
    BitStreamSinkVector sink{&data};
    BitStreamVectorWriter writer{&sink};
};

// A reader with its source over a copy of the bytes.
struct Reading {
    // Declared in the order of use, as in Written: the constructor fills data first, then the
    // source takes its address and the reader takes the source's.
    ByteArray data;
    BitStreamSourceVector source{&data};
    BitStreamVectorReader reader{&source};
    explicit Reading(ByteArray bytes) : data(std::move(bytes)) {}
};

TEST(BitStreamGoldenTest, KnownByteSequences) {
    {
        Written w;
        w.writer.write(5u, 3);
        w.writer.write(1u, 1);
        w.writer.flush();
        // 5 is 101 in bits 0-2 and the 1 lands in bit 3, giving 1101, or 0x0D; flush fills bits
        // 4-7 with zeros.
        EXPECT_EQ(w.data, (ByteArray{0x0D}));
        // The total counts the bits written, not the four padding bits.
        EXPECT_EQ(w.writer.getTotalBits(), 4u);
    }
    {
        Written w;
        w.writer.write(0x5u, 3);
        w.writer.write(0xABCu, 12);
        w.writer.flush();
        // 0x5 takes bits 0-2. The low five bits of 0xABC (11100) fill bits 3-7, so the first byte
        // is 0xE0 | 0x05 = 0xE5. The other seven bits, 0xABC >> 5 = 0x55, start the second byte,
        // whose top bit is padding.
        EXPECT_EQ(w.data, (ByteArray{0xE5, 0x55}));
        Reading r(w.data);
        unsigned first = 0, second = 0;
        EXPECT_EQ(r.reader.read(first, 3), 3u);
        EXPECT_EQ(r.reader.read(second, 12), 12u);
        EXPECT_EQ(first, 0x5u);
        EXPECT_EQ(second, 0xABCu);
    }
    {
        // 8 aligned bits are one byte at once; flush then adds nothing.
        Written w;
        w.writer.write(std::uint8_t(0xA7), 8);
        EXPECT_EQ(w.data, (ByteArray{0xA7}));
        w.writer.flush();
        EXPECT_EQ(w.data, (ByteArray{0xA7}));
        EXPECT_EQ(w.writer.getTotalBits(), 8u);
    }
}

TEST(BitStreamGoldenTest, FlushPadsWithZeroBitsOnlyWhenBitsArePending) {
    Written w;
    w.writer.flush();
    EXPECT_TRUE(w.data.empty());
    w.writer.write(0x7u, 3);
    // Three bits do not fill a byte, so they wait in the writer and the array stays empty until
    // flush.
    EXPECT_TRUE(w.data.empty());
    w.writer.flush();
    EXPECT_EQ(w.data, (ByteArray{0x07}));
    EXPECT_EQ(w.writer.getTotalBits(), 3u);
    // The first flush left nothing pending, so a second one must not append another byte.
    w.writer.flush();
    EXPECT_EQ(w.data.size(), 1u);
}

// Every start offset 0-7 times every width 1-32 with four kinds of value,
// framed by a prefix and followed by a sentinel byte.
TEST(BitStreamFieldTest, EveryOffsetWidthAndPattern) {
    // A fixed seed makes a failure repeat with the same values; the standard defines the sequence
    // of mt19937.
    std::mt19937 random(20261221);
    const std::uint8_t kSentinel = 0xA5;
    for (unsigned offset = 0; offset < 8; ++offset) {
        for (unsigned width = 1; width <= 32; ++width) {
            // All zeros and all ones show bits leaking in from or out to the neighbours; the two
            // alternating patterns show a shift by one bit. The fifth value is drawn anew for each
            // offset and width.
            const std::uint32_t patterns[] = {0u, 0xFFFFFFFFu, 0x55555555u, 0xAAAAAAAAu,
                                              static_cast<std::uint32_t>(random())};
            for (std::uint32_t pattern : patterns) {
                // Masked to the width, so that the value read back can be compared directly; the
                // reader returns only the low width bits.
                const std::uint32_t value = static_cast<std::uint32_t>(pattern & mask(width));
                const std::uint8_t prefix = static_cast<std::uint8_t>(0x6B & mask(offset));
                Written w;
                if (offset) {
                    w.writer.write(prefix, offset);
                }
                w.writer.write(value, width);
                w.writer.write(kSentinel, 8);
                w.writer.flush();

                bitmodel::Bits model;
                model.write(prefix, offset);
                model.write(value, width);
                model.write(kSentinel, 8);
                SCOPED_TRACE(testing::Message() << "offset " << offset << " width " << width << " value " << value);
                // The bit count rounded up to whole bytes: offset 3 and width 7 make 3 + 7 + 8 =
                // 18 bits, and (18 + 7) / 8 = 3 bytes.
                ASSERT_EQ(w.data.size(), (offset + width + 8 + 7) / 8u);
                ASSERT_EQ(w.data, model.bytes());  // also: the padding bits are zero
                ASSERT_EQ(w.writer.getTotalBits(), offset + width + 8);

                Reading r(w.data);
                std::uint8_t prefixBack = 0, sentinelBack = 0;
                std::uint32_t valueBack = 0;
                // For offset 0 this asks for no bits, which must return 0 and leave prefixBack at
                // zero.
                ASSERT_EQ(r.reader.read(prefixBack, offset), offset);
                ASSERT_EQ(r.reader.read(valueBack, width), width);
                ASSERT_EQ(r.reader.read(sentinelBack, 8), 8u);
                EXPECT_EQ(prefixBack, prefix);
                EXPECT_EQ(valueBack, value);
                EXPECT_EQ(sentinelBack, kSentinel);
                // Only the padding is left.
                std::uint8_t padding = 0;
                // At most seven bits are left, so asking for 8 is a short read that returns just
                // the padding: 24 - 18 = 6 bits for offset 3 and width 7.
                EXPECT_EQ(r.reader.read(padding, 8), 8 * w.data.size() - (offset + width + 8));
                EXPECT_EQ(padding, 0);
            }
        }
    }
}

// writeBits and readBits of 1-80 bits at every offset, against the model.
TEST(BitStreamBlockTest, WriteBitsAndReadBitsAtEveryOffset) {
    std::mt19937 random(7);
    for (unsigned offset = 0; offset < 8; ++offset) {
        for (unsigned numBits = 1; numBits <= 80; ++numBits) {
            // Ten bytes hold the widest block of 80 bits. The bytes are not masked, so for other
            // widths the random bits above numBits also check that writeBits leaves them out.
            std::uint8_t block[10];
            for (std::uint8_t& byte : block) {
                byte = static_cast<std::uint8_t>(random());
            }
            Written w;
            if (offset) {
                w.writer.write(0x2Du & mask(offset), offset);
            }
            w.writer.writeBits(block, numBits);
            // Two set bits right behind the block: they land in the wrong place if writeBits
            // advances by anything but numBits, and the read of tail checks the same for readBits.
            w.writer.write(0x3u, 2);
            w.writer.flush();

            bitmodel::Bits model;
            model.write(0x2Du & mask(offset), offset);
            model.writeBytes(block, numBits);
            model.write(0x3u, 2);
            SCOPED_TRACE(testing::Message() << "offset " << offset << " bits " << numBits);
            ASSERT_EQ(w.data, model.bytes());

            Reading r(w.data);
            std::uint8_t skip = 0;
            r.reader.read(skip, offset);
            // One byte more than the widest block, and zeroed, so that a write just past the end
            // shows up in the check of bits up to 88.
            std::uint8_t back[11] = {};
            ASSERT_EQ(r.reader.readBits(back, numBits), numBits);
            for (unsigned i = 0; i < numBits; ++i) {
                ASSERT_EQ((back[i / 8] >> (i % 8)) & 1, (block[i / 8] >> (i % 8)) & 1) << "bit " << i;
            }
            // Bits beyond numBits in the last byte and after it stay clear.
            for (unsigned i = numBits; i < 88; ++i) {
                ASSERT_EQ((back[i / 8] >> (i % 8)) & 1, 0) << "bit " << i;
            }
            std::uint8_t tail = 0;
            EXPECT_EQ(r.reader.read(tail, 2), 2u);
            EXPECT_EQ(tail, 0x3);
        }
    }
}

// Random mixes of every write and read form, against the model.
TEST(BitStreamDifferentialTest, RandomOperationSequences) {
    std::mt19937_64 random(99);
    for (int round = 0; round < 300; ++round) {
        Written w;
        bitmodel::Bits model;
        struct Field {
            int kind;
            unsigned width;
            std::uint64_t value;
        };
        std::vector<Field> fields;
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) {
            Field f;
            f.kind = static_cast<int>(random() % 6);
            const std::uint64_t raw = random();
            switch (f.kind) {
            case 0: f.width = 1 + random() % 8; f.value = raw & mask(f.width);
                w.writer.write(static_cast<std::uint8_t>(f.value), f.width); break;
            case 1: f.width = 1 + random() % 16; f.value = raw & mask(f.width);
                w.writer.write(static_cast<std::int16_t>(f.value), f.width); break;
            case 2: f.width = 1 + random() % 32; f.value = raw & mask(f.width);
                w.writer.write(static_cast<std::uint32_t>(f.value), f.width); break;
            case 3: f.width = 1 + random() % 64; f.value = raw & mask(f.width);
                // Passes raw with its high bits still set, while the model gets the masked value,
                // so the writer itself has to drop everything above the width.
                w.writer.write(static_cast<std::int64_t>(raw), f.width); break;
            case 4: f.width = 1; f.value = raw & 1;
                w.writer.write(f.value != 0, 1); break;
            default: {
                f.width = 1 + random() % 64; f.value = raw & mask(f.width);
                std::uint8_t bytes[8];
                // Byte b takes bits 8b to 8b+7 of raw, so the block's bit order equals that of the
                // integer and f.value describes both. Bits above the width stay in the block here
                // too.
                for (int b = 0; b < 8; ++b) bytes[b] = static_cast<std::uint8_t>(raw >> (8 * b));
                w.writer.writeBits(bytes, f.width);
            }
            }
            model.write(f.value, f.width);
            fields.push_back(f);
        }
        w.writer.flush();
        ASSERT_EQ(w.data, model.bytes()) << "round " << round;

        Reading r(w.data);
        for (const Field& f : fields) {
            std::uint64_t back = 0;
            unsigned got = 0;
            switch (f.kind) {
            case 0: { std::uint8_t v = 0; got = r.reader.read(v, f.width); back = v; break; }
            // Goes through uint16_t because at width 16 the value can be negative: 0x8000 widened
            // directly would become 0xFFFFFFFFFFFF8000 and no longer equal the field.
            case 1: { std::int16_t v = 0; got = r.reader.read(v, f.width); back = static_cast<std::uint16_t>(v); break; }
            case 2: { std::uint32_t v = 0; got = r.reader.read(v, f.width); back = v; break; }
            case 3: { std::int64_t v = 0; got = r.reader.read(v, f.width); back = static_cast<std::uint64_t>(v); break; }
            case 4: { bool v = false; got = r.reader.read(v, 1); back = v; break; }
            default: {
                std::uint8_t bytes[8] = {};
                got = r.reader.readBits(bytes, f.width);
                // Needs no mask: the bytes started at zero, so a bit that readBits set beyond the
                // width would make the comparison fail.
                for (int b = 0; b < 8; ++b) back |= std::uint64_t(bytes[b]) << (8 * b);
            }
            }
            ASSERT_EQ(got, f.width) << "round " << round;
            ASSERT_EQ(back, f.value) << "round " << round << " kind " << f.kind;  // never sign-extended
        }
    }
}

TEST(BitStreamShortReadTest, StopsAtTheEndAndReportsWhatItGot) {
    {
        Reading r(ByteArray{});
        std::uint8_t dest = 0x42;
        EXPECT_EQ(r.reader.read(dest, 8), 0u);
        // A read that gets no bits leaves the destination as it was, so the returned count is the
        // only sign that nothing arrived.
        EXPECT_EQ(dest, 0x42);
        std::uint8_t block[2] = {0, 0};
        EXPECT_EQ(r.reader.readBits(block, 16), 0u);
    }
    {
        Reading r(ByteArray{0x81});
        std::uint16_t dest = 0;
        // A short read puts the bits it got in the low end of the destination, and the total grows
        // by those 8 and not by the 16 asked for.
        EXPECT_EQ(r.reader.read(dest, 16), 8u);
        EXPECT_EQ(dest, 0x81);
        EXPECT_EQ(r.reader.read(dest, 1), 0u);
        EXPECT_EQ(r.reader.getTotalBits(), 8u);
    }
    {
        // Part-way through a byte, then off the end.
        Reading r(ByteArray{0xF0, 0x0F});
        std::uint8_t low = 0;
        EXPECT_EQ(r.reader.read(low, 5), 5u);
        std::uint32_t rest = 0;
        // 16 bits less the 5 already read leave 11, and 0x0FF0 >> 5 is 0x7F.
        EXPECT_EQ(r.reader.read(rest, 32), 11u);
        EXPECT_EQ(rest, 0x0FF0u >> 5);  // the two bytes little-endian, less the 5 read
    }
    // Once from a byte boundary and once from within a byte; asking for 64 bits must give the 24
    // or 21 that remain.
    for (unsigned offset : {0u, 3u}) {
        Reading r(ByteArray{1, 2, 3});
        std::uint8_t skip = 0;
        r.reader.read(skip, offset);
        std::uint8_t block[8] = {};
        EXPECT_EQ(r.reader.readBits(block, 64), 24u - offset);
    }
}

TEST(BitStreamReadTest, OrsIntoTheDestinationAndNeverSignExtends) {
    Reading ones(ByteArray{0x00, 0xFF, 0x80});
    // Reading ORs bits in and does not clear first, so a destination has to start at zero to
    // receive the plain value.
    std::uint8_t full = 0xFF;
    EXPECT_EQ(ones.reader.read(full, 8), 8u);
    EXPECT_EQ(full, 0xFF);  // ORed with zeros
    std::int32_t wide = 0;
    EXPECT_EQ(ones.reader.read(wide, 8), 8u);
    EXPECT_EQ(wide, 255);   // not -1
    std::int8_t narrow = 0;
    EXPECT_EQ(narrow, 0);
    EXPECT_EQ(ones.reader.read(narrow, 8), 8u);
    EXPECT_EQ(narrow, -128);  // the bit pattern 0x80 in the signed type

    Written w;
    // Only the low four bits, 1111, are sent. They come back as 15 because the reader does not
    // extend the sign, whereas the 32-bit field fills its type and comes back as -2.
    w.writer.write(std::int8_t(-1), 4);
    w.writer.write(std::int32_t(-2), 32);
    w.writer.flush();
    Reading r(w.data);
    std::int16_t a = 0;
    std::int32_t b = 0;
    r.reader.read(a, 4);
    r.reader.read(b, 32);
    EXPECT_EQ(a, 0xF);
    EXPECT_EQ(b, -2);
}

// Outside input must never make the reader write past its destination.
TEST(BitStreamReadTest, RefusesWidthsBeyondTheDestination) {
    Reading r(ByteArray{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    std::uint8_t byte = 0;
    // Each refused width is one more than the destination holds: 9 bits for a byte, 33 for a
    // 32-bit word, 2 for a bool, 65 for 64 bits.
    EXPECT_EQ(r.reader.read(byte, 9), 0u);
    std::int32_t word = 0;
    EXPECT_EQ(r.reader.read(word, 33), 0u);
    bool flag = false;
    EXPECT_EQ(r.reader.read(flag, 2), 0u);
    std::uint64_t big = 0;
    EXPECT_EQ(r.reader.read(big, 65), 0u);
    std::uint8_t block[2] = {0, 0};
    // The capacity is given in bytes, so two bytes allow 16 bits and 17 are refused.
    EXPECT_EQ(r.reader.readBits(block, 17, sizeof(block)), 0u);
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(word, 0);
    EXPECT_FALSE(flag);
    EXPECT_EQ(big, 0u);
    EXPECT_EQ(block[0] | block[1], 0);
    // Nothing was consumed by the refusals.
    EXPECT_EQ(r.reader.getTotalBits(), 0u);
    // After the refusals the stream is still at its first bit: these 64 bits take the first eight
    // bytes, which leaves 0xFF and 0x01 for the block.
    EXPECT_EQ(r.reader.read(big, 64), 64u);
    EXPECT_EQ(big, ~0ull);
    EXPECT_EQ(r.reader.readBits(block, 16, sizeof(block)), 16u);
    EXPECT_EQ(block[0], 0xFF);
    EXPECT_EQ(block[1], 0x01);
    // This width fits the block, but all 80 bits are used up, so the result is 0 for lack of data
    // and not as a refusal.
    EXPECT_EQ(r.reader.readBits(block, 1, sizeof(block)), 0u);
}

TEST(BitStreamWriteTest, MisuseIsADebugAssertionAndWritesNothing) {
    Written w;
    // In a debug build the statement runs in a child process that has to die with this text;
    // otherwise it runs right here, and the check for an empty array below then shows that it
    // wrote nothing.
    EXPECT_DEBUG_DEATH(w.writer.write(std::uint8_t(1), 9), "numBits <= type_bit_size");
    EXPECT_DEBUG_DEATH(w.writer.writeBits(nullptr, 8), "ps");
    // A width of zero is allowed: it raises no assertion and leaves nothing pending for flush.
    w.writer.write(0u, 0);
    w.writer.flush();
    EXPECT_TRUE(w.data.empty());
}

// A sink that records, for every byte, how many bits had been written when
// the byte arrived.
struct RecordingSink {
    ByteArray bytes;
    std::vector<std::uint32_t> arrivedAfter;
    // Set by the test before each write; put stamps every byte with it.
    std::uint32_t written = 0;
    void put(std::uint8_t byte) {
        bytes.push_back(byte);
        arrivedAfter.push_back(written);
    }
    // Goes through put so that bytes handed over as a block get the same stamp as single ones.
    void putBytes(const std::uint8_t* data, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            put(data[i]);
        }
    }
};

// Every byte reaches the sink during the write that fills it, never later,
// and a write hands over exactly the bytes it filled.
TEST(BitStreamWriteTest, HandsEachByteToTheSinkDuringTheWriteThatFillsIt) {
    std::mt19937 random(41);
    for (unsigned offset = 0; offset < 8; ++offset) {
        for (unsigned width = 1; width <= 32; ++width) {
            RecordingSink sink;
            net::BitStreamWriter<RecordingSink> writer(&sink);
            bitmodel::Bits model;
            if (offset) {
                writer.write(0x55u & mask(offset), offset);
                model.write(0x55u & mask(offset), offset);
            }
            std::uint32_t bits = offset;
            for (int i = 0; i < 20; ++i) {
                const std::uint32_t value = static_cast<std::uint32_t>(random() & mask(width));
                // The count before this write, so a byte's stamp tells which write delivered it.
                sink.written = bits;
                writer.write(value, width);
                model.write(value, width);
                bits += width;
                SCOPED_TRACE(testing::Message() << "offset " << offset << " width " << width << " field " << i);
                ASSERT_EQ(sink.bytes.size(), bits / 8);
                // Before a flush the total covers only bytes already handed over, and the pending
                // bits show in getBitPosition: after 10 bits these are 8 and 2.
                ASSERT_EQ(writer.getTotalBits(), bits / 8 * 8);
                ASSERT_EQ(writer.getBitPosition(), bits % 8);
            }
            for (std::size_t k = 0; k < sink.arrivedAfter.size(); ++k) {
                // Byte k fills with bit 8k+7; it arrives during the write
                // that contains that bit.
                ASSERT_LE(sink.arrivedAfter[k], 8 * k + 7) << "byte " << k;
            }
            writer.flush();
            EXPECT_EQ(sink.bytes, model.bytes());
        }
    }
}

// The sink is checked in every build: without one, a write is a debug
// assertion and otherwise does nothing.
TEST(BitStreamWriteTest, WithoutASinkNothingIsWritten) {
    net::BitStreamWriter<RecordingSink> writer(nullptr);
    EXPECT_DEBUG_DEATH(writer.write(std::uint32_t(0xFFFF), 16), "sink_");
    // Where the assertion is compiled out, the write has run in this process, and neither counter
    // may have moved.
    EXPECT_EQ(writer.getTotalBits(), 0u);
    EXPECT_EQ(writer.getBitPosition(), 0u);
}

TEST(BitStreamSinkTest, NoticesAnArrayChangedBehindItsBack) {
    Written w;
    w.writer.write(std::uint8_t(1), 8);
    // The array keeps its length and only a byte already written changes, so the sink has to
    // compare contents to notice at the next write.
    w.data[0] = 2;
    EXPECT_DEBUG_DEATH(w.writer.write(std::uint8_t(1), 8), "tmp_\\[i\\] == data_->at\\(i\\)");
}

} // namespace
