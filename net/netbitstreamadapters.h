// Byte-array ends for the bit streams of net/netbitstream.h: a sink that
// appends to a std::vector of bytes and a source that reads one in order.
// Neither owns its array.
#pragma once

#include "net/netbitstream.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace net {

typedef std::vector<std::uint8_t> ByteArray;

class BitStreamSinkVector {
public:
    explicit BitStreamSinkVector(ByteArray* data) : data_(data) {}

    void put(std::uint8_t byte) {
        checkUntouched();
        if (data_->size() != data_->capacity()) {
            // Room left: a plain append, with no growth path beside it that
            // would need the byte in memory.
            data_->push_back(byte);
        } else {
            grow(byte);
        }
        remember(&byte, 1);
    }
    void putBytes(const std::uint8_t* bytes, std::size_t count) {
        checkUntouched();
        data_->insert(data_->end(), bytes, bytes + count);
        remember(bytes, count);
    }

private:
    // The append that has to grow the array, kept out of line.
#if defined(__GNUC__)
    __attribute__((noinline))
#endif
    void grow(std::uint8_t byte) { data_->push_back(byte); }

    // Debug builds keep a copy of what was appended and check, before each
    // append, that nobody else changed the array's beginning meanwhile.
    // The member exists in every build so that the layout never differs.
    void checkUntouched() const {
#ifndef NDEBUG
        assert(data_->size() >= tmp_.size() && "tmp_[i] == data_->at(i)");
        for (std::size_t i = 0; i < tmp_.size(); ++i) {
            assert(tmp_[i] == data_->at(i) && "tmp_[i] == data_->at(i)");
        }
#endif
    }
    void remember(const std::uint8_t* bytes, std::size_t count) {
#ifndef NDEBUG
        tmp_.insert(tmp_.end(), bytes, bytes + count);
#else
        (void)bytes;
        (void)count;
#endif
    }

    ByteArray* data_;
    ByteArray tmp_;
};

class BitStreamSourceVector {
public:
    explicit BitStreamSourceVector(const ByteArray* data) : data_(data), pos_(0) {}

    /// The next byte; false when the array is exhausted.
    bool get(std::uint8_t& byte) {
        if (pos_ >= data_->size()) {
            return false;
        }
        byte = (*data_)[pos_++];
        return true;
    }
    /// Points bytes at up to count next bytes, skips them and returns how
    /// many there were.
    std::size_t take(const std::uint8_t*& bytes, std::size_t count) {
        const std::size_t left = data_->size() - pos_;
        if (count > left) {
            count = left;
        }
        bytes = data_->data() + pos_;
        pos_ += count;
        return count;
    }
    /// Index of the next byte.
    std::size_t position() const { return pos_; }

private:
    const ByteArray* data_;
    std::size_t pos_;
};

typedef BitStreamWriter<BitStreamSinkVector> BitStreamVectorWriter;
typedef BitStreamReader<BitStreamSourceVector> BitStreamVectorReader;

} // namespace net
