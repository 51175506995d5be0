// Bit-stream throughput: our writer and reader beside a plain 64-bit
// accumulator packer and, for whole bytes, memcpy. Fields of widths 1, 3, 7,
// 8, 13 and 32, at a byte-aligned start and one bit off it. Items are fields,
// bytes are the packed bytes.
#include "net/netbitstreamadapters.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// A multiple of 8, so the fields of any whole width fill whole bytes: 512 bytes per bit of width.
const int kFields = 4096;

// Seeding with the width gives every benchmark of that width the same values.
std::vector<std::uint32_t> fieldValues(unsigned width) {
    std::mt19937 random(width);
    std::vector<std::uint32_t> values(kFields);
    // The shift is done in 64 bits because width 32 would be undefined on a 32-bit one; it yields
    // 0xFFFFFFFF, and width 3 yields 7.
    const std::uint64_t mask = (std::uint64_t(1) << width) - 1;
    for (std::uint32_t& v : values) {
        v = static_cast<std::uint32_t>(random() & mask);
    }
    return values;
}

// The peer: bits gathered in a 64-bit word, whole bytes appended as they fill.
struct AccumulatorWriter {
    // Bytes are appended to the caller's vector, which has to outlive the writer.
    std::vector<std::uint8_t>& out;
    std::uint64_t acc = 0;
    unsigned count = 0;
    // Packs the lowest bits first. The value must have no bits above width, since nothing masks it
    // here and they would spill into the next field. Writing 5, 6 and 3 at width 3 gathers 9 bits,
    // emits 0xF5 and keeps one bit, a 0.
    void write(std::uint32_t value, unsigned width) {
        // At most 7 bits are left over between calls, so 7 + 32 = 39 bits fit the accumulator;
        // without the cast a 32-bit value would lose its top bits.
        acc |= std::uint64_t(value) << count;
        count += width;
        while (count >= 8) {
            out.push_back(static_cast<std::uint8_t>(acc));
            acc >>= 8;
            count -= 8;
        }
    }
    // Emits the leftover bits as one byte padded with zeros at the top. With nothing left over it
    // adds no byte.
    void flush() {
        if (count) {
            out.push_back(static_cast<std::uint8_t>(acc));
        }
        acc = 0;
        count = 0;
    }
};

struct AccumulatorReader {
    const std::vector<std::uint8_t>& in;
    std::size_t pos = 0;
    std::uint64_t acc = 0;
    unsigned count = 0;
    // Undoes AccumulatorWriter: tops up the accumulator a byte at a time, then takes the field
    // from its low end. The input must still hold width bits, as it does when the caller asks for
    // just the fields that packed() wrote. Width 0 returns 0 and consumes nothing.
    std::uint32_t read(unsigned width) {
        while (count < width && pos < in.size()) {
            acc |= std::uint64_t(in[pos++]) << count;
            count += 8;
        }
        const std::uint32_t value = static_cast<std::uint32_t>(acc & ((std::uint64_t(1) << width) - 1));
        acc >>= width;
        count -= width;
        return value;
    }
};

// Builds the input for both readers and the block benchmarks. The offset is written as zero bits
// ahead of the fields: width 3 with offset 1 makes 12289 bits, so 1537 bytes.
std::vector<std::uint8_t> packed(const std::vector<std::uint32_t>& values, unsigned width, unsigned offset) {
    std::vector<std::uint8_t> out;
    AccumulatorWriter writer{out};
    writer.write(0, offset);
    for (std::uint32_t v : values) {
        writer.write(v, width);
    }
    writer.flush();
    return out;
}

void report(benchmark::State& state, unsigned width) {
    state.SetItemsProcessed(state.iterations() * kFields);
    // Counts field bits only, not the offset or padding: width 13 gives 4096 * 13 / 8 = 6656 bytes
    // per iteration.
    state.SetBytesProcessed(state.iterations() * (std::int64_t(kFields) * width / 8));
}

void BM_Write_BitStream(benchmark::State& state) {
    const unsigned width = static_cast<unsigned>(state.range(0));
    const unsigned offset = static_cast<unsigned>(state.range(1));
    const std::vector<std::uint32_t> values = fieldValues(width);
    net::ByteArray out;
    // Room for the widest case, 4 bytes a field plus the offset, so the buffer need not grow while
    // being timed.
    out.reserve(kFields * 4 + 8);
    for (auto _ : state) {
        out.clear();
        // Sink and writer are made anew each iteration, so their setup is timed too, spread over
        // 4096 fields.
        net::BitStreamSinkVector sink(&out);
        net::BitStreamVectorWriter writer(&sink);
        if (offset) {
            writer.write(0u, offset);
        }
        for (std::uint32_t v : values) {
            writer.write(v, width);
        }
        writer.flush();
        // Exposing the buffer and then clobbering memory makes the compiler treat the written
        // bytes as read, so the stores stay.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    report(state, width);
}

void BM_Write_Accumulator(benchmark::State& state) {
    const unsigned width = static_cast<unsigned>(state.range(0));
    const unsigned offset = static_cast<unsigned>(state.range(1));
    const std::vector<std::uint32_t> values = fieldValues(width);
    std::vector<std::uint8_t> out;
    out.reserve(kFields * 4 + 8);
    for (auto _ : state) {
        out.clear();
        AccumulatorWriter writer{out};
        writer.write(0, offset);
        for (std::uint32_t v : values) {
            writer.write(v, width);
        }
        writer.flush();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    report(state, width);
}

void BM_Read_BitStream(benchmark::State& state) {
    const unsigned width = static_cast<unsigned>(state.range(0));
    const unsigned offset = static_cast<unsigned>(state.range(1));
    // Packed outside the loop, so only reading is timed, on the same bytes that
    // BM_Read_Accumulator gets.
    const net::ByteArray in = packed(fieldValues(width), width, offset);
    for (auto _ : state) {
        net::BitStreamSourceVector source(&in);
        net::BitStreamVectorReader reader(&source);
        std::uint32_t skip = 0, sum = 0;
        reader.read(skip, offset);
        for (int i = 0; i < kFields; ++i) {
            std::uint32_t v = 0;
            reader.read(v, width);
            // Summing uses each field, so no read can be dropped; the unsigned sum may wrap
            // without harm.
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    report(state, width);
}

void BM_Read_Accumulator(benchmark::State& state) {
    const unsigned width = static_cast<unsigned>(state.range(0));
    const unsigned offset = static_cast<unsigned>(state.range(1));
    const std::vector<std::uint8_t> in = packed(fieldValues(width), width, offset);
    for (auto _ : state) {
        AccumulatorReader reader{in};
        // The offset bits were written as zero, so starting the sum with them adds nothing.
        std::uint32_t sum = reader.read(offset);
        for (int i = 0; i < kFields; ++i) {
            sum += reader.read(width);
        }
        benchmark::DoNotOptimize(sum);
    }
    report(state, width);
}

// Whole bytes: writeBits/readBits of the block against memcpy of it.
void BM_Block_WriteBits(benchmark::State& state) {
    const unsigned width = static_cast<unsigned>(state.range(0));
    const std::vector<std::uint8_t> block = packed(fieldValues(width), width, 0);
    net::ByteArray out;
    out.reserve(block.size() + 8);
    for (auto _ : state) {
        out.clear();
        net::BitStreamSinkVector sink(&out);
        net::BitStreamVectorWriter writer(&sink);
        // The length is in bits: the block is 4096 bytes at width 8 and 16384 at width 32, which
        // makes 131072 bits.
        writer.writeBits(block.data(), static_cast<std::uint32_t>(block.size() * 8));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    report(state, width);
}

void BM_Block_ReadBits(benchmark::State& state) {
    const unsigned width = static_cast<unsigned>(state.range(0));
    const net::ByteArray block = packed(fieldValues(width), width, 0);
    std::vector<std::uint8_t> out(block.size());
    for (auto _ : state) {
        // This fill sits inside the timed loop, so its cost is part of the result.
        std::memset(out.data(), 0, out.size());
        net::BitStreamSourceVector source(&block);
        net::BitStreamVectorReader reader(&source);
        reader.readBits(out.data(), static_cast<std::uint32_t>(block.size() * 8));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    report(state, width);
}

void BM_Block_Memcpy(benchmark::State& state) {
    const unsigned width = static_cast<unsigned>(state.range(0));
    const std::vector<std::uint8_t> block = packed(fieldValues(width), width, 0);
    std::vector<std::uint8_t> out;
    out.reserve(block.size() + 8);
    for (auto _ : state) {
        // The vector is empty here, so resize zero-fills the block before memcpy overwrites it,
        // and that fill is timed as well. The reserve above keeps allocation out of the loop.
        out.resize(block.size());
        std::memcpy(out.data(), block.data(), block.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        out.clear();
    }
    report(state, width);
}

// Registers twelve runs, each width at both offsets; range(0) is the width and range(1) the
// offset. At offset 1 even an 8-bit field straddles two bytes.
void fieldArgs(benchmark::internal::Benchmark* b) {
    for (int width : {1, 3, 7, 8, 13, 32}) {
        for (int offset : {0, 1}) {
            b->Args({width, offset});
        }
    }
}

BENCHMARK(BM_Write_BitStream)->Apply(fieldArgs);
BENCHMARK(BM_Write_Accumulator)->Apply(fieldArgs);
BENCHMARK(BM_Read_BitStream)->Apply(fieldArgs);
BENCHMARK(BM_Read_Accumulator)->Apply(fieldArgs);
// The block benchmarks read only range(0), so they take a single argument; here the width just
// sets the block size.
BENCHMARK(BM_Block_WriteBits)->Arg(8)->Arg(32);
BENCHMARK(BM_Block_ReadBits)->Arg(8)->Arg(32);
BENCHMARK(BM_Block_Memcpy)->Arg(8)->Arg(32);

} // namespace

BENCHMARK_MAIN();
