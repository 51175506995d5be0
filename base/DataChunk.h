// ruzo::DataChunk: a sized byte buffer with a position, for handing blocks
// of raw data around. The chunk owns its buffer (released with delete[]).
// read and write copy between the buffer at the position and the caller's
// memory without moving the position; seek moves it.
//
// Copies are deep: each chunk owns its own bytes.
#pragma once

#include "base/Export.h"

#include <cstdint>

namespace ruzo {

class RUZO_BASE_API DataChunk {
public:
    /// Takes data (allocated with new[]) as its own; without data, a size
    /// other than 0 allocates that many bytes (contents not set).
    explicit DataChunk(std::uint32_t size = 0, std::uint8_t* data = nullptr);
    /// Copies the other chunk's bytes, size and position.
    DataChunk(const DataChunk& other);
    DataChunk& operator=(const DataChunk& other);
    DataChunk(DataChunk&& other) noexcept;
    DataChunk& operator=(DataChunk&& other) noexcept;
    ~DataChunk();

    /// Replaces the buffer by length bytes, copied from source when it is
    /// given (source may point into this chunk's own buffer, of which only
    /// the bytes up to its end are copied); the chunk does not take source.
    /// The position is kept. Returns the new size.
    std::uint32_t reset(std::uint32_t length, const std::uint8_t* source = nullptr);

    std::uint32_t getSize() const { return mSize; }
    std::uint8_t* getDataPtr() { return mData; }
    const std::uint8_t* getDataPtr() const { return mData; }

    /// Copies up to length bytes from the position into destination;
    /// returns the count (0 at or past the end).
    std::uint32_t read(std::uint8_t* destination, std::uint32_t length) const;
    /// Copies up to length bytes from source to the position; returns the
    /// count (0 at or past the end). The chunk never grows.
    std::uint32_t write(const std::uint8_t* source, std::uint32_t length);
    /// From the start (cut to the size) when fromStart is set, else offset
    /// bytes back from the end (0 when offset exceeds the size). Returns the
    /// new position.
    std::uint32_t seek(std::uint32_t offset, bool fromStart);
    /// Whether no byte is left at the position (also after a shrinking
    /// reset left the position past the end).
    bool isEOF() const { return mPosition >= mSize; }
    std::uint32_t getPosition() const { return mPosition; }

private:
    static const char* ruzo_private_currentClass();
    std::uint32_t available() const { return mPosition >= mSize ? 0 : mSize - mPosition; }

    std::uint8_t* mData;
    std::uint32_t mSize;
    std::uint32_t mPosition;
};

} // namespace ruzo
