/*
 * Draws the GUI with the Direct3D 9 renderer on a software device, so tests can compare the back
 * buffer pixel for pixel with PNG images under tests/data/gui. A test copies its data into the
 * temporary folder through FixtureFile, starts the GUI with StartGui and draws with DrawFrame. It
 * then checks the result with ExpectMatchesGolden, or reads the raw pixels with BackBuffer.
 * Setting HM_UPDATE_GOLDEN turns each check into a write of the current back buffer as the golden
 * image, with no comparison on that run.
 */
#pragma once

#include "gui/GuiDataScene.h"
#include "gui/GuiManagerFixture.h"

#include "base/StreamWriter.h"
#include "engine/render/d3d9/D3D9RendererFixture.h"
#include "engine/render/d3d9/SoftwareDeviceFixture.h"
#include "engine/resources/PngLoader.h"
#include "engine/resources/ResourceFileHeader.h"
#include "gui/core/ComponentCreationInstructionSet.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace Test
{
    // The GUI drawn by the Direct3D 9 renderer on the software device,
    // compared with the images of tests/data/gui; 128 x 96 unless a test
    // needs more room.
    const std::uint32_t s_uGoldenWidth = 128;
    const std::uint32_t s_uGoldenHeight = 96;

    class CGuiGoldenFixture : public ::Test::CD3D9RendererFixture
    {
    protected:
        // The committed AHS text of tests/data/gui, given its file header in
        // the temporary folder.
        Base::CFileName FixtureFile(const std::string& _strSource, const std::string& _strName,
                                    const std::string& _strType)
        {
            return GuiDataFile(m_Dir, _strSource, _strName, _strType);
        }

        // Starts the GUI on the default viewport with the component set and
        // style of tests/data/gui/<_strName>.kvcci.ahs and .kviss.ahs, the set
        // listed as "<_strName>CCI" and kept loaded by _hCci.
        void StartGui(GUI::CGuiManager& _gui, const std::string& _strName,
                      Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet>& _hCci)
        {
            // The fixture's manager and folder are passed along, so the .kvcci and .kviss files
            // are written and loaded in the same places FixtureFile uses.
            StartGuiWithData(_gui, *m_pManager, Renderer().GetDefaultViewport(), m_Dir, _strName, _hCci);
        }

        void DrawFrame(GUI::CGuiManager& _gui)
        {
            // The order is: begin the frame, render the GUI into the default viewport, then
            // RenderTargets. The back buffer should be read only after all three.
            Renderer().BeginFrame();
            Engine::CRenderTarget* pTarget = Renderer().GetDefaultViewport();
            _gui.Render(pTarget);
            Renderer().RenderTargets();
        }

        std::vector<std::uint32_t> BackBuffer()
        {
            D3D9::IDirect3DSurface9* pBackBuffer = nullptr;
            EXPECT_EQ(Renderer().GetDevice()->GetBackBuffer(0, 0, D3D9::D3DBACKBUFFER_TYPE_MONO, &pBackBuffer),
                      D3D9::S_OK);
            std::vector<std::uint32_t> pixels = ::Test::ReadSurface(pBackBuffer);
            // The surface reference from GetBackBuffer is released once its pixels have been
            // copied out.
            pBackBuffer->Release();
            return pixels;
        }

        // Compares the back buffer exactly with the image of tests/data/gui;
        // with HM_UPDATE_GOLDEN set the image is written instead.
        void ExpectMatchesGolden(const std::string& _strImage)
        {
            const std::string strGolden = ::Test::SourceRoot() + "/tests/data/gui/" + _strImage;
            D3D9::IDirect3DSurface9* pBackBuffer = nullptr;
            ASSERT_EQ(Renderer().GetDevice()->GetBackBuffer(0, 0, D3D9::D3DBACKBUFFER_TYPE_MONO, &pBackBuffer),
                      D3D9::S_OK);
            // Only whether the variable is set is checked. On that path the image is saved and the
            // test returns with no comparison; a failed save still fails the test.
            if (std::getenv("HM_UPDATE_GOLDEN"))
            {
                EXPECT_EQ(D3D9::D3DXSaveSurfaceToFileA(strGolden.c_str(), D3D9::D3DXIFF_PNG, pBackBuffer, nullptr,
                                                       nullptr),
                          D3D9::S_OK);
                pBackBuffer->Release();
                return;
            }
            // The pixels are copied before the surface is released; each entry is one 32-bit
            // pixel.
            const std::vector<std::uint32_t> actual = ::Test::ReadSurface(pBackBuffer);
            pBackBuffer->Release();
            const std::string strFile = ::Test::ReadWholeFile(strGolden);
            // An empty read means the image is missing or empty, and the ASSERT stops the test
            // there.
            ASSERT_FALSE(strFile.empty()) << "missing golden image " << strGolden;
            Engine::CPngDecoder decoder;
            ASSERT_TRUE(
                decoder.Decode(Base::CBuffer(strFile.data(), static_cast<std::uint32_t>(strFile.size())), "golden"));
            const std::uint32_t uWidth = Renderer().GetDefaultViewport()->GetSize().width;
            // Width and height are checked before the pixel loop, so the index arithmetic below
            // stays inside the decoded buffer.
            ASSERT_EQ(decoder.GetDesc().m_uWidth, uWidth);
            ASSERT_EQ(decoder.GetDesc().m_uHeight, Renderer().GetDefaultViewport()->GetSize().height);
            const Base::CBuffer& pixels = decoder.GetPixels();
            // The decoder gives four bytes per pixel, so a 128 x 96 image needs 49152 bytes.
            ASSERT_EQ(pixels.GetSize(), actual.size() * 4);
            std::size_t uMismatches = 0;
            for (std::size_t i = 0; i < actual.size(); ++i)
            {
                // Bytes 3, 0, 1 and 2 of each pixel are packed from the top byte down: bytes 0x11,
                // 0x22, 0x33, 0xFF at offsets 0 to 3 give 0xFF112233.
                const std::uint32_t uExpected = (static_cast<std::uint32_t>(pixels[i * 4 + 3]) << 24) |
                                                (static_cast<std::uint32_t>(pixels[i * 4]) << 16) |
                                                (static_cast<std::uint32_t>(pixels[i * 4 + 1]) << 8) |
                                                pixels[i * 4 + 2];
                // Every mismatch is counted, but only the first five are reported, with x and y
                // taken from the flat index. With width 128, index 300 is pixel (44, 2).
                if (uExpected != actual[i] && ++uMismatches <= 5)
                    ADD_FAILURE() << _strImage << ": pixel (" << i % uWidth << ", " << i / uWidth << ") is 0x"
                                  << std::hex << actual[i] << ", expected 0x" << uExpected << std::dec;
            }
            // The final count fails the test once for all mismatches, including those that were
            // not reported.
            EXPECT_EQ(uMismatches, 0u) << _strImage;
        }

        ::Test::CTempDir m_Dir;
    };

}
