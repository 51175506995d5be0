// The abstract binary stream interfaces of the base library. They carry no
// data; implementations decide where the bytes go (files, memory, sockets)
// and in which byte order numbers are stored. The maths types write
// themselves through IOutputStream (Color writes its four channels with
// writeFloat).
//
// Read operations return false (or 0 bytes) when the stream cannot supply
// the value; the output argument is then left unchanged. Positions and
// sizes are in bytes.
#pragma once

#include "base/Export.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ruzo {
namespace base {

class RUZO_BASE_API IInputStream {
public:
    IInputStream() {}
    IInputStream(const IInputStream&) {}
    IInputStream& operator=(const IInputStream&) { return *this; }
    virtual ~IInputStream();

    virtual bool readInt8(std::int8_t& value) = 0;
    virtual bool readUInt8(std::uint8_t& value) = 0;
    virtual bool readInt16(std::int16_t& value) = 0;
    virtual bool readUInt16(std::uint16_t& value) = 0;
    virtual bool readInt32(std::int32_t& value) = 0;
    virtual bool readFloat(float& value) = 0;
    virtual bool readUInt32(std::uint32_t& value) = 0;
    virtual bool readInt64(std::int64_t& value) = 0;
    virtual bool readUInt64(std::uint64_t& value) = 0;
    virtual bool readDouble(double& value) = 0;
    virtual bool readBool(bool& value) = 0;
    virtual bool readChar(char& value) = 0;
    /// A text as the matching writeString stored it.
    virtual bool readString(std::string& value) = 0;
    /// The bytes up to the next line feed, which is consumed but not stored.
    virtual bool readLine(std::string& line) = 0;
    /// Up to count bytes into data; returns how many were read.
    virtual std::size_t readBytes(void* data, std::size_t count) = 0;

    virtual std::size_t tell() const = 0;
    /// From the start when fromStart is set, else back from the end; the
    /// result is the new position.
    virtual std::size_t seek(std::size_t offset, bool fromStart) = 0;
    /// Moves the position by count bytes (negative: backwards).
    virtual void skip(std::ptrdiff_t count) = 0;
    virtual std::size_t getSize() const = 0;
    virtual bool isEOF() const = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool hasError() const = 0;
    virtual void setLittleEndian(bool littleEndian) = 0;
    virtual bool isLittleEndian() const = 0;
};

class RUZO_BASE_API IOutputStream {
public:
    IOutputStream() {}
    IOutputStream(const IOutputStream&) {}
    IOutputStream& operator=(const IOutputStream&) { return *this; }
    virtual ~IOutputStream();

    virtual void writeInt8(std::int8_t value) = 0;
    virtual void writeUInt8(std::uint8_t value) = 0;
    virtual void writeInt16(std::int16_t value) = 0;
    virtual void writeUInt16(std::uint16_t value) = 0;
    virtual void writeInt32(std::int32_t value) = 0;
    /// One single-precision value.
    virtual void writeFloat(float value) = 0;
    virtual void writeUInt32(std::uint32_t value) = 0;
    virtual void writeInt64(std::int64_t value) = 0;
    virtual void writeUInt64(std::uint64_t value) = 0;
    virtual void writeDouble(double value) = 0;
    virtual void writeBool(bool value) = 0;
    virtual void writeChar(char value) = 0;
    /// A text that readString can read back (length and bytes).
    virtual void writeString(const std::string& value) = 0;
    /// The text and a line feed.
    virtual void writeLine(const std::string& line) = 0;
    /// The characters of a zero-terminated string, without the terminator.
    virtual void writeCString(const char* text) = 0;
    /// Writes count bytes from data; returns how many were written.
    virtual std::size_t writeBytes(const void* data, std::size_t count) = 0;

    virtual std::size_t tell() const = 0;
    virtual std::size_t seek(std::size_t offset, bool fromStart) = 0;
    virtual void skip(std::ptrdiff_t count) = 0;
    virtual std::size_t getSize() const = 0;
    virtual void flush() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool hasError() const = 0;
    virtual void setLittleEndian(bool littleEndian) = 0;
    virtual bool isLittleEndian() const = 0;
};

} // namespace base
} // namespace ruzo
