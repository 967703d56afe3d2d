// SWF parsing: the mesh parser over files of 64 and 1024 shapes, each with a
// 16 x 16 bitmap of its own, next to zlib inflating the same bitmaps; the
// animation parser over files of 100 and 10,000 frames moving 16 clips.
#include "engine/swf/SwfAnimationParser.h"
#include "engine/swf/SwfMeshParser.h"
#include "engine/swf/SwfStreamReader.h"
#include "support/MemoryStream.h"
#include "support/SwfWriter.h"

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

    constexpr std::uint16_t s_uBitmapSide = 16;
    constexpr std::uint32_t s_uClips = 16;

    struct CMeshFile
    {
        std::string m_strFile;
        // The zlib data of every bitmap, as the file holds it.
        std::vector<std::string> m_vecCompressed;
    };

    // Shape i is filled with bitmap i and stands alone in clip i, placed on
    // the main timeline.
    const CMeshFile& MeshFile(std::uint32_t _uShapes)
    {
        static std::map<std::uint32_t, std::unique_ptr<CMeshFile>> s_Files;
        std::unique_ptr<CMeshFile>& pFile = s_Files[_uShapes];
        if (pFile)
            return *pFile;
        pFile = std::make_unique<CMeshFile>();
        std::string strTags;
        std::uint32_t uNoise = 4848;
        for (std::uint32_t i = 0; i < _uShapes; ++i)
        {
            const std::uint16_t uBitmap = static_cast<std::uint16_t>(3 * i + 1);
            const std::uint16_t uShape = static_cast<std::uint16_t>(3 * i + 2);
            const std::uint16_t uClip = static_cast<std::uint16_t>(3 * i + 3);
            // A gradient with a little noise, as painted art compresses,
            // premultiplied as stored.
            std::string strPixels;
            for (std::uint32_t p = 0; p < s_uBitmapSide * s_uBitmapSide; ++p)
            {
                uNoise = uNoise * 1103515245u + 12345u;
                const std::uint32_t uAlpha = p % 16 < 2 ? 0 : 255 - (p % 16) * 4;
                strPixels += static_cast<char>(uAlpha);
                for (std::uint32_t c = 0; c < 3; ++c)
                {
                    const std::uint32_t uValue = ((p / 16) * 8 + c * 40 + i + ((uNoise >> (16 + c)) & 3)) & 0xFF;
                    strPixels += static_cast<char>(uValue * uAlpha / 255);
                }
            }
            uLongf uLength = compressBound(static_cast<uLong>(strPixels.size()));
            std::string strCompressed(uLength, '\0');
            compress2(reinterpret_cast<Bytef*>(&strCompressed[0]), &uLength,
                      reinterpret_cast<const Bytef*>(strPixels.data()), static_cast<uLong>(strPixels.size()),
                      Z_DEFAULT_COMPRESSION);
            strCompressed.resize(uLength);
            pFile->m_vecCompressed.push_back(strCompressed);

            Swf::SPlace shape = Swf::SPlace::Character(uShape, 1);
            shape.m_bMatrix = true;
            shape.m_Matrix = Swf::SMatrix::Translation(-8, -8);
            Swf::SPlace clip = Swf::SPlace::Character(uClip, static_cast<std::uint16_t>(i + 1), "part" + std::to_string(i));
            clip.m_bMatrix = true;
            clip.m_Matrix = Swf::SMatrix::Translation(i % 32 * 20, i / 32 * 20);
            strTags += Swf::DefineBitsLossless2Raw(uBitmap, s_uBitmapSide, s_uBitmapSide, strCompressed) +
                       Swf::DefineShape(Swf::SShape::Bitmap(uShape, uBitmap, 0, 0, s_uBitmapSide, s_uBitmapSide)) +
                       Swf::DefineSprite(uClip, 1, Swf::PlaceObject2(shape) + Swf::ShowFrame()) +
                       Swf::PlaceObject2(clip);
        }
        pFile->m_strFile = Swf::File(Swf::SHeader(), strTags + Swf::ShowFrame());
        return *pFile;
    }

    // The whole of what the skin builder asks of a mesh file.
    void ParseMesh(const std::string& _strFile, std::uint32_t _uShapes)
    {
        ::Test::CMemoryStream stream(_strFile);
        Engine::Swf::CSwfStreamReader reader(&stream, "bench.swf");
        Engine::Swf::CSwfMeshParser parser;
        std::vector<Engine::Swf::CSwfMeshParser::SPlacement> vecPlacements;
        std::vector<Maths::CRect<float>> vecRects;
        std::vector<Base::CHierarchicalName> vecNames;
        std::vector<Engine::Swf::CSwfImageData> vecImages;
        const bool bParsed = parser.ParseTags(reader);
        parser.GetShapePlacements(vecPlacements);
        parser.GetShapeRects(vecRects);
        parser.GetShapeNames(vecNames);
        if (!bParsed || !parser.FindPartImage(vecImages) || vecImages.size() != _uShapes ||
            vecNames.size() != _uShapes)
        {
            std::fprintf(stderr, "the benchmark mesh file did not parse\n");
            std::abort();
        }
        benchmark::DoNotOptimize(vecImages.data());
    }

    void InflateAll(const CMeshFile& _file)
    {
        std::vector<std::uint8_t> plain(s_uBitmapSide * s_uBitmapSide * 4);
        for (const std::string& strCompressed : _file.m_vecCompressed)
        {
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
        const CMeshFile& file = MeshFile(uShapes);
        double dParse = 0.0;
        double dInflate = 0.0;
        for (auto _ : _state)
        {
            const auto start = std::chrono::steady_clock::now();
            ParseMesh(file.m_strFile, uShapes);
            const auto middle = std::chrono::steady_clock::now();
            InflateAll(file);
            const auto end = std::chrono::steady_clock::now();
            dParse += std::chrono::duration<double>(middle - start).count();
            dInflate += std::chrono::duration<double>(end - middle).count();
        }
        const double dIterations = static_cast<double>(_state.iterations());
        _state.counters["us_per_shape"] = dParse * 1.0e6 / dIterations / uShapes;
        _state.counters["parse_vs_uncompress"] = dInflate > 0.0 ? dParse / dInflate : 0.0;
        _state.counters["file_bytes"] = static_cast<double>(file.m_strFile.size());
    }

    // 16 clips placed in frame 0 and each moved in every later frame.
    const std::string& AnimationFile(std::uint32_t _uFrames)
    {
        static std::map<std::uint32_t, std::string> s_Files;
        std::string& strFile = s_Files[_uFrames];
        if (!strFile.empty())
            return strFile;
        std::string strTags;
        for (std::uint32_t c = 0; c < s_uClips; ++c)
            strTags += Swf::DefineSprite(static_cast<std::uint16_t>(c + 1), 1, Swf::ShowFrame());
        for (std::uint32_t c = 0; c < s_uClips; ++c)
            strTags += Swf::PlaceObject2(Swf::SPlace::Character(static_cast<std::uint16_t>(c + 1),
                                                                static_cast<std::uint16_t>(c + 1),
                                                                "clip" + std::to_string(c)));
        strTags += Swf::ShowFrame();
        for (std::uint32_t f = 1; f < _uFrames; ++f)
        {
            for (std::uint32_t c = 0; c < s_uClips; ++c)
            {
                Swf::SMatrix matrix = Swf::SMatrix::Translation((f * 3 + c) % 200, (f + c * 7) % 150);
                matrix.m_bScale = (f + c) % 4 == 0;
                matrix.m_dScaleX = 1.5;
                matrix.m_dScaleY = 0.75;
                strTags += Swf::PlaceObject2(Swf::SPlace::Move(static_cast<std::uint16_t>(c + 1), matrix));
            }
            strTags += Swf::ShowFrame();
        }
        Swf::SHeader header;
        header.m_uFrameCount = static_cast<std::uint16_t>(_uFrames > 0xFFFF ? 0xFFFF : _uFrames);
        strFile = Swf::File(header, strTags);
        return strFile;
    }

    // "us_per_frame": the parse, keys named and sorted, per frame (the
    // copies the accessor hands out are not timed).
    void BM_SwfAnimationParse(benchmark::State& _state)
    {
        const std::uint32_t uFrames = static_cast<std::uint32_t>(_state.range(0));
        const std::string& strFile = AnimationFile(uFrames);
        double dParse = 0.0;
        for (auto _ : _state)
        {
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
            dParse += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            parser.GetKeys(vecKeys);
            benchmark::DoNotOptimize(vecKeys.data());
            if (vecKeys.size() != static_cast<std::size_t>(uFrames) * s_uClips)
                std::abort();
        }
        _state.counters["us_per_frame"] = dParse * 1.0e6 / static_cast<double>(_state.iterations()) / uFrames;
        _state.counters["file_bytes"] = static_cast<double>(strFile.size());
    }

    BENCHMARK(BM_SwfMeshParse)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);
    BENCHMARK(BM_SwfAnimationParse)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
}
