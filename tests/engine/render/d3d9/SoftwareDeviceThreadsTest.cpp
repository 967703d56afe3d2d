#include "engine/render/d3d9/SoftwareDevice.h"

#include "engine/render/d3d9/SoftwareDeviceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sched.h>
#include <thread>
#include <utility>
#include <vector>

// Counts the allocations of the whole test program while a test asks for it.
namespace
{
    std::atomic<bool> s_bCountAllocations{false};
    std::atomic<std::uint64_t> s_uAllocations{0};
}

// The replacements pair malloc with free; the compiler, seeing new and
// delete inlined around them, would take them for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t _uSize)
{
    if (s_bCountAllocations.load(std::memory_order_relaxed))
        s_uAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* pMemory = std::malloc(_uSize == 0 ? 1 : _uSize))
        return pMemory;
    throw std::bad_alloc();
}

void operator delete(void* _pMemory) noexcept
{
    std::free(_pMemory);
}

void operator delete(void* _pMemory, std::size_t) noexcept
{
    std::free(_pMemory);
}

// Every other plain form goes through the same pair, so that whatever form
// allocates, the matching release frees it (the sanitizer checks the pairs).
void* operator new(std::size_t _uSize, const std::nothrow_t&) noexcept
{
    try
    {
        return operator new(_uSize);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* operator new[](std::size_t _uSize)
{
    return operator new(_uSize);
}

void* operator new[](std::size_t _uSize, const std::nothrow_t& _tag) noexcept
{
    return operator new(_uSize, _tag);
}

void operator delete(void* _pMemory, const std::nothrow_t&) noexcept
{
    std::free(_pMemory);
}

void operator delete[](void* _pMemory) noexcept
{
    std::free(_pMemory);
}

void operator delete[](void* _pMemory, std::size_t) noexcept
{
    std::free(_pMemory);
}

void operator delete[](void* _pMemory, const std::nothrow_t&) noexcept
{
    std::free(_pMemory);
}

namespace
{
    using namespace D3D9;
    using ::Test::CSoftwareDeviceFixture;
    using ::Test::Vertex;

    std::uint32_t DefaultThreads(std::uint32_t _uOption)
    {
        CSoftwareDeviceOptions options;
        options.m_uThreads = _uOption;
        CSoftwareDevice* pDevice = nullptr;
        EXPECT_EQ(CSoftwareDevice::Create(0, CSoftwareDeviceFixture::MakeParameters(8, 8), &pDevice, options), S_OK);
        if (!pDevice)
            return 0;
        const std::uint32_t uThreads = pDevice->GetThreadCount();
        pDevice->Release();
        return uThreads;
    }

    TEST(CSoftwareDeviceThreadsTest, ThreadsFollowTheOptionOrTheProcessorsTheProcessMayUse)
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
        // Capped where more threads would only add switching.
        const std::uint32_t uAllowed = std::min(64u, static_cast<std::uint32_t>(CPU_COUNT(&allowed)));
        const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, uAllowed}, {1, 1}, {3, 3}, {100, 64}};
        for (const auto& test : cases)
            EXPECT_EQ(DefaultThreads(test.first), test.second) << test.first;

        // Held to one processor, the device draws on the caller's thread
        // alone unless told otherwise.
        int iFirst = 0;
        while (!CPU_ISSET(iFirst, &allowed))
            ++iFirst;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(iFirst, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
        const std::uint32_t uHeld = DefaultThreads(0);
        const std::uint32_t uHeldWithOption = DefaultThreads(3);
        ASSERT_EQ(sched_setaffinity(0, sizeof(allowed), &allowed), 0);
        EXPECT_EQ(uHeld, 1u);
        EXPECT_EQ(uHeldWithOption, 3u);
    }

    // Draws wait until their pixels are needed; a texture changed between
    // two draws must still give each draw the texels it had.
    TEST(CSoftwareDeviceThreadsTest, LockingATextureWaitsForTheDrawsThatSampleIt)
    {
        for (std::uint32_t uThreads : {1u, 8u})
        {
            CSoftwareDeviceFixture fixture(16, 16, D3DFMT_A8R8G8B8, ::Test::ThreadedOptions(uThreads));
            IDirect3DTexture9* pTexture = fixture.MakeTexture(1, 1, {0xFFFF0000u});
            fixture.Device()->SetTexture(0, pTexture);
            ASSERT_EQ(fixture.DrawQuad(0, 0, 16, 8, 0xFFFFFFFFu), S_OK);
            D3DLOCKED_RECT locked;
            ASSERT_EQ(pTexture->LockRect(0, &locked, nullptr, 0), S_OK);
            const std::uint32_t uBlue = 0xFF0000FFu;
            std::memcpy(locked.pBits, &uBlue, 4);
            ASSERT_EQ(pTexture->UnlockRect(0), S_OK);
            ASSERT_EQ(fixture.DrawQuad(0, 8, 16, 16, 0xFFFFFFFFu), S_OK);
            const std::vector<std::uint32_t> vPixels = fixture.ReadBackBuffer();
            EXPECT_EQ(vPixels[3 * 16 + 5], 0xFFFF0000u) << uThreads;
            EXPECT_EQ(vPixels[12 * 16 + 5], uBlue) << uThreads;
        }
    }

    // The device keeps what its recorded draws use alive, and draws or drops
    // them when it is reset or released.
    TEST(CSoftwareDeviceThreadsTest, ObjectsReleasedWhileDrawsWaitStayUntilDrawn)
    {
        CSoftwareDeviceOptions options = ::Test::ThreadedOptions(4);
        CSoftwareDevice* pDevice = nullptr;
        ASSERT_EQ(CSoftwareDevice::Create(0, CSoftwareDeviceFixture::MakeParameters(16, 16), &pDevice, options), S_OK);
        IDirect3DTexture9* pTexture = nullptr;
        ASSERT_EQ(pDevice->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture, nullptr), S_OK);
        IDirect3DVertexBuffer9* pVertices = nullptr;
        IDirect3DIndexBuffer9* pIndices = nullptr;
        const std::vector<::Test::CTestVertex> vVertices = {Vertex(-1, -1, 0xFFFFFFFFu), Vertex(1, -1, 0xFFFFFFFFu),
                                                           Vertex(-1, 1, 0xFFFFFFFFu)};
        ASSERT_EQ(pDevice->CreateVertexBuffer(sizeof(::Test::CTestVertex) * 3, 0, 0, D3DPOOL_DEFAULT, &pVertices, nullptr),
                  S_OK);
        ASSERT_EQ(pDevice->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &pIndices, nullptr), S_OK);
        void* pData = nullptr;
        pVertices->Lock(0, 0, &pData, 0);
        std::memcpy(pData, vVertices.data(), sizeof(::Test::CTestVertex) * 3);
        pVertices->Unlock();
        const std::uint16_t auIndices[] = {0, 1, 2};
        pIndices->Lock(0, 0, &pData, 0);
        std::memcpy(pData, auIndices, sizeof(auIndices));
        pIndices->Unlock();
        pDevice->SetFVF(::Test::s_uTestFVF);
        pDevice->SetStreamSource(0, pVertices, 0, sizeof(::Test::CTestVertex));
        pDevice->SetIndices(pIndices);
        pDevice->SetTexture(0, pTexture);
        auto draw = [&] {
            ASSERT_EQ(pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0), S_OK);
            ASSERT_EQ(pDevice->BeginScene(), S_OK);
            ASSERT_EQ(pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), S_OK);
            ASSERT_EQ(pDevice->EndScene(), S_OK);
        };
        draw();
        // The caller's references go; the recorded draw still reads the
        // texture when Reset finishes it.
        pDevice->SetTexture(0, nullptr);
        pTexture->Release();
        D3DPRESENT_PARAMETERS parameters = CSoftwareDeviceFixture::MakeParameters(24, 24);
        ASSERT_EQ(pDevice->Reset(&parameters), S_OK);
        ASSERT_EQ(pDevice->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture, nullptr), S_OK);
        pDevice->SetFVF(::Test::s_uTestFVF);
        pDevice->SetStreamSource(0, pVertices, 0, sizeof(::Test::CTestVertex));
        pDevice->SetIndices(pIndices);
        pDevice->SetTexture(0, pTexture);
        pTexture->Release();
        draw();
        pVertices->Release();
        pIndices->Release();
        // Released with a draw recorded: it is finished or dropped, never
        // left to run over freed memory.
        pDevice->Release();
    }

    // A draw of more primitives than the device lets wait is done at once;
    // the picture is the same as drawn by one thread.
    TEST(CSoftwareDeviceThreadsTest, DrawsOfManyPrimitivesGiveTheSamePicture)
    {
        std::vector<::Test::CTestVertex> vVertices;
        for (int i = 0; i < 64; ++i)
        {
            const float fX = static_cast<float>(i % 8) * 4.0f + 0.3f;
            const float fY = static_cast<float>(i / 8) * 4.0f + 0.6f;
            vVertices.push_back(Vertex(fX, fY, 0x10FFFFFFu + (static_cast<std::uint32_t>(i) << 8)));
        }
        std::vector<std::uint16_t> vIndices;
        for (std::uint32_t i = 0; i < 70000; ++i)
            for (std::uint32_t k = 0; k < 3; ++k)
                vIndices.push_back(static_cast<std::uint16_t>((i * 7 + k * 9 + i / 64) % 64));
        std::vector<std::vector<std::uint32_t>> vPictures;
        for (std::uint32_t uThreads : {1u, 8u})
        {
            CSoftwareDeviceFixture fixture(32, 32, D3DFMT_A8R8G8B8, ::Test::ThreadedOptions(uThreads));
            fixture.Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
            fixture.Device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            fixture.Device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            fixture.Clear(0xFF000000u);
            ASSERT_EQ(fixture.Draw(D3DPT_TRIANGLELIST, vVertices, 70000, vIndices), S_OK);
            ASSERT_EQ(fixture.DrawQuad(4.5f, 4.5f, 20.5f, 12.5f, 0x80FF0000u), S_OK);
            vPictures.push_back(fixture.ReadBackBuffer());
        }
        EXPECT_EQ(vPictures[1], vPictures[0]);
    }

    // After the first two frames, a frame of the renderer's kind (clear,
    // draws, present) allocates nothing: a device drawing one frame while
    // the next is recorded records into two sets of lists in turn.
    TEST(CSoftwareDeviceThreadsTest, FramesAfterTheFirstTwoAllocateNothing)
    {
        for (std::uint32_t uThreads : {1u, 4u})
        {
            CSoftwareDeviceFixture fixture(64, 48, D3DFMT_A8R8G8B8, ::Test::ThreadedOptions(uThreads));
            IDirect3DDevice9* pDevice = fixture.Device();
            pDevice->SetTexture(0, fixture.MakeTexture(4, 4, ::Test::NoiseImage(4, 4, 3)));
            std::vector<::Test::CTestVertex> vVertices;
            std::vector<std::uint16_t> vIndices;
            for (int i = 0; i < 20; ++i)
            {
                const float fX = static_cast<float>(i * 3);
                const std::uint16_t uBase = static_cast<std::uint16_t>(vVertices.size());
                vVertices.push_back(Vertex(fX, 1.0f, 0x80FFFFFFu, 0, 0));
                vVertices.push_back(Vertex(fX + 9.5f, 1.0f, 0x80FFFFFFu, 1, 0));
                vVertices.push_back(Vertex(fX, 40.5f, 0x80FFFFFFu, 0, 1));
                vVertices.push_back(Vertex(fX + 9.5f, 40.5f, 0x80FFFFFFu, 1, 1));
                for (std::uint16_t uOffset : {0, 1, 2, 1, 3, 2})
                    vIndices.push_back(static_cast<std::uint16_t>(uBase + uOffset));
            }
            IDirect3DVertexBuffer9* pVertices = nullptr;
            IDirect3DIndexBuffer9* pIndices = nullptr;
            const UINT uVertexBytes = static_cast<UINT>(vVertices.size() * sizeof(::Test::CTestVertex));
            ASSERT_EQ(pDevice->CreateVertexBuffer(uVertexBytes, 0, 0, D3DPOOL_DEFAULT, &pVertices, nullptr), S_OK);
            ASSERT_EQ(pDevice->CreateIndexBuffer(static_cast<UINT>(vIndices.size() * 2), 0, D3DFMT_INDEX16,
                                                 D3DPOOL_DEFAULT, &pIndices, nullptr),
                      S_OK);
            void* pData = nullptr;
            pVertices->Lock(0, 0, &pData, 0);
            std::memcpy(pData, vVertices.data(), uVertexBytes);
            pVertices->Unlock();
            pIndices->Lock(0, 0, &pData, 0);
            std::memcpy(pData, vIndices.data(), vIndices.size() * 2);
            pIndices->Unlock();
            pDevice->SetStreamSource(0, pVertices, 0, sizeof(::Test::CTestVertex));
            pDevice->SetIndices(pIndices);
            pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
            pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            auto frame = [&] {
                pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060u, 1.0f, 0);
                pDevice->BeginScene();
                for (UINT uQuad = 0; uQuad < 20; uQuad += 5)
                    pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 80, uQuad * 6, 10);
                pDevice->EndScene();
                pDevice->Present(nullptr, nullptr, 0, nullptr);
            };
            frame();
            frame();
            // The second frame may still be drawing, and starting threads.
            fixture.ReadBackBuffer();
            s_uAllocations = 0;
            s_bCountAllocations = true;
            frame();
            frame();
            s_bCountAllocations = false;
            EXPECT_EQ(s_uAllocations.load(), 0u) << uThreads << " threads";
            pVertices->Release();
            pIndices->Release();
        }
    }

    // Waiting for the presented frame lets go of what the drawing thread
    // drew with, as the next Present would: the frame is done. With one
    // thread Present itself draws the frame, and the wait has nothing to do.
    TEST(CSoftwareDeviceThreadsTest, WaitingForThePresentedFrameFinishesIt)
    {
        for (std::uint32_t uThreads : {1u, 4u})
        {
            CSoftwareDeviceFixture fixture(16, 16, D3DFMT_A8R8G8B8, ::Test::ThreadedOptions(uThreads));
            auto* pDevice = static_cast<CSoftwareDevice*>(fixture.Device());
            IDirect3DTexture9* pTexture = fixture.MakeTexture(1, 1, {0xFF00FF00u});
            const auto references = [&] {
                pTexture->AddRef();
                return pTexture->Release();
            };
            fixture.Clear(0xFF800000u);
            pDevice->SetTexture(0, pTexture);
            ASSERT_EQ(fixture.DrawQuad(0, 0, 16, 16, 0xFFFFFFFFu), S_OK);
            pDevice->SetTexture(0, nullptr);
            ASSERT_EQ(pDevice->Present(nullptr, nullptr, 0, nullptr), S_OK);
            EXPECT_EQ(references(), uThreads == 1 ? 1u : 2u) << "handed over with " << uThreads << " threads";
            pDevice->WaitForPresentedFrame();
            EXPECT_EQ(references(), 1u) << uThreads;
            pDevice->WaitForPresentedFrame();
            EXPECT_EQ(fixture.Pixel(8, 8), 0xFF00FF00u) << uThreads;
        }
    }

    // A presented frame is drawn while the next one is recorded. Locking a
    // texture the presented frame samples, reading back, and releasing
    // what it uses all wait for it: the pictures are those of drawing every
    // frame at once, whatever the threads.
    TEST(CSoftwareDeviceThreadsTest, PresentedFramesAreDrawnBesideTheNextAsIfDrawnAtOnce)
    {
        const std::uint32_t uGreen = 0xFF00FF00u;
        const std::uint32_t uBlue = 0xFF0000FFu;
        const std::uint32_t uWhite = 0xFFFFFFFFu;
        std::vector<std::vector<std::uint32_t>> vPictures;
        for (std::uint32_t uThreads : {1u, 4u})
        {
            CSoftwareDeviceFixture fixture(16, 16, D3DFMT_A8R8G8B8, ::Test::ThreadedOptions(uThreads));
            IDirect3DDevice9* pDevice = fixture.Device();
            // Sampled by frame 1 only, then by frame 1 and 2.
            IDirect3DTexture9* pOnce = fixture.MakeTexture(1, 1, {uGreen});
            IDirect3DTexture9* pTwice = fixture.MakeTexture(1, 1, {uGreen});
            auto references = [](IDirect3DTexture9* _pTexture) {
                _pTexture->AddRef();
                return _pTexture->Release();
            };
            auto setTexel = [](IDirect3DTexture9* _pTexture, std::uint32_t _uValue) {
                IDirect3DSurface9* pLevel = nullptr;
                ASSERT_EQ(_pTexture->GetSurfaceLevel(0, &pLevel), S_OK);
                ::Test::WriteSurface(pLevel, {_uValue});
                pLevel->Release();
            };

            fixture.Clear(0xFF800000u);
            pDevice->SetTexture(0, pOnce);
            ASSERT_EQ(fixture.DrawQuad(0, 0, 8, 8, uWhite), S_OK);
            pDevice->SetTexture(0, pTwice);
            ASSERT_EQ(fixture.DrawQuad(8, 0, 16, 8, uWhite), S_OK);
            ASSERT_EQ(pDevice->Present(nullptr, nullptr, 0, nullptr), S_OK);

            // The frame above still samples both: it sees green.
            setTexel(pOnce, uBlue);
            ASSERT_EQ(fixture.DrawQuad(0, 8, 8, 16, uWhite), S_OK);
            ASSERT_EQ(pDevice->Present(nullptr, nullptr, 0, nullptr), S_OK);
            // Frame 1 is drawn; frame 2 samples pTwice, still green.
            EXPECT_EQ(references(pOnce), 1u) << uThreads;
            setTexel(pTwice, uBlue);
            pDevice->SetTexture(0, pOnce);
            ASSERT_EQ(fixture.DrawQuad(8, 8, 16, 16, 0x80FFFFFFu), S_OK);
            pDevice->SetTexture(0, nullptr);

            vPictures.push_back(fixture.ReadBackBuffer());
            const std::vector<std::uint32_t>& vPixels = vPictures.back();
            EXPECT_EQ(vPixels[2 * 16 + 2], uGreen) << uThreads;
            EXPECT_EQ(vPixels[2 * 16 + 12], uGreen) << uThreads;
            EXPECT_EQ(vPixels[12 * 16 + 2], uGreen) << uThreads;
            EXPECT_EQ(references(pOnce), 1u) << uThreads;
            EXPECT_EQ(references(pTwice), 1u) << uThreads;
        }
        EXPECT_EQ(vPictures[1], vPictures[0]);
    }
}
