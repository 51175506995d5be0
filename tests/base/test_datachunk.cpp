/*
 * Checks a resizable byte buffer with a read/write position. Most cases start from counting(),
 * whose bytes equal their own index, so a value read back also tells which offset it came from.
 * The cases then move the position with seek(), transfer bytes with read() and write(), or replace
 * the buffer with reset(), and compare the returned count with the size, position and end state.
 * The later cases turn to ownership: copies get a buffer of their own, a move empties its source,
 * and a buffer handed to the constructor is used as it is.
 */
#include "base/DataChunk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <type_traits>
#include <vector>

namespace {

using ruzo::DataChunk;

// A chunk of size bytes holding 0, 1, 2, ...
DataChunk counting(std::uint32_t size) {
    DataChunk chunk(size);
    // The values are 8 bits wide and wrap after 255, so a byte equals its index only in chunks of
    // up to 256 bytes.
    std::iota(chunk.getDataPtr(), chunk.getDataPtr() + size, std::uint8_t(0));
    return chunk;
}

TEST(DataChunkTest, DefaultChunkIsEmpty) {
    DataChunk chunk;
    EXPECT_EQ(chunk.getSize(), 0u);
    EXPECT_EQ(chunk.getDataPtr(), nullptr);
    EXPECT_TRUE(chunk.isEOF());
    // 99 is a marker: a read that returns 0 must also leave the destination untouched.
    std::uint8_t byte = 99;
    EXPECT_EQ(chunk.read(&byte, 1), 0u);
    EXPECT_EQ(chunk.write(&byte, 1), 0u);
    EXPECT_EQ(byte, 99);
}

TEST(DataChunkTest, SeekTable) {
    // An offset past either end is clamped instead of refused. With 10 bytes, 3 from the end gives
    // 10 - 3 = 7, while 20 gives 10 from the start and 0 from the end.
    const struct {
        std::uint32_t offset;
        bool fromStart;
        std::uint32_t position;
        bool eof;
    } cases[] = {{4, true, 4, false}, {0, true, 0, false},  {10, true, 10, true}, {20, true, 10, true},
                 {3, false, 7, false}, {0, false, 10, true}, {10, false, 0, false}, {20, false, 0, false}};
    DataChunk chunk = counting(10);
    // The chunk is shared by the rows, so each seek starts where the last one stopped. Seeking 0
    // from the end at position 7 must give 10, which shows that false counts from the end and not
    // from the current position.
    for (const auto& c : cases) {
        EXPECT_EQ(chunk.seek(c.offset, c.fromStart), c.position) << c.offset << " " << c.fromStart;
        EXPECT_EQ(chunk.getPosition(), c.position);
        EXPECT_EQ(chunk.isEOF(), c.eof) << c.offset << " " << c.fromStart;
    }
}

TEST(DataChunkTest, ReadAndWriteAreCutAtTheEndAndDoNotMove) {
    DataChunk chunk = counting(10);
    chunk.seek(4, true);
    std::uint8_t out[16] = {};
    // From position 4 of 10 only 6 bytes are left, so a request for 16 is cut to 6.
    EXPECT_EQ(chunk.read(out, 16), 6u);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 6), (std::vector<std::uint8_t>{4, 5, 6, 7, 8, 9}));
    std::uint8_t again[16] = {};
    // The first read did not advance the position, so this one begins at 4 again.
    EXPECT_EQ(chunk.read(again, 3), 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(again, again + 3), (std::vector<std::uint8_t>{4, 5, 6}));
    EXPECT_EQ(chunk.getPosition(), 4u);

    const std::uint8_t in[8] = {90, 91, 92, 93, 94, 95, 96, 97};
    // Two from the end is position 8, so of the 8 bytes offered only 90 and 91 fit, at indexes 8
    // and 9. Byte 7 must keep its value.
    chunk.seek(2, false);
    EXPECT_EQ(chunk.write(in, 8), 2u);
    EXPECT_EQ(chunk.getDataPtr()[7], 7);
    EXPECT_EQ(chunk.getDataPtr()[8], 90);
    EXPECT_EQ(chunk.getDataPtr()[9], 91);
    chunk.seek(10, true);
    EXPECT_EQ(chunk.write(in, 8), 0u);
    EXPECT_EQ(chunk.getSize(), 10u);
}

TEST(DataChunkTest, ResetCopiesTheSourceAndKeepsThePosition) {
    DataChunk chunk = counting(4);
    chunk.seek(2, true);
    const std::uint8_t source[6] = {10, 11, 12, 13, 14, 15};
    EXPECT_EQ(chunk.reset(6, source), 6u);
    EXPECT_NE(chunk.getDataPtr(), source);
    EXPECT_EQ(chunk.getPosition(), 2u);
    std::uint8_t out[2];
    // The position stayed at 2 across the reset, so reading starts at source[2], which is 12.
    EXPECT_EQ(chunk.read(out, 2), 2u);
    EXPECT_EQ(out[0], 12);

    // Without a source a buffer of the new size is still allocated; its contents are not checked
    // here. Size 0 is the case that leaves a null pointer.
    EXPECT_EQ(chunk.reset(3), 3u);
    EXPECT_NE(chunk.getDataPtr(), nullptr);
    EXPECT_EQ(chunk.reset(0), 0u);
    EXPECT_EQ(chunk.getDataPtr(), nullptr);
    EXPECT_EQ(chunk.getSize(), 0u);
}

// Resetting from the chunk's own buffer reads it before it is released
// (AddressSanitizer reports the use after free otherwise).
TEST(DataChunkTest, ResetFromItsOwnBuffer) {
    DataChunk chunk = counting(8);
    EXPECT_EQ(chunk.reset(8, chunk.getDataPtr()), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(chunk.getDataPtr(), chunk.getDataPtr() + 8),
              (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    // The source lies inside the old buffer at offset 5, so its bytes 5, 6 and 7 move to the
    // front.
    EXPECT_EQ(chunk.reset(3, chunk.getDataPtr() + 5), 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(chunk.getDataPtr(), chunk.getDataPtr() + 3),
              (std::vector<std::uint8_t>{5, 6, 7}));
    // Growing from its own buffer keeps the bytes it had; it never reads
    // past the end of the old buffer.
    EXPECT_EQ(chunk.reset(12, chunk.getDataPtr()), 12u);
    EXPECT_EQ(std::vector<std::uint8_t>(chunk.getDataPtr(), chunk.getDataPtr() + 3),
              (std::vector<std::uint8_t>{5, 6, 7}));
    // The chunk now has 12 bytes, so just 2 remain from offset 10. The size still becomes 4, and
    // the bytes without a source are not compared.
    EXPECT_EQ(chunk.reset(4, chunk.getDataPtr() + 10), 4u);
    EXPECT_EQ(chunk.getSize(), 4u);
    EXPECT_EQ(chunk.reset(2, chunk.getDataPtr() + 4), 2u); // from its end: nothing to copy
}

// A shrinking reset may leave the position past the end: the chunk is then
// at its end and neither reads nor writes.
TEST(DataChunkTest, PositionPastTheEndAfterShrinking) {
    DataChunk chunk = counting(10);
    chunk.seek(8, true);
    chunk.reset(4);
    EXPECT_EQ(chunk.getPosition(), 8u);
    EXPECT_TRUE(chunk.isEOF());
    std::uint8_t byte = 0;
    EXPECT_EQ(chunk.read(&byte, 1), 0u);
    EXPECT_EQ(chunk.write(&byte, 1), 0u);
    // Seeking computes from the new size, 4 - 1 = 3, and so brings the position back into range.
    EXPECT_EQ(chunk.seek(1, false), 3u);
    EXPECT_FALSE(chunk.isEOF());
}

TEST(DataChunkTest, CopiesAreDeep) {
    DataChunk original = counting(5);
    original.seek(2, true);
    {
        DataChunk copy(original);
        EXPECT_NE(copy.getDataPtr(), original.getDataPtr());
        EXPECT_EQ(copy.getSize(), 5u);
        EXPECT_EQ(copy.getPosition(), 2u);
        copy.getDataPtr()[0] = 42;
        DataChunk assigned;
        assigned = copy;
        EXPECT_EQ(assigned.getDataPtr()[0], 42);
        EXPECT_NE(assigned.getDataPtr(), copy.getDataPtr());
        auto* self = &assigned;
        // Assigning a chunk to itself must keep the buffer: byte 4 still holds 4 afterwards.
        assigned = *self;
        EXPECT_EQ(assigned.getDataPtr()[4], 4);
    }
    // Both copies are destroyed by now. The original still reads 0 here, so neither the 42 written
    // to the copy nor the release of the copies' buffers reached it.
    EXPECT_EQ(original.getDataPtr()[0], 0);

    DataChunk moved(std::move(original));
    EXPECT_EQ(moved.getSize(), 5u);
    // The source of a move gives up its buffer and size, so that two chunks never hold the same
    // pointer.
    EXPECT_EQ(original.getSize(), 0u);
    EXPECT_EQ(original.getDataPtr(), nullptr);
}

TEST(DataChunkTest, TakesAGivenBuffer) {
    std::uint8_t* buffer = new std::uint8_t[3]{7, 8, 9};
    // No bytes are copied: the chunk holds the very pointer that came from new[], and the test has
    // no delete[] of its own because releasing it is left to the chunk.
    DataChunk chunk(3, buffer);
    EXPECT_EQ(chunk.getDataPtr(), buffer);
    std::uint8_t out[3];
    EXPECT_EQ(chunk.read(out, 3), 3u);
    EXPECT_EQ(out[2], 9);
}

} // namespace
