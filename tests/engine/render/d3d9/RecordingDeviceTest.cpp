/*
 * Checks the recording wrapper around a headless device. Each call made through CRecordingDirect3D
 * and the devices it creates is written to the shared CCallRecorder as a line of name and
 * arguments. The call then goes on to the wrapped device, unless a result injected for that call
 * name is waiting. The tests compare the log lines, the order in which queued injected results are
 * used, and how output pointers are set when a call fails.
 */
#include "engine/render/d3d9/RecordingDevice.h"

#include "engine/render/d3d9/SoftwareDeviceFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using namespace D3D9;

    // A recording device over a headless software device.
    class CRecordingDeviceTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The wrapper is given m_Recorder, which as a member outlives both objects that
            // TearDown releases.
            m_pD3D = new CRecordingDirect3D(Direct3DCreate9(D3D_SDK_VERSION), m_Recorder);
            D3DPRESENT_PARAMETERS parameters = ::Test::CSoftwareDeviceFixture::MakeParameters(4, 4);
            ASSERT_EQ(m_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                           &m_pDevice),
                      S_OK);
        }

        void TearDown() override
        {
            // The device is null when creation in SetUp failed; it is released before the Direct3D
            // object that made it.
            if (m_pDevice)
                m_pDevice->Release();
            m_pD3D->Release();
        }

        CCallRecorder m_Recorder;
        IDirect3D9* m_pD3D = nullptr;
        IDirect3DDevice9* m_pDevice = nullptr;
    };

    TEST_F(CRecordingDeviceTest, LogsEachCallAndPassesItOn)
    {
        IDirect3DSurface9* pBackBuffer = nullptr;
        ASSERT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer), S_OK);
        ASSERT_EQ(m_pDevice->SetRenderTarget(0, pBackBuffer), S_OK);
        // The cleared rectangle spans x 0-1 and y 0-1 of the 4 x 4 back buffer, so pixel index 5,
        // at (1,1), lies inside it.
        const D3DRECT rect = {0, 0, 2, 2};
        ASSERT_EQ(m_pDevice->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), S_OK);
        ASSERT_EQ(m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), S_OK);
        IDirect3DTexture9* pTexture = nullptr;
        ASSERT_EQ(m_pDevice->CreateTexture(8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture, nullptr), S_OK);
        ASSERT_EQ(m_pDevice->SetTexture(0, pTexture), S_OK);
        ASSERT_EQ(m_pDevice->SetTexture(0, nullptr), S_OK);
        // The software device refuses this value, yet the call still appears in the log, so lines
        // are written whatever the result.
        EXPECT_EQ(m_pDevice->SetRenderState(D3DRS_BLENDOP, 5), D3DERR_INVALIDCALL);

        // Arguments appear as numbers. 1 is D3DDEVTYPE_HAL and 64 is
        // D3DCREATE_HARDWARE_VERTEXPROCESSING. 22 and 1 are D3DRS_CULLMODE and D3DCULL_NONE; 21
        // and 1 are D3DFMT_A8R8G8B8 and D3DPOOL_MANAGED; 171 is D3DRS_BLENDOP. Clear lists count,
        // rectangle, flags, colour in hex, z and stencil. Returned objects follow '->' as @1, @2
        // in the order they were handed out, and passing one back shows the same label.
        const std::vector<Base::CString> expected = {
            "CreateDevice 0 1 64",
            "GetBackBuffer -> @1",
            "SetRenderTarget 0 @1",
            "Clear 1 0 0 2 2 1 0xff00ff00 1 0",
            "SetRenderState 22 1",
            "CreateTexture 8 4 1 0 21 1 -> @2",
            "SetTexture 0 @2",
            "SetTexture 0 null",
            "SetRenderState 171 5",
        };
        EXPECT_EQ(m_Recorder.GetCalls(), expected);
        EXPECT_EQ(m_Recorder.CountCalls("SetTexture"), 2u);
        EXPECT_EQ(m_Recorder.FindCalls("SetRenderState 171"), std::vector<Base::CString>{"SetRenderState 171 5"});
        // The clear reached the software device.
        EXPECT_EQ(::Test::ReadSurface(pBackBuffer)[5], 0xFF00FF00u);
        pTexture->Release();
        pBackBuffer->Release();
    }

    TEST_F(CRecordingDeviceTest, InjectedResultsAnswerInsteadOfTheDevice)
    {
        // Results queue per call name and are used one per call, in order. The second Present and
        // the third TestCooperativeLevel reach the device again and succeed.
        m_Recorder.InjectResult("Present", D3DERR_DEVICELOST);
        m_Recorder.InjectResult("TestCooperativeLevel", D3DERR_DEVICELOST);
        m_Recorder.InjectResult("TestCooperativeLevel", D3DERR_DEVICENOTRESET);
        m_Recorder.InjectResult("CreateVertexBuffer", D3DERR_OUTOFVIDEOMEMORY);
        EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, 0, nullptr), D3DERR_DEVICELOST);
        EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, 0, nullptr), S_OK);
        EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
        EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        EXPECT_EQ(m_pDevice->TestCooperativeLevel(), S_OK);

        IDirect3DVertexBuffer9* pBuffer = reinterpret_cast<IDirect3DVertexBuffer9*>(1);
        EXPECT_EQ(m_pDevice->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &pBuffer, nullptr),
                  D3DERR_OUTOFVIDEOMEMORY);
        // On the injected failure the output pointer, preset to a dummy, comes back null, and the
        // log shows '-> null'; 512 is D3DUSAGE_DYNAMIC.
        EXPECT_EQ(pBuffer, nullptr);
        EXPECT_EQ(m_Recorder.GetCalls().back(), "CreateVertexBuffer 64 512 0 0 -> null");
        ASSERT_EQ(m_pDevice->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &pBuffer, nullptr), S_OK);
        // The failed call took no label, so the buffer made next is @1.
        EXPECT_EQ(m_Recorder.GetCalls().back(), "CreateVertexBuffer 64 512 0 0 -> @1");
        pBuffer->Release();
    }

    TEST_F(CRecordingDeviceTest, AFailedDeviceCreationGivesNoDevice)
    {
        m_Recorder.InjectResult("CreateDevice", D3DERR_NOTAVAILABLE);
        D3DPRESENT_PARAMETERS parameters = ::Test::CSoftwareDeviceFixture::MakeParameters(4, 4);
        IDirect3DDevice9* pDevice = nullptr;
        // 0x40 is D3DCREATE_HARDWARE_VERTEXPROCESSING. This call uses up the injected result and
        // leaves pDevice null.
        EXPECT_EQ(m_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, 0, 0x40, &parameters, &pDevice), D3DERR_NOTAVAILABLE);
        EXPECT_EQ(pDevice, nullptr);
        parameters.BackBufferWidth = 0;
        // With the injection used up, this call reaches real creation, which refuses a zero back
        // buffer width and again leaves pDevice null.
        EXPECT_EQ(m_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, 0, 0x40, &parameters, &pDevice), D3DERR_INVALIDCALL);
        EXPECT_EQ(pDevice, nullptr);
    }
}
