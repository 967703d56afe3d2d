// SWF import: skins of 64 and 1024 shapes (each a 16 x 16 bitmap of its own,
// the files of SwfBenchFiles.h), imported under the Direct3D 9 renderer
// over the software device, which writes the packed texture as PNG; next
// to the zlib work of the same data: every bitmap inflated twice and the
// packed texture compressed once. Animations of 100 and 10,000 frames
// moving 16 clips, per frame.
#include "base/DirName.h"
#include "base/Extension.h"
#include "base/FileName.h"
#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/render/d3d9/D3D9Renderer.h"
#include "engine/render/d3d9/SoftwareDevice.h"
#include "engine/resources/PngLoader.h"
#include "engine/resources/ResourceManager.h"
#include "engine/support/AppTestSupport.h"
#include "engine/support/FakeWindowCalls.h"
#include "engine/swf/SwfImporter.h"
#include "support/SwfWriter.h"
#include "SwfBenchFiles.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
    namespace Swf = ::Test::Swf;

    using Bench::s_uSwfBitmapSide;
    using Bench::s_uSwfClips;

    // Reaches the application's animation player slot.
    struct CPlayerSlot : Engine::CApplication
    {
        // Naming the member through the derived class gives a pointer to a CApplication member,
        // which can then be applied to a plain application object such as m_Application.
        static Engine::CAnimationPlayer* Engine::CApplication::*Slot() { return &CPlayerSlot::m_pAnimationPlayer; }
    };

    // The importer's world: the renderer over the software device, a
    // started resource manager loading at once, the program's message
    // handlers, and a folder of its own for the files.
    struct CImportScene
    {
        // Members are built in declaration order and destroyed in reverse after the destructor
        // body, so the player goes first and the window last.
        Test::CFakeWindowCalls m_Window;
        Test::CTestApplication<> m_Application;
        // Created with the scene and handed to the application in the constructor before Init is
        // called on it.
        Engine::CResourceManager* m_pManager = new Engine::CResourceManager();
        std::unique_ptr<Engine::CD3D9Renderer> m_pRenderer;
        // The scene owns the player and only lends it to the application through the slot, which
        // the destructor clears first.
        Engine::CAnimationPlayer m_Player;
        std::string m_strFolder;

        CImportScene()
        {
            // mkdtemp rewrites the X's in place, so the template has to be a writable array; the
            // result points into it and is copied into m_strFolder before the array goes out of
            // scope.
            char szTemplate[] = "/tmp/hm_swfimport_bench_XXXXXX";
            const char* szFolder = ::mkdtemp(szTemplate);
            if (!szFolder)
                std::abort();
            // The trailing slash lets Write and SkinOptions append file names directly.
            m_strFolder = std::string(szFolder) + "/";
            // The manager is installed, started, and switched to immediate loading before the
            // renderer exists, so Import loads resources at once.
            m_Application.ReplaceResourceManager(m_pManager);
            m_pManager->Init();
            m_pManager->SetDeferredLoading(false);
            m_pRenderer.reset(new Engine::CD3D9Renderer(new D3D9::CSoftwareDirect3D(), &m_Window, 7,
                                                        Maths::C2DSize<std::uint32_t>(64, 64),
                                                        Maths::C2DSize<std::uint32_t>(64, 64), false));
            // The renderer is given to the application before its Init runs.
            m_Application.SetRenderer(m_pRenderer.get());
            m_pRenderer->Init();
            // The standard handlers go onto the player before the application can reach it.
            Engine::AddStandardHandlers(m_Player);
            m_Application.*CPlayerSlot::Slot() = &m_Player;
        }
        ~CImportScene()
        {
            // Undoes the constructor in reverse: the slot is cleared, the renderer shut down and
            // the manager released, both are unhooked from the application, and only then is the
            // renderer destroyed and the folder removed.
            m_Application.*CPlayerSlot::Slot() = nullptr;
            m_pRenderer->Shutdown();
            m_pManager->Release();
            m_Application.ReplaceResourceManager(nullptr);
            m_Application.SetRenderer(nullptr);
            m_pRenderer.reset();
            std::system(("rm -rf '" + m_strFolder + "'").c_str());
        }

        Base::CFileName Write(const std::string& _strName, const std::string& _strBytes)
        {
            // The temporary stream is flushed and closed at the end of this statement, so the file
            // is complete on disk before the returned name is used.
            std::ofstream(m_strFolder + _strName, std::ios::binary) << _strBytes;
            return Base::CFileName(m_strFolder + _strName);
        }

        Engine::CSwfSkinImporterOptions SkinOptions(const Base::CFileName& _fileName) const
        {
            // Materials, textures and collision data all go to the scene's folder; the png texture
            // extension is what lets the skin benchmark read Skin.png back.
            Engine::CSwfSkinImporterOptions options;
            options.m_FileName = _fileName;
            options.m_MaterialDir = Base::CDirName(m_strFolder);
            options.m_MaterialExtension = Base::CExtension("ahsmaterial");
            options.m_TextureDir = Base::CDirName(m_strFolder);
            options.m_TextureExtension = Base::CExtension("png");
            options.m_CollisionDir = Base::CDirName(m_strFolder);
            options.m_CollisionExtension = Base::CExtension("ahs2dcollision");
            return options;
        }
    };

    // The zlib work the import cannot avoid: every bitmap inflated twice
    // (the format reads each once; the skin import parses the file twice)
    // and the packed texture deflated as PNG writers do.
    void ZlibReference(const Bench::CSwfMeshFile& _file, const std::vector<std::uint8_t>& _texture)
    {
        // Room for one decoded bitmap, 16 x 16 x 4 = 1024 bytes, reused for every inflate.
        std::vector<std::uint8_t> plain(s_uSwfBitmapSide * s_uSwfBitmapSide * 4);
        for (int iPass = 0; iPass < 2; ++iPass)
            for (const std::string& strCompressed : _file.m_vecCompressed)
            {
                // Reset before each call, because uncompress overwrites it with the number of
                // bytes written.
                uLongf uLength = static_cast<uLongf>(plain.size());
                uncompress(plain.data(), &uLength, reinterpret_cast<const Bytef*>(strCompressed.data()),
                           static_cast<uLong>(strCompressed.size()));
                // Keeps the compiler from dropping the inflate whose output is never read.
                benchmark::DoNotOptimize(plain.data());
            }
        // As with the bitmaps, compressBound sizes the buffer so one compress2 call always fits.
        uLongf uLength = compressBound(static_cast<uLong>(_texture.size()));
        std::vector<std::uint8_t> compressed(uLength);
        compress2(compressed.data(), &uLength, _texture.data(), static_cast<uLong>(_texture.size()),
                  Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(compressed.data());
    }

    // "us_per_shape": the whole skin import (both files written) per shape;
    // "import_vs_zlib": its time over the zlib reference, both timed in
    // every iteration.
    void BM_SwfSkinImport(benchmark::State& _state)
    {
        // The file comes from the shared cache, and the scene and the file on disk are made once
        // per argument, outside the timed loop.
        const std::uint32_t uShapes = static_cast<std::uint32_t>(_state.range(0));
        const Bench::CSwfMeshFile& file = Bench::SwfMeshFile(uShapes);
        CImportScene scene;
        const Base::CFileName fileName = scene.Write("Skin.swf", file.m_strFile);
        double dImport = 0.0;
        double dZlib = 0.0;
        std::vector<std::uint8_t> texture;
        for (auto _ : _state)
        {
            // Options are rebuilt each iteration because their collision data is released at the
            // end of it.
            Engine::CSwfSkinImporterOptions options = scene.SkinOptions(fileName);
            const auto start = std::chrono::steady_clock::now();
            Engine::CTypedResourceHandle<Engine::CSkinData> hSkin = scene.m_pManager->Import(options);
            const auto middle = std::chrono::steady_clock::now();
            // Each shape should give four vertices, so 64 shapes give 256; the check runs after
            // the clock is read, so it is not timed.
            if (!hSkin.IsValidHandle() || hSkin->GetVertices().size() != uShapes * 4)
            {
                std::fprintf(stderr, "the benchmark skin did not import\n");
                std::abort();
            }
            // The texture is read back only after the first import and decoded from PNG to pixels;
            // later iterations reuse it, so the zlib reference deflates the same pixels every
            // time.
            if (texture.empty())
            {
                // The packed texture as the import wrote it.
                std::ifstream png(scene.m_strFolder + "Skin.png", std::ios::binary);
                const std::string strPng((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
                Engine::CPngDecoder decoder;
                if (!decoder.Decode(Base::CBuffer(strPng.data(), static_cast<std::uint32_t>(strPng.size())), "Skin"))
                    std::abort();
                const Base::CBuffer& pixels = decoder.GetPixels();
                texture.assign(pixels.GetData(), pixels.GetData() + pixels.GetSize());
            }
            // Timed right after the import in the same iteration, so both run under the same
            // machine conditions.
            const auto zlibStart = std::chrono::steady_clock::now();
            ZlibReference(file, texture);
            const auto end = std::chrono::steady_clock::now();
            dImport += std::chrono::duration<double>(middle - start).count();
            dZlib += std::chrono::duration<double>(end - zlibStart).count();
            // Both handles are released each iteration, so no iteration holds the previous skin or
            // its collision data.
            hSkin.Release();
            options.m_CollisionData.Release();
        }
        const double dIterations = static_cast<double>(_state.iterations());
        // For example, 0.64 s of import over 10 iterations of 64 shapes gives 0.64e6 / 10 / 64 =
        // 1000 us per shape.
        _state.counters["us_per_shape"] = dImport * 1.0e6 / dIterations / uShapes;
        // The ratio falls back to 0 when no zlib time was recorded, which avoids a division by
        // zero.
        _state.counters["import_vs_zlib"] = dZlib > 0.0 ? dImport / dZlib : 0.0;
    }

    // Imports the animation, using the same file as its skin with the scene's skin options; only
    // the Import call is timed.
    double AnimationImportSeconds(CImportScene& _scene, const Base::CFileName& _fileName, std::uint32_t _uFrames)
    {
        Engine::CSwfAnimationImporterOptions options;
        options.m_FileName = _fileName;
        options.m_AnimationExtension = Base::CExtension("swf");
        options.m_SkinExtension = Base::CExtension("swf");
        options.m_SkinOptions = _scene.SkinOptions(_fileName);
        const auto start = std::chrono::steady_clock::now();
        Engine::CTypedResourceHandle<Engine::CAnimation> hAnimation = _scene.m_pManager->Import(options);
        const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // One key per clip per frame is expected: 100 frames give 1600 keys.
        if (!hAnimation.IsValidHandle() || hAnimation->GetKeyCount() != _uFrames * s_uSwfClips)
        {
            std::fprintf(stderr, "the benchmark animation did not import\n");
            std::abort();
        }
        return dSeconds;
    }

    // "us_per_frame": the animation import per frame; with 10,000 frames
    // also "per_frame_vs_100": its time per frame over that of the
    // 100-frame file in the same iterations (the floor: within 2).
    void BM_SwfAnimationImport(benchmark::State& _state)
    {
        const std::uint32_t uFrames = static_cast<std::uint32_t>(_state.range(0));
        CImportScene scene;
        // Both files are written once per run; the small one is imported only when the main file
        // is not itself the 100-frame one.
        const Base::CFileName fileName = scene.Write("Walk.swf", Bench::SwfAnimationFile(uFrames));
        const Base::CFileName smallName = scene.Write("Small.swf", Bench::SwfAnimationFile(100));
        double dImport = 0.0;
        double dSmall = 0.0;
        for (auto _ : _state)
        {
            dImport += AnimationImportSeconds(scene, fileName, uFrames);
            // Ten imports of the 100-frame file, each weighted a tenth, add one averaged import
            // per iteration, matching dImport's count.
            if (uFrames != 100)
                for (int i = 0; i < 10; ++i)
                    dSmall += AnimationImportSeconds(scene, smallName, 100) / 10.0;
        }
        const double dIterations = static_cast<double>(_state.iterations());
        _state.counters["us_per_frame"] = dImport * 1.0e6 / dIterations / uFrames;
        if (uFrames != 100 && dSmall > 0.0)
        {
            // The iteration counts cancel because both sums cover the same iterations: 5 s over
            // 10,000 frames against 0.04 s over 100 gives 0.0005 / 0.0004 = 1.25.
            const double dRatio = (dImport / uFrames) / (dSmall / 100.0);
            _state.counters["per_frame_vs_100"] = dRatio;
            // A missed floor is only reported on stderr; the benchmark still completes.
            if (dRatio > 2.0)
                std::fprintf(stderr, "floor missed: per frame at %u frames is %.2f times that at 100\n", uFrames,
                             dRatio);
        }
    }

    // One run with 64 shapes and one with 1024.
    BENCHMARK(BM_SwfSkinImport)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);
    // One run with 100 frames and one with 10,000; the 100-frame run reports no ratio.
    BENCHMARK(BM_SwfAnimationImport)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
}
