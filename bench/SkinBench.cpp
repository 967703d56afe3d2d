// Skinning: 200 skins of 64 vertices over 8 joints each. ApplySkinning is
// measured per vertex against the same point transformation and colour
// maths over flat arrays, in the same iterations; the whole Render per skin
// into the null renderer; and the allocations of a drawn frame once a
// first frame has made the pools (there should be none).

#include "base/Color.h"
#include "base/HierarchicalName.h"
#include "engine/animation/Joint.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/Skin.h"
#include "engine/animation/SkinData.h"
#include "engine/render/MeshGeometry.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Viewport.h"
#include "engine/resources/ResourceManager.h"
#include "engine/support/AppTestSupport.h"
#include "maths/Matrix.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
    // Counts operator new while set. The memory comes from malloc, as the
    // library's own operator new takes it, so the library's operator delete
    // still frees it. Kept out of line: inlined, the compiler would pair
    // the malloc with that delete and warn of a mismatch.
    std::atomic<bool> s_bCounting{false};
    // Number of operator new calls seen while s_bCounting is set; BM_SkinRender zeroes it before
    // counting.
    std::atomic<std::uint64_t> s_uAllocations{0};
}

// Replaces the global operator new for the whole program; relaxed ordering suffices because the
// count is read on the same thread after counting stops. A zero-size request asks malloc for one
// byte, and a failed allocation throws std::bad_alloc as operator new must.
[[gnu::noinline]] void* operator new(std::size_t _uSize)
{
    if (s_bCounting.load(std::memory_order_relaxed))
        s_uAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* pMemory = std::malloc(_uSize ? _uSize : 1))
        return pMemory;
    throw std::bad_alloc();
}

// Array allocations go through the counting operator new too.
void* operator new[](std::size_t _uSize)
{
    return operator new(_uSize);
}

namespace
{
    constexpr int s_iSkins = 200;
    constexpr int s_iVertices = 64;
    constexpr int s_iJoints = 8;
    // 200 × 64 = 12800 vertices in all.
    constexpr int s_iVertexCount = s_iSkins * s_iVertices;

    // A fixed colour per vertex index with full alpha: vertex 10 gives red 370 % 256 = 114, green
    // 110 and blue 50, so 0xFF726E32. The scene and the flat reference both use it, so both start
    // from the same colours.
    std::uint32_t VertexColour(int _iVertex)
    {
        return 0xFF000000u | (static_cast<std::uint32_t>(_iVertex * 37 % 256) << 16) |
               (static_cast<std::uint32_t>(_iVertex * 11 % 256) << 8) | static_cast<std::uint32_t>(_iVertex * 5 % 256);
    }

    // The application, the null renderer with one viewport, and 200 skins
    // of one skin data whose 64 vertices follow its 8 joints in turn; each
    // skin's joints are posed and coloured differently.
    struct CSkinScene
    {
        ::Test::CTestApplication<> m_Application;
        Engine::CNullRenderer m_Renderer{Maths::C2DSize<std::uint32_t>(1024, 768),
                                         Maths::C2DSize<std::uint32_t>(1024, 768), false};
        // Made before the constructor body runs, and handed to the application there.
        Engine::CResourceManager* m_pManager = new Engine::CResourceManager();
        Engine::CViewport* m_pViewport = nullptr;
        Engine::CTypedResourceHandle<Engine::CSkinData> m_hData;
        std::vector<std::unique_ptr<Engine::CSkin>> m_Skins;

        CSkinScene()
        {
            // Renderer and manager are installed in the application before any resource or
            // viewport is made.
            m_Application.SetRenderer(&m_Renderer);
            m_Application.ReplaceResourceManager(m_pManager);
            m_pManager->Init();
            m_pViewport = m_Renderer.CreateViewport(Maths::CRect<std::uint32_t>(0, 0, 1024, 768));

            // One skin data, shared by every skin made below.
            m_hData = m_pManager->GetOrCreateResource<Engine::CSkinData>("Bench.ahsskin");
            Engine::CJoint* pRoot = m_hData->GetSkeleton()->GetRootJoint();
            std::vector<Engine::CJoint*> joints;
            for (int j = 0; j < s_iJoints; ++j)
            {
                // Joints 0 and 1 hang under the root, and joint j from 2 on hangs under joint j /
                // 2: 2 and 3 under 1, 4 and 5 under 2, 6 and 7 under 3.
                Engine::CJoint* pParent = j < 2 ? pRoot : joints[static_cast<std::size_t>(j / 2)];
                Engine::CJoint* pJoint = pParent->CreateChild();
                // Names are paths from the root: joint 4's parent is named J1/J2, so joint 4
                // becomes J1/J2/J4, while J1 keeps its bare name.
                pJoint->SetName(Base::CHierarchicalName(
                    (pParent == pRoot ? std::string() : std::string(pParent->GetName().GetString()) + "/") + "J" +
                    std::to_string(j)));
                // Joint j sits at (j, 2j, 0).
                pJoint->SetPosition(Maths::C3DVector(static_cast<float>(j), static_cast<float>(2 * j), 0.0f));
                joints.push_back(pJoint);
            }
            std::vector<Engine::CSkinVertex> vertices(s_iVertices);
            std::vector<std::uint16_t> indices;
            for (int v = 0; v < s_iVertices; ++v)
            {
                // An 8 × 8 grid: vertex 19 lies at (3, 2) with u = 3/8.
                vertices[v].m_vPosition = Maths::C3DVector(static_cast<float>(v % 8), static_cast<float>(v / 8), 0.0f);
                vertices[v].m_uColor = VertexColour(v);
                vertices[v].m_vUV = Maths::C2DVector<float>(static_cast<float>(v % 8) / 8.0f, 0.0f);
                // Joints are assigned round robin, so vertices 3, 11, 19 and so on follow joint 3.
                vertices[v].m_pJoint = joints[static_cast<std::size_t>(v % s_iJoints)];
                // Each vertex from 2 on closes a triangle (v − 2, v − 1, v), giving 62 triangles
                // and 186 indices.
                if (v >= 2)
                    for (int k = 2; k >= 0; --k)
                        indices.push_back(static_cast<std::uint16_t>(v - k));
            }
            m_hData->SetVertices(vertices, true, true, false);
            m_hData->SetIndices(indices);
            // Declared ready only after the vertices and indices are set.
            m_hData->SetReady();

            for (int s = 0; s < s_iSkins; ++s)
            {
                m_Skins.emplace_back(new Engine::CSkin(m_hData));
                Engine::CSkin& skin = *m_Skins.back();
                skin.SetPosition(Maths::C3DVector(static_cast<float>(s % 20) * 40.0f,
                                                  static_cast<float>(s / 20) * 40.0f, 0.0f));
                skin.SetColor(Base::CColor(1.0f, 0.9f, 0.8f, 1.0f));
                Engine::CJoint* pSkinRoot = skin.GetSkeleton()->GetRootJoint();
                // Looked up in this skin's own skeleton, so the pose below changes only this skin;
                // skin 100 turns J1 by 1 radian about z, and m12, which the flat reference adds to
                // x, is set to 1.
                Engine::CJoint* pFirst = pSkinRoot->FindDescendant(Base::CHierarchicalName("J1"));
                Maths::CMatrix& mLocal = pFirst->EditLocalMatrix();
                mLocal.SetRotationZ(0.01f * static_cast<float>(s));
                mLocal.m12 = 1.0f;
                pFirst->SetColor(Base::CColor(0.5f, 1.0f, 1.0f, 0.75f));
            }
        }

        ~CSkinScene()
        {
            // Skins go first, then the data handle; the renderer is shut down before the manager
            // is released, and both are detached from the application last.
            m_Skins.clear();
            m_hData.Release();
            m_Renderer.Shutdown();
            m_pManager->Release();
            m_Application.ReplaceResourceManager(nullptr);
            m_Application.SetRenderer(nullptr);
        }

        // Each ApplySkinning result goes to DoNotOptimize so the call cannot be dropped.
        void Skin()
        {
            for (const std::unique_ptr<Engine::CSkin>& pSkin : m_Skins)
                benchmark::DoNotOptimize(pSkin->ApplySkinning());
            benchmark::ClobberMemory();
        }

        void Render()
        {
            Engine::CRenderTarget* pTarget = m_pViewport;
            for (const std::unique_ptr<Engine::CSkin>& pSkin : m_Skins)
                pSkin->Render(pTarget);
            benchmark::ClobberMemory();
        }

        // Clears the viewport's render list between frames, so frames do not pile up in it.
        void ClearFrame() { m_pViewport->ClearRenderList(); }
    };

    // The reference: per vertex, a point times a matrix and the colour
    // product of three colours packed again, over flat arrays into an
    // interleaved buffer of the mesh's layout.
    struct CFlatSkinning
    {
        // One matrix and one joint colour per joint of every skin, 200 × 8 = 1600 of each; the
        // joint colours all equal the colour the scene gives J1.
        std::vector<Maths::CMatrix> m_Matrices;
        std::vector<Base::CColor> m_JointColours;
        std::vector<Maths::C3DVector> m_Positions;
        std::vector<std::uint32_t> m_Colours;
        std::vector<std::uint32_t> m_JointOf;
        // 24 bytes per vertex: the position's three floats at offset 0 and the packed colour at
        // 12; bytes 16 to 23 are never written.
        std::vector<std::uint8_t> m_Output;
        Base::CColor m_SkinColour{1.0f, 0.9f, 0.8f, 1.0f};

        CFlatSkinning()
            : m_Matrices(s_iSkins * s_iJoints),
              m_JointColours(s_iSkins * s_iJoints, Base::CColor(0.5f, 1.0f, 1.0f, 0.75f)),
              m_Positions(s_iVertexCount), m_Colours(s_iVertexCount), m_JointOf(s_iVertexCount),
              m_Output(static_cast<std::size_t>(s_iVertexCount) * 24)
        {
            for (std::size_t i = 0; i < m_Matrices.size(); ++i)
            {
                m_Matrices[i].SetRotationZ(0.01f * static_cast<float>(i));
                // Translation in x varies with i modulo 40, so matrix 45 gets 5.
                m_Matrices[i].m12 = static_cast<float>(i % 40);
            }
            for (int i = 0; i < s_iVertexCount; ++i)
            {
                const int v = i % s_iVertices;
                m_Positions[i] = Maths::C3DVector(static_cast<float>(v % 8), static_cast<float>(v / 8), 0.0f);
                m_Colours[i] = VertexColour(v);
                // Index of the vertex's joint matrix: i = 130 is vertex 2 of skin 2, so the index
                // is 2 × 8 + 2 = 18.
                m_JointOf[i] = static_cast<std::uint32_t>((i / s_iVertices) * s_iJoints + v % s_iJoints);
            }
        }

        void Skin()
        {
            std::uint8_t* pVertex = m_Output.data();
            for (int i = 0; i < s_iVertexCount; ++i, pVertex += 24)
            {
                const Maths::CMatrix& m = m_Matrices[m_JointOf[i]];
                const Maths::C3DVector& p = m_Positions[i];
                // The point is taken as a row vector times the matrix, with m12, m13 and m14 added
                // as the translation.
                const float afPosition[3] = {p.x * m.m0 + p.y * m.m4 + p.z * m.m8 + m.m12,
                                             p.x * m.m1 + p.y * m.m5 + p.z * m.m9 + m.m13,
                                             p.x * m.m2 + p.y * m.m6 + p.z * m.m10 + m.m14};
                std::memcpy(pVertex, afPosition, sizeof(afPosition));
                const Base::CColor& joint = m_JointColours[m_JointOf[i]];
                const std::uint32_t uSource = m_Colours[i];
                Base::CColor colour;
                // Each channel is unpacked from ARGB to 0..1 and multiplied by the joint and skin
                // colours: red 114 / 255 ≈ 0.447, times 0.5 and 1.0, gives about 0.224.
                colour.r = m_SkinColour.r * (joint.r * (static_cast<float>((uSource >> 16) & 0xFFu) / 255.0f));
                colour.g = m_SkinColour.g * (joint.g * (static_cast<float>((uSource >> 8) & 0xFFu) / 255.0f));
                colour.b = m_SkinColour.b * (joint.b * (static_cast<float>(uSource & 0xFFu) / 255.0f));
                colour.a = m_SkinColour.a * (joint.a * (static_cast<float>((uSource >> 24) & 0xFFu) / 255.0f));
                const std::uint32_t uColour = colour.ToARGB();
                std::memcpy(pVertex + 12, &uColour, sizeof(uColour));
            }
            benchmark::DoNotOptimize(m_Output.data());
            benchmark::ClobberMemory();
        }
    };

    void SetPerVertex(benchmark::State& _state)
    {
        // Reported as seconds per vertex, the inverse of 12800 × iterations over the elapsed time.
        _state.counters["per_vertex"] = benchmark::Counter(
            s_iVertexCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    void BM_ApplySkinning(benchmark::State& _state)
    {
        CSkinScene scene;
        for (auto _ : _state)
            scene.Skin();
        SetPerVertex(_state);
    }

    void BM_FlatSkinning(benchmark::State& _state)
    {
        CFlatSkinning flat;
        for (auto _ : _state)
            flat.Skin();
        SetPerVertex(_state);
    }

    // Both in turn in every iteration; "skin_rate_vs_flat" is the skins'
    // vertex rate over the flat loop's (1 = as fast; the floor is 0.5).
    void BM_ApplySkinning_Ratio(benchmark::State& _state)
    {
        CSkinScene scene;
        CFlatSkinning flat;
        double dSkin = 0.0;
        double dFlat = 0.0;
        for (auto _ : _state)
        {
            // Both loops are timed in the same iteration, each between two steady_clock reads.
            const auto start = std::chrono::steady_clock::now();
            scene.Skin();
            const auto middle = std::chrono::steady_clock::now();
            flat.Skin();
            const auto end = std::chrono::steady_clock::now();
            dSkin += std::chrono::duration<double>(middle - start).count();
            dFlat += std::chrono::duration<double>(end - middle).count();
        }
        // Flat time over skin time equals skin rate over flat rate: flat 1 ms against skin 2 ms
        // gives 0.5; with no skin time it reports 0.
        _state.counters["skin_rate_vs_flat"] = dSkin > 0.0 ? dFlat / dSkin : 0.0;
        // Guards the division when no iteration ran.
        const double dIterations = static_cast<double>(_state.iterations() > 0 ? _state.iterations() : 1);
        // 0.256 s of skinning over 100 iterations is 2.56 ms per pass, or 200 ns for each of 12800
        // vertices.
        _state.counters["skin_ns_per_vertex"] = dSkin * 1e9 / dIterations / s_iVertexCount;
        _state.counters["flat_ns_per_vertex"] = dFlat * 1e9 / dIterations / s_iVertexCount;
    }

    // The whole Render of every skin into the null renderer's viewport;
    // "allocs_per_frame" counts operator new during one frame's Render
    // calls after a first frame.
    void BM_SkinRender(benchmark::State& _state)
    {
        CSkinScene scene;
        // The first frame is neither counted nor timed, and its render list is cleared so the
        // counted frame starts from the same empty state.
        scene.Render();
        scene.ClearFrame();
        s_uAllocations = 0;
        // Counting covers exactly the second frame's Render calls.
        s_bCounting = true;
        scene.Render();
        s_bCounting = false;
        const std::uint64_t uAllocations = s_uAllocations.load();
        scene.ClearFrame();
        for (auto _ : _state)
        {
            scene.Render();
            // Clearing is kept out of the timing, so each timed Render starts from an empty list.
            _state.PauseTiming();
            scene.ClearFrame();
            _state.ResumeTiming();
        }
        // Time per skin, from 200 skins × iterations over the elapsed time, inverted.
        _state.counters["per_skin"] =
            benchmark::Counter(s_iSkins, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        _state.counters["allocs_per_frame"] = static_cast<double>(uAllocations);
    }

    BENCHMARK(BM_ApplySkinning)->Unit(benchmark::kMicrosecond);
    BENCHMARK(BM_FlatSkinning)->Unit(benchmark::kMicrosecond);
    BENCHMARK(BM_ApplySkinning_Ratio)->Unit(benchmark::kMicrosecond);
    BENCHMARK(BM_SkinRender)->Unit(benchmark::kMicrosecond);
}
