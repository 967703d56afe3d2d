// SWF parsing: the mesh parser over files of 64 and 1024 shapes, each with a
// 16 x 16 bitmap of its own, next to zlib inflating the same bitmaps; the
// animation parser over files of 100 and 10,000 frames moving 16 clips.
#include "engine/swf/SwfAnimationParser.h"
#include "engine/swf/SwfMeshParser.h"
#include "engine/swf/SwfStreamReader.h"
#include "support/MemoryStream.h"
#include "support/SwfWriter.h"
#include "SwfBenchFiles.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
    namespace Swf = ::Test::Swf;

    using Bench::s_uSwfBitmapSide;
    using Bench::s_uSwfClips;

    // The whole of what the skin builder asks of a mesh file.
    void ParseMesh(const std::string& _strFile, std::uint32_t _uShapes)
    {
        ::Test::CMemoryStream stream(_strFile);
        // The reader works over the in-memory copy of the file, so no disk access is timed.
        Engine::Swf::CSwfStreamReader reader(&stream, "bench.swf");
        Engine::Swf::CSwfMeshParser parser;
        std::vector<Engine::Swf::CSwfMeshParser::SPlacement> vecPlacements;
        std::vector<Maths::CRect<float>> vecRects;
        std::vector<Base::CHierarchicalName> vecNames;
        std::vector<Engine::Swf::CSwfImageData> vecImages;
        // The parse result is checked only after the three getters have run, so their cost is
        // always in the timed region.
        const bool bParsed = parser.ParseTags(reader);
        parser.GetShapePlacements(vecPlacements);
        parser.GetShapeRects(vecRects);
        parser.GetShapeNames(vecNames);
        // Short-circuiting calls FindPartImage only after a successful parse; it must then give
        // one image per shape, as the names must.
        if (!bParsed || !parser.FindPartImage(vecImages) || vecImages.size() != _uShapes ||
            vecNames.size() != _uShapes)
        {
            std::fprintf(stderr, "the benchmark mesh file did not parse\n");
            std::abort();
        }
        // Keeps the compiler from discarding the images, which nothing reads afterwards.
        benchmark::DoNotOptimize(vecImages.data());
    }

    void InflateAll(const Bench::CSwfMeshFile& _file)
    {
        // One decoded bitmap of 16 x 16 x 4 = 1024 bytes, reused for every shape.
        std::vector<std::uint8_t> plain(s_uSwfBitmapSide * s_uSwfBitmapSide * 4);
        for (const std::string& strCompressed : _file.m_vecCompressed)
        {
            // uncompress overwrites the length with the bytes written, so it is reset before each
            // call.
            uLongf uLength = static_cast<uLongf>(plain.size());
            uncompress(plain.data(), &uLength, reinterpret_cast<const Bytef*>(strCompressed.data()),
                       static_cast<uLong>(strCompressed.size()));
            benchmark::DoNotOptimize(plain.data());
        }
    }

    // "us_per_shape": the parse per shape; "parse_vs_uncompress": the parse's
    // time over zlib's uncompress of the same bitmaps, both timed in every
    // iteration.
    void BM_SwfMeshParse(benchmark::State& _state)
    {
        const std::uint32_t uShapes = static_cast<std::uint32_t>(_state.range(0));
        // The shared cache builds the file on first use, before any clock is read.
        const Bench::CSwfMeshFile& file = Bench::SwfMeshFile(uShapes);
        double dParse = 0.0;
        double dInflate = 0.0;
        for (auto _ : _state)
        {
            // Parse and inflate are timed back to back in each iteration with steady_clock and
            // summed separately for the counters.
            const auto start = std::chrono::steady_clock::now();
            ParseMesh(file.m_strFile, uShapes);
            const auto middle = std::chrono::steady_clock::now();
            InflateAll(file);
            const auto end = std::chrono::steady_clock::now();
            dParse += std::chrono::duration<double>(middle - start).count();
            dInflate += std::chrono::duration<double>(end - middle).count();
        }
        const double dIterations = static_cast<double>(_state.iterations());
        // For example, 0.128 s of parsing over 100 iterations of 64 shapes gives 1.28e5 / 100 / 64
        // = 20 us per shape.
        _state.counters["us_per_shape"] = dParse * 1.0e6 / dIterations / uShapes;
        // 0.02 s of parsing against 0.01 s of inflating gives 2.0; the ratio falls back to 0 when
        // no inflate time was recorded.
        _state.counters["parse_vs_uncompress"] = dInflate > 0.0 ? dParse / dInflate : 0.0;
        // The size of the file being parsed, reported next to the times.
        _state.counters["file_bytes"] = static_cast<double>(file.m_strFile.size());
    }

    // "us_per_frame": the parse, keys named and sorted, per frame (the
    // copies the accessor hands out are not timed).
    void BM_SwfAnimationParse(benchmark::State& _state)
    {
        const std::uint32_t uFrames = static_cast<std::uint32_t>(_state.range(0));
        const std::string& strFile = Bench::SwfAnimationFile(uFrames);
        double dParse = 0.0;
        for (auto _ : _state)
        {
            // The clock starts before the stream, reader and parser are built, so their setup is
            // timed too.
            const auto start = std::chrono::steady_clock::now();
            ::Test::CMemoryStream stream(strFile);
            Engine::Swf::CSwfStreamReader reader(&stream, "bench.swf");
            Engine::Swf::CSwfAnimationParser parser;
            std::vector<Engine::CAnimationKey> vecKeys;
            if (!parser.ParseTags(reader))
            {
                std::fprintf(stderr, "the benchmark animation file did not parse\n");
                std::abort();
            }
            // The clock stops before GetKeys.
            dParse += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            parser.GetKeys(vecKeys);
            benchmark::DoNotOptimize(vecKeys.data());
            // One key per clip per frame: 10,000 frames give 160,000; the product is taken in
            // std::size_t.
            if (vecKeys.size() != static_cast<std::size_t>(uFrames) * s_uSwfClips)
                std::abort();
        }
        // Microseconds per frame, averaged over the iterations.
        _state.counters["us_per_frame"] = dParse * 1.0e6 / static_cast<double>(_state.iterations()) / uFrames;
        _state.counters["file_bytes"] = static_cast<double>(strFile.size());
    }

    // Each benchmark runs at the two sizes its file builders are asked for.
    BENCHMARK(BM_SwfMeshParse)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);
    BENCHMARK(BM_SwfAnimationParse)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
}
