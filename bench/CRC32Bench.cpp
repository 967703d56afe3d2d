/*
 * Compares Base::CCRC32 with zlib's crc32 over the same megabyte of pseudo-random bytes, each
 * benchmark reporting bytes per second.
 */
#include "base/CRC32.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
    constexpr std::uint32_t s_BufferSize = 1u << 20;

    const std::vector<std::uint8_t>& Megabyte()
    {
        static const std::vector<std::uint8_t> s_bytes = [] {
            // The fixed seed gives the same bytes on every run, built once on the first call.
            std::mt19937 generator(12345);
            std::vector<std::uint8_t> bytes(s_BufferSize);
            for (std::uint8_t& byte : bytes)
                byte = static_cast<std::uint8_t>(generator());
            return bytes;
        }();
        return s_bytes;
    }

    void BM_CRC32_Ours(benchmark::State& _state)
    {
        const std::vector<std::uint8_t>& bytes = Megabyte();
        for (auto _ : _state)
        {
            Base::CCRC32 crc(bytes.data(), s_BufferSize);
            benchmark::DoNotOptimize(crc.GetValue());
        }
        _state.SetBytesProcessed(static_cast<std::int64_t>(_state.iterations()) * s_BufferSize);
    }

    void BM_CRC32_Zlib(benchmark::State& _state)
    {
        const std::vector<std::uint8_t>& bytes = Megabyte();
        for (auto _ : _state)
        {
            // A starting value of 0 makes zlib compute a fresh CRC over the buffer.
            uLong crc = ::crc32(0L, bytes.data(), s_BufferSize);
            benchmark::DoNotOptimize(crc);
        }
        _state.SetBytesProcessed(static_cast<std::int64_t>(_state.iterations()) * s_BufferSize);
    }
}

BENCHMARK(BM_CRC32_Ours);
BENCHMARK(BM_CRC32_Zlib);
