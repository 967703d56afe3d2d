/*
 * Tests the Direct3D 9 texture, texture data and vertex declaration code against a recording
 * renderer fixture. Textures are built from pixel buffers or from CD3D9TextureData images, then
 * checked by locking their first level, by streaming images back through ReadPixels, or by
 * counting the device calls the fixture records. Every test calls Make(16, 16) before it touches
 * Renderer().GetDevice(), except the surface format test, which needs no device. Failure paths are
 * checked through a log capture that looks for the messages the code writes. The helpers keep only
 * the used bytes of each locked row, so comparisons never see pitch padding.
 */
#include "engine/render/d3d9/D3D9Texture.h"

#include "base/StreamWriter.h"
#include "engine/render/d3d9/D3D9Conversions.h"
#include "engine/render/d3d9/D3D9RendererFixture.h"
#include "engine/render/d3d9/D3D9TextureData.h"
#include "engine/render/d3d9/D3D9VertexDeclaration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using namespace D3D9;
    using URect = Maths::CRect<std::uint32_t>;
    using CD3D9TextureTest = ::Test::CD3D9RendererFixture;

    // Wraps a byte list in a CBuffer with its length narrowed to 32 bits; an empty list passes a
    // size of zero.
    Base::CBuffer Bytes(const std::vector<std::uint8_t>& _vBytes)
    {
        return Base::CBuffer(_vBytes.data(), static_cast<std::uint32_t>(_vBytes.size()));
    }

    // The bytes of each row of a locked level, without the padding.
    std::vector<std::uint8_t> LevelBytes(IDirect3DTexture9* _pTexture, std::uint32_t _uRowBytes, std::uint32_t _uRows)
    {
        D3DLOCKED_RECT locked;
        std::vector<std::uint8_t> vBytes;
        // Locks level 0 of the whole texture read-only; if the lock fails the result is empty, so
        // the test's comparison fails instead of reading through an invalid pointer.
        if (_pTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) != S_OK)
            return vBytes;
        for (std::uint32_t uRow = 0; uRow < _uRows; ++uRow)
        {
            // Steps by the locked Pitch rather than by _uRowBytes because the device may pad rows;
            // a 3-pixel R8G8B8 row has 9 used bytes, and only those 9 are kept whatever the pitch
            // is.
            const std::uint8_t* pRow = static_cast<const std::uint8_t*>(locked.pBits) + uRow * locked.Pitch;
            vBytes.insert(vBytes.end(), pRow, pRow + _uRowBytes);
        }
        // Unlocks so later checks in the same test can lock the texture again.
        _pTexture->UnlockRect(0);
        return vBytes;
    }

    // Same walk as LevelBytes for a plain surface, which takes no level in LockRect or UnlockRect.
    std::vector<std::uint8_t> SurfaceBytes(IDirect3DSurface9* _pSurface, std::uint32_t _uRowBytes, std::uint32_t _uRows)
    {
        D3DLOCKED_RECT locked;
        std::vector<std::uint8_t> vBytes;
        if (_pSurface->LockRect(&locked, nullptr, D3DLOCK_READONLY) != S_OK)
            return vBytes;
        for (std::uint32_t uRow = 0; uRow < _uRows; ++uRow)
        {
            const std::uint8_t* pRow = static_cast<const std::uint8_t*>(locked.pBits) + uRow * locked.Pitch;
            vBytes.insert(vBytes.end(), pRow, pRow + _uRowBytes);
        }
        _pSurface->UnlockRect();
        return vBytes;
    }

    // Streams the whole image through ReadPixels into a buffer and returns its bytes as a vector.
    std::vector<std::uint8_t> ReadAll(Engine::CTextureData& _data)
    {
        Base::CBuffer buffer;
        {
            Base::CStreamWriter writer(&buffer);
            _data.ReadPixels(writer);
            // Flushes while the writer is still alive so any bytes it holds reach the buffer
            // before the buffer is copied.
            writer.Flush();
        }
        return std::vector<std::uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
    }

    // An R8G8B8A8 source becomes an A8R8G8B8 texture whose stored pixels have their first and
    // third bytes swapped: 10,20,30,40 is stored as 30,20,10,40, with alpha left in place.
    TEST_F(CD3D9TextureTest, RgbaPixelsAreStoredBlueFirstAndDescribedAsA8R8G8B8)
    {
        Make(16, 16);
        Engine::CD3D9Texture texture(Renderer().GetDevice());
        ASSERT_TRUE(texture.CreateFromPixels(Engine::CTextureDesc(2, 1, Engine::TextureFormat::R8G8B8A8), 0,
                                             Bytes({10, 20, 30, 40, 50, 60, 70, 80})));
        EXPECT_EQ(texture.GetSize().m_uFormat, Engine::TextureFormat::A8R8G8B8);
        EXPECT_EQ(texture.GetSize().m_uWidth, 2u);
        EXPECT_EQ(LevelBytes(texture.GetD3DTexture(), 8, 1), (std::vector<std::uint8_t>{30, 20, 10, 40, 70, 60, 50, 80}));
        // Exactly one CreateTexture call reaches the recorder, carrying the 2 x 1 size from the
        // description.
        EXPECT_EQ(m_Recorder.CountCalls("CreateTexture 2 1 0 0 21 1"), 1u);
    }

    TEST_F(CD3D9TextureTest, RgbPixelsAreStoredInTheDevicesOrderRowByRow)
    {
        Make(16, 16);
        Engine::CD3D9Texture texture(Renderer().GetDevice());
        // Rows of 9 bytes, which the device pads.
        ASSERT_TRUE(texture.CreateFromPixels(Engine::CTextureDesc(3, 2, Engine::TextureFormat::R8G8B8), 0,
                                             Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19})));
        // RGB keeps its own three-byte format rather than being widened to four bytes.
        EXPECT_EQ(texture.GetSize().m_uFormat, Engine::TextureFormat::R8G8B8);
        EXPECT_EQ(m_Recorder.CountCalls("CreateTexture 3 2 0 0 20 1"), 1u);
        // Each 3-byte pixel is reversed in place, so 1,2,3 is stored as 3,2,1; LevelBytes drops
        // any padding after each 9-byte row.
        EXPECT_EQ(LevelBytes(texture.GetD3DTexture(), 9, 2),
                  (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}));
    }

    TEST_F(CD3D9TextureTest, APixelBufferOfTheWrongSizeCopiesOnlyWholeRows)
    {
        Make(16, 16);
        ::Test::CLogCapture log;
        Engine::CD3D9Texture texture(Renderer().GetDevice());
        // One row and a half of a 2 x 2 image; a longer buffer is cut.
        EXPECT_TRUE(texture.CreateFromPixels(Engine::CTextureDesc(2, 2, Engine::TextureFormat::A8R8G8B8), 0,
                                             Bytes({1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3})));
        // The size mismatch is logged, yet CreateFromPixels still succeeds.
        EXPECT_TRUE(log.HasContaining("the pixel buffer does not match the description"));
        // The 12 bytes hold one whole 8-byte row and half of the next; only the whole row is
        // copied, so the second row stays zero.
        EXPECT_EQ(LevelBytes(texture.GetD3DTexture(), 8, 2),
                  (std::vector<std::uint8_t>{1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
        Engine::CD3D9Texture longer(Renderer().GetDevice());
        EXPECT_TRUE(longer.CreateFromPixels(Engine::CTextureDesc(1, 1, Engine::TextureFormat::A8R8G8B8), 0,
                                            Bytes({1, 2, 3, 4, 5, 6, 7, 8})));
        // A 1 x 1 texture needs 4 bytes, so the last 4 of the 8 given are ignored.
        EXPECT_EQ(LevelBytes(longer.GetD3DTexture(), 4, 1), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    }

    TEST_F(CD3D9TextureTest, ATextureTheDeviceRefusesIsReportedAndNotCreated)
    {
        Make(16, 16);
        ::Test::CLogCapture log;
        Engine::CD3D9Texture texture(Renderer().GetDevice());
        // The device draws only into 32-bit targets.
        EXPECT_FALSE(texture.Create(Engine::CTextureDesc(4, 4, Engine::TextureFormat::R8G8B8),
                                    Engine::TextureUsage::RenderTarget));
        // A refused creation leaves IsCreated false while IsReady still reports true.
        EXPECT_FALSE(texture.IsCreated());
        EXPECT_TRUE(texture.IsReady());
        EXPECT_TRUE(log.HasContaining("Create Texture DirectX error 0x8876086c"));
        // A zero width is refused as well, here with an empty pixel buffer.
        EXPECT_FALSE(texture.CreateFromPixels(Engine::CTextureDesc(0, 4, Engine::TextureFormat::A8R8G8B8), 0,
                                              Base::CBuffer()));
        // Unknown formats and usages are reported on the way.
        EXPECT_FALSE(texture.Create(Engine::CTextureDesc(4, 4, 7), 5));
        // Format 7 and usage 5 are both logged as unknown during the one Create call, which then
        // fails.
        EXPECT_TRUE(log.HasContaining("Unknown texture format"));
        EXPECT_TRUE(log.HasContaining("Unknown texture usage"));
    }

    TEST_F(CD3D9TextureTest, TexturesFillFromAndReadBackIntoTextureData)
    {
        Make(16, 16);
        Engine::CD3D9TextureData data(Renderer().GetDevice());
        ASSERT_TRUE(data.Create(Engine::CTextureDesc(64, 32, 0), Engine::TextureFormat::R8G8B8));
        std::vector<std::uint8_t> vRGB(64 * 32 * 3);
        for (std::size_t i = 0; i < vRGB.size(); ++i)
            vRGB[i] = static_cast<std::uint8_t>(i * 7);
        data.WritePixels(nullptr, Bytes(vRGB));

        Engine::CD3D9Texture texture(Renderer().GetDevice());
        // The texture takes its width, height and format from the image.
        ASSERT_TRUE(texture.InitFromTextureData(data, 0));
        EXPECT_EQ(texture.GetSize().m_uWidth, 64u);
        EXPECT_EQ(texture.GetSize().m_uHeight, 32u);
        EXPECT_EQ(texture.GetSize().m_uFormat, Engine::TextureFormat::R8G8B8);

        Engine::CD3D9TextureData readBack(Renderer().GetDevice());
        // Reading level 0 into an empty data object gives it the texture's format and size.
        ASSERT_TRUE(texture.ReadBack(0, readBack));
        EXPECT_EQ(readBack.GetFormat(), Engine::TextureFormat::R8G8B8);
        EXPECT_EQ(readBack.GetSize(), Maths::C2DSize<std::uint32_t>(64, 32));
        // The bytes read back equal those written, so any channel reordering on the way in is
        // undone on the way out.
        EXPECT_EQ(ReadAll(readBack), vRGB);
        // An image that holds one already refuses another.
        EXPECT_FALSE(texture.ReadBack(0, readBack));
        // data already holds an image, so this call is refused too.
        EXPECT_FALSE(texture.ReadBack(9, data));
    }

    TEST_F(CD3D9TextureTest, RgbaImagesLiveBlueFirstAndReadBackAsWritten)
    {
        Make(16, 16);
        Engine::CD3D9TextureData data(Renderer().GetDevice());
        ASSERT_TRUE(data.Create(Engine::CTextureDesc(8, 6, 0), Engine::TextureFormat::R8G8B8A8));
        // The image reports R8G8B8A8 and 4 bytes per pixel, while its surface is created as
        // A8R8G8B8.
        EXPECT_EQ(data.GetFormat(), Engine::TextureFormat::R8G8B8A8);
        EXPECT_EQ(data.GetBytesPerPixel(), 4u);
        D3DSURFACE_DESC desc;
        data.GetSurface()->GetDesc(&desc);
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);

        // Clear leaves every byte zero, which lets the loop below expect 0 outside the rectangle.
        data.Clear();
        // The rectangle runs from (2, 3) up to but not including (6, 5): 4 x 2 = 8 pixels, 32
        // bytes.
        const URect rect(2, 3, 6, 5);
        std::vector<std::uint8_t> vPixels;
        // Pixel i gets channels 10+i, 20+i, 30+i, 40+i, for i from 0 to 7.
        for (std::uint8_t i = 0; i < 8; ++i)
            for (std::uint8_t uChannel : {10, 20, 30, 40})
                vPixels.push_back(static_cast<std::uint8_t>(uChannel + i));
        // One byte more than the rectangle needs: only 32 are read.
        std::vector<std::uint8_t> vBuffer = vPixels;
        vBuffer.push_back(99);
        data.WritePixels(&rect, Bytes(vBuffer));

        // 6 rows of 8 pixels at 4 bytes each gives 32 bytes a row.
        const std::vector<std::uint8_t> vSurface = SurfaceBytes(data.GetSurface(), 32, 6);
        for (std::uint32_t uY = 0; uY < 6; ++uY)
            for (std::uint32_t uX = 0; uX < 8; ++uX)
            {
                const std::uint8_t* pPixel = &vSurface[uY * 32 + uX * 4];
                const bool bInside = uX >= 2 && uX < 6 && uY >= 3 && uY < 5;
                if (!bInside)
                {
                    EXPECT_EQ(std::vector<std::uint8_t>(pPixel, pPixel + 4), std::vector<std::uint8_t>(4, 0));
                    continue;
                }
                // Position of the pixel inside the rectangle, row by row; (3, 3) gives (3-3)*4 +
                // (3-2) = 1.
                const std::uint8_t uI = static_cast<std::uint8_t>((uY - 3) * 4 + (uX - 2));
                // Red and blue change places: the surface shows the colour.
                EXPECT_EQ(std::vector<std::uint8_t>(pPixel, pPixel + 4),
                          (std::vector<std::uint8_t>{static_cast<std::uint8_t>(30 + uI), static_cast<std::uint8_t>(20 + uI),
                                                     static_cast<std::uint8_t>(10 + uI), static_cast<std::uint8_t>(40 + uI)}));
            }
        // ReadPixels returns the whole 8 x 6 image, 192 bytes, not just the written rectangle.
        const std::vector<std::uint8_t> vRead = ReadAll(data);
        ASSERT_EQ(vRead.size(), 8u * 6u * 4u);
        // The rectangle's first pixel, at x 2 and y 3, starts at byte (3*8+2)*4 = 104 and reads
        // back in written order: 10, 20, 30, 40.
        EXPECT_EQ(std::vector<std::uint8_t>(vRead.begin() + (3 * 8 + 2) * 4, vRead.begin() + (3 * 8 + 3) * 4),
                  (std::vector<std::uint8_t>{10, 20, 30, 40}));
    }

    TEST_F(CD3D9TextureTest, ShortBuffersAndBadRectanglesWriteNothing)
    {
        Make(16, 16);
        ::Test::CLogCapture log;
        Engine::CD3D9TextureData data(Renderer().GetDevice());
        ASSERT_TRUE(data.Create(Engine::CTextureDesc(4, 4, 0), Engine::TextureFormat::A8R8G8B8));
        data.Clear();
        const URect rect(0, 0, 2, 2);
        // A 2 x 2 rectangle of 4-byte pixels needs 16 bytes; a 15-byte buffer is refused and
        // logged.
        data.WritePixels(&rect, Base::CBuffer(15));
        EXPECT_TRUE(log.HasContaining("The pixel buffer holds fewer bytes than the rectangle needs"));
        // The right edge 5 lies past the 4-pixel width, so the lock is refused and nothing is
        // written.
        const URect outside(3, 3, 5, 4);
        std::vector<std::uint8_t> vOnes(64, 1);
        data.WritePixels(&outside, Bytes(vOnes));
        EXPECT_TRUE(log.HasContaining("Lock TextureData DirectX error 0x8876086c"));
        // After both failed writes, all 64 cleared bytes are still zero.
        EXPECT_EQ(ReadAll(data), std::vector<std::uint8_t>(64, 0));

        Engine::CD3D9TextureData empty(Renderer().GetDevice());
        // Saving a data object that was never created fails with a logged device error.
        EXPECT_FALSE(empty.SaveToFile(Base::CFileName("Nothing.png")));
        EXPECT_TRUE(log.HasContaining("SaveData DirectX error 0x8876086c"));
        // A zero width makes surface creation fail.
        EXPECT_FALSE(empty.Create(Engine::CTextureDesc(0, 4, 0), Engine::TextureFormat::A8R8G8B8));
        EXPECT_TRUE(log.HasContaining("CreateOffscreenPlainSurface DirectX error 0x8876086c"));
    }

    TEST_F(CD3D9TextureTest, CopiesBetweenImagesConvertFormats)
    {
        Make(16, 16);
        Engine::CD3D9TextureData source(Renderer().GetDevice());
        Engine::CD3D9TextureData destination(Renderer().GetDevice());
        ASSERT_TRUE(source.Create(Engine::CTextureDesc(2, 2, 0), Engine::TextureFormat::R8G8B8A8));
        ASSERT_TRUE(destination.Create(Engine::CTextureDesc(2, 2, 0), Engine::TextureFormat::R8G8B8));
        // Four RGBA pixels, each with alpha 255.
        source.WritePixels(nullptr, Bytes({1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}));
        source.CopyTo(destination, nullptr, nullptr);
        // Copying into the R8G8B8 image drops alpha and keeps red, green and blue in order, so
        // 1,2,3,255 becomes 1,2,3.
        EXPECT_EQ(ReadAll(destination), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

        Engine::CMemoryTextureData memory;
        // CopyTo and InitFromTextureData both end the process when given a CMemoryTextureData; the
        // empty pattern accepts any output.
        EXPECT_DEATH(source.CopyTo(memory, nullptr, nullptr), "");
        Engine::CD3D9Texture texture(Renderer().GetDevice());
        EXPECT_DEATH(texture.InitFromTextureData(memory, 0), "");
    }

    TEST_F(CD3D9TextureTest, SurfaceDescriptionsConvertToTextureFormats)
    {
        struct CCase
        {
            D3DFORMAT m_eFormat;
            std::uint32_t m_uExpected;
        };
        // X8R8G8B8 maps to A8R8G8B8 as well, and D16 has no texture format, giving Unknown.
        const CCase cases[] = {{D3DFMT_A8R8G8B8, Engine::TextureFormat::A8R8G8B8},
                               {D3DFMT_X8R8G8B8, Engine::TextureFormat::A8R8G8B8},
                               {D3DFMT_R8G8B8, Engine::TextureFormat::R8G8B8},
                               {D3DFMT_D16, Engine::TextureFormat::Unknown}};
        for (const CCase& test : cases)
        {
            D3DSURFACE_DESC desc = {};
            desc.Format = test.m_eFormat;
            desc.Width = 5;
            desc.Height = 7;
            // Width and height pass through unchanged whatever the format, checked here with 5 x
            // 7.
            const Engine::CTextureDesc converted = Engine::ConvertSurfaceFormat(desc);
            EXPECT_EQ(converted.m_uFormat, test.m_uExpected) << test.m_eFormat;
            EXPECT_EQ(converted.m_uWidth, 5u);
            EXPECT_EQ(converted.m_uHeight, 7u);
        }
        // The reverse conversions map the engine's format and usage constants to the matching D3D
        // values.
        EXPECT_EQ(Engine::ConvertTextureFormat(Engine::TextureFormat::A8R8G8B8), D3DFMT_A8R8G8B8);
        EXPECT_EQ(Engine::ConvertTextureFormat(Engine::TextureFormat::R8G8B8), D3DFMT_R8G8B8);
        EXPECT_EQ(Engine::ConvertTextureUsage(Engine::TextureUsage::RenderTarget), D3DUSAGE_RENDERTARGET);
    }

    TEST_F(CD3D9TextureTest, DeclarationsCarryElementsAndAVertexFormatCode)
    {
        Make(16, 16);
        // Clears earlier calls so the last one recorded is this declaration's own.
        m_Recorder.ClearCalls();
        const Engine::VertexMemberList members = {Engine::CVertexMember(0, 2, 0), Engine::CVertexMember(12, 4, 3),
                                                  Engine::CVertexMember(16, 1, 2)};
        Engine::CVertexDeclaration* pDeclaration = Renderer().CreateVertexDeclaration(members);
        Engine::CD3D9VertexDeclaration* pD3D9 = Base::DynamicCast<Engine::CD3D9VertexDeclaration>(pDeclaration);
        ASSERT_NE(pD3D9, nullptr);
        // The stride comes out as 24 for members at offsets 0, 12 and 16.
        EXPECT_EQ(pD3D9->GetFVF(), 0x142u);
        EXPECT_EQ(pD3D9->GetStride(), 24u);
        EXPECT_NE(pD3D9->GetD3DDeclaration(), nullptr);
        // Only the text before " ->" is compared, so whatever the recorder appends after the
        // arguments is ignored.
        const std::string strCall = m_Recorder.GetCalls().back();
        // Six numbers for each of the three members, then six more that end the declaration: 24 in
        // all.
        EXPECT_EQ(strCall.substr(0, strCall.find(" ->")),
                  "CreateVertexDeclaration 0 0 2 0 0 0 0 12 4 0 10 0 0 16 1 0 5 0 255 0 17 0 0 0");
        // The declaration is destroyed through the renderer that created it.
        Renderer().DestroyVertexDeclaration(pDeclaration);

        struct CCase
        {
            Engine::CVertexMember m_Member;
            std::uint8_t m_uType, m_uUsage, m_uUsageIndex;
        };
        const CCase cases[] = {
            {Engine::CVertexMember(4, 0, 1), D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_NORMAL, 0},
            {Engine::CVertexMember(4, 3, 4), D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_BLENDWEIGHT, 0},
            {Engine::CVertexMember(4, 5, 5), D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_TEXCOORD, 1},
        };
        for (const CCase& test : cases)
        {
            // Each member converts to one element on stream 0 at the member's own offset, using
            // the default method.
            const D3DVERTEXELEMENT9 element = Engine::ConvertVertexMember(test.m_Member);
            EXPECT_EQ(element.Stream, 0u);
            EXPECT_EQ(element.Offset, 4u);
            EXPECT_EQ(element.Type, test.m_uType);
            EXPECT_EQ(element.Method, D3DDECLMETHOD_DEFAULT);
            EXPECT_EQ(element.Usage, test.m_uUsage);
            EXPECT_EQ(element.UsageIndex, test.m_uUsageIndex);
        }
        // Blend weights and second texture coordinates add no format bits.
        EXPECT_EQ(Engine::ComputeFVF({Engine::CVertexMember(0, 2, 0), Engine::CVertexMember(12, 2, 1),
                                      Engine::CVertexMember(24, 0, 4), Engine::CVertexMember(28, 1, 5)}),
                  0x12u);

        ::Test::CLogCapture log;
        // Type 9 and usage 9 have no mapping; each is logged, and the call still returns.
        Engine::ConvertVertexMember(Engine::CVertexMember(0, 9, 0));
        Engine::ConvertVertexMember(Engine::CVertexMember(0, 0, 9));
        EXPECT_TRUE(log.HasContaining("Vertex type not handled"));
        EXPECT_TRUE(log.HasContaining("Vertex usage not handled"));
        // The device refuses a declaration with an element it cannot read.
        Engine::CVertexDeclaration* pBad = Renderer().CreateVertexDeclaration({Engine::CVertexMember(0, 9, 0)});
        EXPECT_TRUE(log.HasContaining("CreateVertexDeclaration DirectX error 0x8876086c"));
        // pBad is handed to DestroyVertexDeclaration whether or not its creation succeeded.
        Renderer().DestroyVertexDeclaration(pBad);
    }
}
