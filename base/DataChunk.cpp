/*
 * Manages one heap array with its size and a position; a null array goes with size 0. Copying goes
 * through reset, which builds the new array before dropping the old one. read and write cut each
 * request to the bytes left and do not advance, so a caller walking through the chunk must call
 * seek in between.
 */
#include "base/DataChunk.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace ruzo {

DataChunk::DataChunk(std::uint32_t size, std::uint8_t* data)
    : mData(data), mSize(size), mPosition(0) {
    if (!mData && mSize != 0) {
        mData = new std::uint8_t[mSize];
    }
}

DataChunk::DataChunk(const DataChunk& other) : mData(nullptr), mSize(0), mPosition(other.mPosition) {
    // mData must already be null here, because reset deletes whatever it holds.
    reset(other.mSize, other.mData);
}

DataChunk& DataChunk::operator=(const DataChunk& other) {
    if (this != &other) {
        // The copy is made before any member changes, so a failed allocation leaves this chunk as
        // it was. After the swaps the temporary owns the old buffer and deletes it.
        DataChunk copy(other);
        std::swap(mData, copy.mData);
        std::swap(mSize, copy.mSize);
        std::swap(mPosition, copy.mPosition);
    }
    return *this;
}

DataChunk::DataChunk(DataChunk&& other) noexcept
    : mData(other.mData), mSize(other.mSize), mPosition(other.mPosition) {
    // Without this, both destructors would delete the same array.
    other.mData = nullptr;
    other.mSize = 0;
    other.mPosition = 0;
}

DataChunk& DataChunk::operator=(DataChunk&& other) noexcept {
    if (this != &other) {
        delete[] mData;
        mData = other.mData;
        mSize = other.mSize;
        mPosition = other.mPosition;
        other.mData = nullptr;
        other.mSize = 0;
        other.mPosition = 0;
    }
    return *this;
}

DataChunk::~DataChunk() { delete[] mData; }

std::uint32_t DataChunk::reset(std::uint32_t length, const std::uint8_t* source) {
    // The new buffer is filled before the old one goes: source may point
    // into the old one.
    std::uint8_t* data = nullptr;
    if (length != 0) {
        data = new std::uint8_t[length];
        if (source) {
            // A source inside this chunk's own buffer holds only the bytes up
            // to the end of that buffer: growing from it keeps those and
            // leaves the rest unset rather than reading past the end.
            std::uint32_t count = length;
            // std::less_equal orders pointers into unrelated arrays too, which the built-in
            // comparison does not guarantee.
            const std::less_equal<const std::uint8_t*> notAfter;
            if (mData && notAfter(mData, source) && notAfter(source, mData + mSize)) {
                // With size 10, source at mData + 6 and length 8, count is min(8, 4) = 4.
                count = std::min(length, static_cast<std::uint32_t>(mData + mSize - source));
            }
            if (count != 0) {
                std::memcpy(data, source, count);
            }
        }
    }
    delete[] mData;
    mData = data;
    mSize = length;
    return mSize;
}

std::uint32_t DataChunk::read(std::uint8_t* destination, std::uint32_t length) const {
    // With size 10, position 7 and length 5, this copies 3 bytes.
    const std::uint32_t count = std::min(length, available());
    if (count != 0) {
        std::memcpy(destination, mData + mPosition, count);
    }
    return count;
}

std::uint32_t DataChunk::write(const std::uint8_t* source, std::uint32_t length) {
    const std::uint32_t count = std::min(length, available());
    if (count != 0) {
        std::memcpy(mData + mPosition, source, count);
    }
    return count;
}

std::uint32_t DataChunk::seek(std::uint32_t offset, bool fromStart) {
    if (fromStart) {
        mPosition = std::min(offset, mSize);
    } else {
        // With size 10, offset 3 gives position 7 and offset 0 gives 10, the end.
        mPosition = offset > mSize ? 0 : mSize - offset;
    }
    return mPosition;
}

const char* DataChunk::ruzo_private_currentClass() { return "ruzo::base::DataChunk"; }

} // namespace ruzo
