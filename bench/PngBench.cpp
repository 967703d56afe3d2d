// PNG decoding of our loader next to libpng on the same generated file.
#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "engine/render/Texture.h"
#include "engine/resources/PngLoader.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // 2048 * 2048 / 1e6 ≈ 4.19 megapixels per decode, which SetMegapixelRate multiplies by the
    // iteration count.
    constexpr std::uint32_t s_uSide = 2048;
    constexpr double s_dMegapixels = s_uSide * s_uSide / 1.0e6;

    // Gradients with noise in the low bits.
    std::vector<std::uint8_t> MakePixels()
    {
        // Four bytes per pixel (red, green, blue, alpha), rows packed with no padding: 2048 * 2048
        // * 4 = 16,777,216 bytes.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(s_uSide) * s_uSide * 4);
        // Fixed seed, so every run builds the same pixels and therefore the same file.
        std::uint32_t uNoise = 12345;
        std::size_t i = 0;
        for (std::uint32_t y = 0; y < s_uSide; ++y)
            for (std::uint32_t x = 0; x < s_uSide; ++x)
            {
                uNoise = uNoise * 1103515245u + 12345u;
                // Only the upper 16 bits of each step feed the noise.
                const std::uint32_t uBits = uNoise >> 16;
                // Red climbs by one every 8 columns, plus 0..3 of noise, and wraps through the
                // cast: at x = 2047 it is 255 + 3 = 258, stored as 2.
                pixels[i++] = static_cast<std::uint8_t>(x / 8 + (uBits & 3));
                pixels[i++] = static_cast<std::uint8_t>(y / 8 + ((uBits >> 3) & 1));
                pixels[i++] = static_cast<std::uint8_t>(((x ^ y) >> 4) + ((uBits >> 5) & 3));
                // Alpha is 255 on rows with bit 8 set (y 256..511, 768..1023 and so on), elsewhere
                // a ramp from 0 at x = 0 to (2047 * 255) / 2048 = 254 at the right edge.
                pixels[i++] = static_cast<std::uint8_t>((y & 256) ? 255 : (x * 255) / s_uSide);
            }
        return pixels;
    }

    std::string BigEndian32(std::uint32_t _uValue)
    {
        // Most significant byte first; the casts keep only the low 8 bits of each shift.
        const char bytes[4] = {static_cast<char>(_uValue >> 24), static_cast<char>(_uValue >> 16),
                               static_cast<char>(_uValue >> 8), static_cast<char>(_uValue)};
        return std::string(bytes, 4);
    }

    std::string Chunk(const char* _szType, const std::string& _strData)
    {
        // The CRC covers type and data but not the length, so the two are joined before crc32 and
        // the length is put in front afterwards.
        const std::string strTyped = std::string(_szType) + _strData;
        const uLong uCRC =
            crc32(0, reinterpret_cast<const Bytef*>(strTyped.data()), static_cast<uInt>(strTyped.size()));
        // Length, type, data, CRC: the empty IEND chunk comes out as 12 bytes.
        return BigEndian32(static_cast<std::uint32_t>(_strData.size())) + strTyped +
               BigEndian32(static_cast<std::uint32_t>(uCRC));
    }

    int PaethPredictor(int _a, int _b, int _c)
    {
        const int p = _a + _b - _c;
        const int pa = std::abs(p - _a);
        const int pb = std::abs(p - _b);
        const int pc = std::abs(p - _c);
        // Picks the neighbour nearest p = a + b - c, ties going to a, then b: a = 10, b = 20, c =
        // 15 gives p = 15, pa = 5, pb = 5, pc = 0, so c.
        return (pa <= pb && pa <= pc) ? _a : (pb <= pc ? _b : _c);
    }

    // The file, its rows filtered in turn with None, Sub, Up, Average and
    // Paeth, deflated at zlib's default level.
    std::string WritePng(const std::vector<std::uint8_t>& _pixels)
    {
        // 2048 pixels * 4 bytes = 8192 bytes per row.
        const std::uint32_t uRowBytes = s_uSide * 4;
        std::string strFiltered;
        // Each row carries a leading filter-type byte, so the filtered stream is 8193 * 2048
        // bytes.
        strFiltered.reserve(static_cast<std::size_t>(uRowBytes + 1) * s_uSide);
        for (std::uint32_t y = 0; y < s_uSide; ++y)
        {
            // Rows cycle None, Sub, Up, Average, Paeth and row 5 starts over, so a decoder must
            // undo every filter type.
            const std::uint8_t uFilter = static_cast<std::uint8_t>(y % 5);
            strFiltered += static_cast<char>(uFilter);
            const std::uint8_t* pRow = _pixels.data() + static_cast<std::size_t>(y) * uRowBytes;
            // The first row has nothing above it, so b and c read as 0 there.
            const std::uint8_t* pAbove = y > 0 ? pRow - uRowBytes : nullptr;
            for (std::uint32_t i = 0; i < uRowBytes; ++i)
            {
                // a is the same channel of the previous pixel, four bytes back, and 0 for a row's
                // first pixel.
                const int a = i >= 4 ? pRow[i - 4] : 0;
                const int b = pAbove ? pAbove[i] : 0;
                const int c = (pAbove && i >= 4) ? pAbove[i - 4] : 0;
                // Average rounds down: a = 7, b = 10 predicts 8.
                const int iPrediction = uFilter == 1   ? a
                                        : uFilter == 2 ? b
                                        : uFilter == 3 ? (a + b) / 2
                                        : uFilter == 4 ? PaethPredictor(a, b, c)
                                                       : 0;
                // The difference is kept modulo 256: 3 predicted as 250 stores (3 - 250) & 0xFF =
                // 9.
                strFiltered += static_cast<char>((pRow[i] - iPrediction) & 0xFF);
            }
        }
        // compressBound gives room for the worst case; compress2 writes the real length back into
        // uLength, and the string is then cut to it.
        uLongf uLength = compressBound(static_cast<uLong>(strFiltered.size()));
        std::string strCompressed(uLength, '\0');
        compress2(reinterpret_cast<Bytef*>(&strCompressed[0]), &uLength,
                  reinterpret_cast<const Bytef*>(strFiltered.data()), static_cast<uLong>(strFiltered.size()),
                  Z_DEFAULT_COMPRESSION);
        strCompressed.resize(uLength);

        // RGBA, 8 bits, no interlacing.
        const std::string strHeader = BigEndian32(s_uSide) + BigEndian32(s_uSide) + std::string("\x08\x06\0\0\0", 5);
        // The signature, then IHDR, which must come before any IDAT.
        std::string strFile = std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", strHeader);
        // IDAT chunks of 64 KiB, as encoders commonly write them.
        for (std::size_t uStart = 0; uStart < strCompressed.size(); uStart += 65536)
            strFile += Chunk("IDAT", strCompressed.substr(uStart, 65536));
        return strFile + Chunk("IEND", "");
    }

    struct CMemoryInput
    {
        const std::string* m_pFile;
        std::size_t m_uOffset;
    };

    // libpng calls this for each read, copying the next _uLength bytes and moving the cursor; a
    // read past the end raises png_error, which jumps back to the setjmp in DecodeWithLibpng.
    void ReadFromMemory(png_structp _pPng, png_bytep _pData, png_size_t _uLength)
    {
        CMemoryInput* pInput = static_cast<CMemoryInput*>(png_get_io_ptr(_pPng));
        if (pInput->m_uOffset + _uLength > pInput->m_pFile->size())
            png_error(_pPng, "read past the end");
        std::memcpy(_pData, pInput->m_pFile->data() + pInput->m_uOffset, _uLength);
        pInput->m_uOffset += _uLength;
    }

    // libpng's usual whole-image read from memory into packed rows.
    void DecodeWithLibpng(const std::string& _strFile, std::vector<std::uint8_t>& _pixels)
    {
        CMemoryInput input{&_strFile, 0};
        png_structp pPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop pInfo = png_create_info_struct(pPng);
        // setjmp returns nonzero only when a libpng error jumps back here; any such error ends the
        // process, so no benchmark times a failed decode.
        if (setjmp(png_jmpbuf(pPng)))
        {
            std::fprintf(stderr, "libpng could not read the benchmark image\n");
            std::abort();
        }
        png_set_read_fn(pPng, &input, &ReadFromMemory);
        png_read_info(pPng, pInfo);
        const std::uint32_t uWidth = png_get_image_width(pPng, pInfo);
        const std::uint32_t uHeight = png_get_image_height(pPng, pInfo);
        // 8192 for this file; rows are packed back to back so the result can be compared byte for
        // byte with the generated pixels.
        const std::size_t uRowBytes = png_get_rowbytes(pPng, pInfo);
        _pixels.resize(uRowBytes * uHeight);
        // One pointer per row into _pixels; png_read_image fills each row in place.
        std::vector<png_bytep> rows(uHeight);
        for (std::uint32_t y = 0; y < uHeight; ++y)
            rows[y] = _pixels.data() + y * uRowBytes;
        png_read_image(pPng, rows.data());
        png_read_end(pPng, nullptr);
        png_destroy_read_struct(&pPng, &pInfo, nullptr);
        (void)uWidth;
    }

    // The file as a string for libpng and as a CBuffer for our decoder, plus the pixels it was
    // made from, for the check.
    struct CPngFixture
    {
        std::string m_strFile;
        Base::CBuffer m_File;
        std::vector<std::uint8_t> m_Pixels;
    };

    // Made once; both decoders must give back the generated pixels.
    const CPngFixture& PngFixture()
    {
        // Built on the first call, which each benchmark makes before its timed loop, so
        // generating, encoding and checking are never timed.
        static const std::unique_ptr<CPngFixture> s_pFixture = []
        {
            auto pFixture = std::make_unique<CPngFixture>();
            pFixture->m_Pixels = MakePixels();
            pFixture->m_strFile = WritePng(pFixture->m_Pixels);
            pFixture->m_File = Base::CBuffer(pFixture->m_strFile.data(), static_cast<std::uint32_t>(pFixture->m_strFile.size()));

            std::vector<std::uint8_t> libpngPixels;
            DecodeWithLibpng(pFixture->m_strFile, libpngPixels);
            Engine::CPngDecoder decoder;
            const bool bDecoded = decoder.Decode(pFixture->m_File, "bench.png");
            const Base::CBuffer& ourPixels = decoder.GetPixels();
            // libpng must give back exactly the generated pixels and our decoder must match libpng
            // byte for byte, which checks the written file as well as both decoders.
            if (!bDecoded || libpngPixels != pFixture->m_Pixels || ourPixels.GetSize() != libpngPixels.size() ||
                std::memcmp(ourPixels.GetData(), libpngPixels.data(), libpngPixels.size()) != 0)
            {
                std::fprintf(stderr, "the two PNG decoders disagree on the benchmark image\n");
                std::abort();
            }
            return pFixture;
        }();
        return *s_pFixture;
    }

    void SetMegapixelRate(benchmark::State& _state)
    {
        // kIsRate divides by the elapsed time, giving megapixels decoded per second; file_bytes
        // reports the compressed file's size.
        _state.counters["Mpixel/s"] =
            benchmark::Counter(s_dMegapixels * static_cast<double>(_state.iterations()), benchmark::Counter::kIsRate);
        _state.counters["file_bytes"] = static_cast<double>(PngFixture().m_strFile.size());
    }

    void BM_PngDecode_Ours(benchmark::State& _state)
    {
        const CPngFixture& fixture = PngFixture();
        for (auto _ : _state)
        {
            // A new decoder each iteration, so construction, decoding and destruction are all
            // timed.
            Engine::CPngDecoder decoder;
            // Keeps the result and the pixel pointer in use so the decode cannot be optimised
            // away.
            benchmark::DoNotOptimize(decoder.Decode(fixture.m_File, "bench.png"));
            benchmark::DoNotOptimize(decoder.GetPixels().GetData());
        }
        SetMegapixelRate(_state);
    }

    void BM_PngDecode_Libpng(benchmark::State& _state)
    {
        const CPngFixture& fixture = PngFixture();
        for (auto _ : _state)
        {
            std::vector<std::uint8_t> pixels;
            DecodeWithLibpng(fixture.m_strFile, pixels);
            benchmark::DoNotOptimize(pixels.data());
        }
        SetMegapixelRate(_state);
    }

    // Both decoders in turn in every iteration; "ours_vs_libpng" is our
    // throughput over libpng's (1.0 = as fast).
    void BM_PngDecode_Ratio(benchmark::State& _state)
    {
        const CPngFixture& fixture = PngFixture();
        double dOurs = 0.0;
        double dLibpng = 0.0;
        for (auto _ : _state)
        {
            // Ours runs in its own scope, so destroying the decoder falls between start and middle
            // and counts in its time.
            const auto start = std::chrono::steady_clock::now();
            {
                Engine::CPngDecoder decoder;
                benchmark::DoNotOptimize(decoder.Decode(fixture.m_File, "bench.png"));
            }
            const auto middle = std::chrono::steady_clock::now();
            {
                std::vector<std::uint8_t> pixels;
                DecodeWithLibpng(fixture.m_strFile, pixels);
                benchmark::DoNotOptimize(pixels.data());
            }
            const auto end = std::chrono::steady_clock::now();
            dOurs += std::chrono::duration<double>(middle - start).count();
            dLibpng += std::chrono::duration<double>(end - middle).count();
        }
        // Total libpng time over total ours equals our throughput over libpng's: libpng 40 ms
        // against ours 50 ms gives 0.8; it is 0 when no time was summed.
        _state.counters["ours_vs_libpng"] = dOurs > 0.0 ? dLibpng / dOurs : 0.0;
    }

    BENCHMARK(BM_PngDecode_Ours)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_PngDecode_Libpng)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_PngDecode_Ratio)->Unit(benchmark::kMillisecond);
}
