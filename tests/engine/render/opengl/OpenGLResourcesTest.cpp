// The OpenGL renderer's textures, images and geometry buffers on a real
// Mesa context.
#include "engine/render/opengl/OpenGLIndexBuffer.h"
#include "engine/render/opengl/OpenGLTexture.h"
#include "engine/render/opengl/OpenGLTextureData.h"
#include "engine/render/opengl/OpenGLVertexBuffer.h"
#include "engine/render/opengl/OpenGLFixture.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace
{
    using Engine::COpenGLTextureData;
    using Engine::CTextureDesc;
    using Engine::TextureFormat::A8R8G8B8;
    using Engine::TextureFormat::R8G8B8;
    using Engine::TextureFormat::R8G8B8A8;
    using Rect = Maths::CRect<std::uint32_t>;

    // Copies the buffer's bytes into a vector, which gtest can compare and print.
    std::vector<std::uint8_t> Bytes(const Base::CBuffer& _buffer)
    {
        return std::vector<std::uint8_t>(_buffer.GetData(), _buffer.GetData() + _buffer.GetSize());
    }

    // Bytes 1, 2, 3... of the count.
    Base::CBuffer Counting(std::uint32_t _uCount, std::uint8_t _uFirst = 1)
    {
        Base::CBuffer buffer;
        // The cast wraps past 255, so Counting(256) gives 1 to 255 and then 0.
        for (std::uint32_t i = 0; i < _uCount; ++i)
            buffer += static_cast<std::uint8_t>(_uFirst + i);
        return buffer;
    }

    // Images need no context.
    TEST(COpenGLTextureDataTest, WritePixelsWritesTheRectangleRowsAtTheirImageOffsets)
    {
        // 4 x 4 pixels of four bytes each make 64 bytes, all zero until written.
        COpenGLTextureData image;
        ASSERT_TRUE(image.Create(CTextureDesc(4, 4, R8G8B8A8), R8G8B8A8));
        ASSERT_EQ(image.GetPixels().GetSize(), 64u);
        // Right and bottom are exclusive, so (1, 1, 2, 2) is the single pixel at column 1, row 1,
        // whose bytes start at (1 * 4 + 1) * 4 = 20.
        const Rect rect(1, 1, 2, 2);
        image.WritePixels(&rect, Counting(4, 0xA0));
        std::vector<std::uint8_t> vExpected(64, 0);
        for (std::uint32_t i = 0; i < 4; ++i)
            vExpected[20 + i] = static_cast<std::uint8_t>(0xA0 + i);
        EXPECT_EQ(Bytes(image.GetPixels()), vExpected);

        // Two rows of two R8G8B8 pixels on a 3-pixel-wide image.
        COpenGLTextureData rgb;
        ASSERT_TRUE(rgb.Create(CTextureDesc(3, 3, R8G8B8), R8G8B8));
        // Rows are 9 bytes apart. The first pixel written, column 1 of row 1, starts at (1 * 3 +
        // 1) * 3 = 12, and the 12 bytes fill two rows of two pixels.
        const Rect lower(1, 1, 3, 3);
        rgb.WritePixels(&lower, Counting(12));
        EXPECT_EQ(Bytes(rgb.GetPixels()), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                                                    0, 0, 0, 1, 2, 3, 4, 5, 6,  //
                                                                    0, 0, 0, 7, 8, 9, 10, 11, 12}));
    }

    TEST(COpenGLTextureDataTest, WritesOutsideTheImageOrFromAShortBufferAreReportedAndWriteNothing)
    {
        struct CCase
        {
            Rect m_Rect;
            std::uint32_t m_uBytes;
        };
        // Against the 4 x 4 image, right 5 passes the width, bottom 5 passes the height, left 2
        // comes after right 1, and a 2 x 2 rectangle needs 16 bytes, not 15.
        const CCase aCases[] = {
            {Rect(0, 0, 5, 1), 20},  // beyond the right edge
            {Rect(0, 3, 1, 5), 8},   // beyond the bottom
            {Rect(2, 0, 1, 1), 4},   // left after right
            {Rect(0, 0, 2, 2), 15},  // one byte short
        };
        for (const CCase& test : aCases)
        {
            COpenGLTextureData image;
            ASSERT_TRUE(image.Create(CTextureDesc(4, 4, R8G8B8A8), R8G8B8A8));
            ::Test::CLogCapture log;
            image.WritePixels(&test.m_Rect, Counting(test.m_uBytes));
            EXPECT_EQ(Bytes(image.GetPixels()), std::vector<std::uint8_t>(64, 0)) << test.m_Rect.right;
            // Each rejected write leaves at least one log line.
            EXPECT_FALSE(log.GetLines().empty());
        }
    }

    TEST(COpenGLTextureDataTest, CopyToCopiesWholeRowsBetweenRectanglesCutToTheirImages)
    {
        COpenGLTextureData source;
        COpenGLTextureData whole;
        ASSERT_TRUE(source.Create(CTextureDesc(8, 8, R8G8B8A8), R8G8B8A8));
        ASSERT_TRUE(whole.Create(CTextureDesc(8, 8, R8G8B8A8), R8G8B8A8));
        // A null rectangle means the whole image: 8 x 8 x 4 = 256 bytes.
        source.WritePixels(nullptr, Counting(256));
        source.CopyTo(whole, nullptr, nullptr);
        EXPECT_EQ(Bytes(whole.GetPixels()), Bytes(source.GetPixels()));

        // Rows 6 and 7 of the source, from column 5, land at (0, 1) of a
        // 2 x 4 image: two rows of two pixels; the rest is cut away.
        COpenGLTextureData small;
        ASSERT_TRUE(small.Create(CTextureDesc(2, 4, R8G8B8A8), R8G8B8A8));
        // The source rectangle is cut to (5, 6, 8, 8), three columns and two rows, while the
        // destination holds two columns and three rows. The copy takes the smaller of each, two by
        // two.
        const Rect from(5, 6, 20, 20);
        const Rect to(0, 1, 2, 4);
        source.CopyTo(small, &to, &from);
        std::vector<std::uint8_t> vExpected(32, 0);
        for (std::uint32_t uRow = 0; uRow < 2; ++uRow)
            for (std::uint32_t uByte = 0; uByte < 8; ++uByte)
                vExpected[(1 + uRow) * 8 + uByte] = source.GetPixels()[((6 + uRow) * 8 + 5) * 4 + uByte];
        EXPECT_EQ(Bytes(small.GetPixels()), vExpected);

        // Pixels of another size are not copied.
        COpenGLTextureData rgb;
        ASSERT_TRUE(rgb.Create(CTextureDesc(8, 8, R8G8B8), R8G8B8));
        ::Test::CLogCapture log;
        // Four-byte pixels into three-byte ones: nothing is copied and a log line is left.
        source.CopyTo(rgb, nullptr, nullptr);
        EXPECT_EQ(Bytes(rgb.GetPixels()), std::vector<std::uint8_t>(192, 0));
        EXPECT_FALSE(log.GetLines().empty());
    }

    TEST(COpenGLTextureDataTest, SaveToFileOnlyReports)
    {
        ::Test::CTempDir folder;
        COpenGLTextureData image;
        ASSERT_TRUE(image.Create(CTextureDesc(2, 2, R8G8B8A8), R8G8B8A8));
        ::Test::CLogCapture log;
        // SaveToFile fails, says so in the log and makes no file.
        EXPECT_FALSE(image.SaveToFile(Base::CFileName(Base::CString(folder.File("image.png")))));
        EXPECT_TRUE(log.HasContaining("OpenGLTexture data cannot be saved for now"));
        struct stat info;
        EXPECT_NE(stat(folder.File("image.png").c_str(), &info), 0);
    }

    class COpenGLResourcesTest : public ::Test::COpenGLFixture
    {
    protected:
        // The 64 x 64 context is made only if the fixture's own SetUp raised no fatal failure.
        void SetUp() override
        {
            COpenGLFixture::SetUp();
            if (!HasFatalFailure())
                Make(64, 64);
        }

        // Level 0 of the bound texture in the GL format, packed.
        std::vector<std::uint8_t> ReadTexture(GLenum _eFormat, std::uint32_t _uBytes)
        {
            // 0xEE marks bytes that GL did not write. A pack alignment of 1 keeps the 9-byte rows
            // of a 3-pixel RGB texture from being padded to 12.
            std::vector<std::uint8_t> vBytes(_uBytes, 0xEE);
            Engine::GL::glPixelStorei(GL_PACK_ALIGNMENT, 1);
            m_GL.GetTexImage(GL_TEXTURE_2D, 0, _eFormat, GL_UNSIGNED_BYTE, vBytes.data());
            return vBytes;
        }
    };

    TEST_F(COpenGLResourcesTest, CreateFromPixelsKeepsTheBytesAndUploadsThemAsTheyAre)
    {
        const std::vector<std::uint8_t> vRGBA = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        auto hTexture = MakeTexture("rgba", 2, 2, R8G8B8A8, vRGBA);
        auto* pTexture = Base::DynamicCast<Engine::COpenGLTexture>(hTexture.GetResource());
        ASSERT_NE(pTexture, nullptr);
        ASSERT_TRUE(pTexture->IsCreated());
        EXPECT_EQ(pTexture->GetSize().m_uFormat, R8G8B8A8);
        // The texture keeps the bytes it was made from.
        EXPECT_EQ(Bytes(pTexture->GetImage()->GetPixels()), vRGBA);
        // It stays bound.
        EXPECT_EQ(static_cast<std::uint32_t>(m_GL.GetInteger(GL_TEXTURE_BINDING_2D)), pTexture->GetTextureName());
        GLint iInternal = 0;
        m_GL.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &iInternal);
        EXPECT_EQ(iInternal, GL_RGBA);
        EXPECT_EQ(ReadTexture(GL_RGBA, 16), vRGBA);

        // Rows of three R8G8B8 pixels (9 bytes) follow each other without
        // padding.
        std::vector<std::uint8_t> vRGB;
        // i times 10 wraps past 255, so i = 26 gives 260, stored as 4.
        for (std::uint8_t i = 0; i < 27; ++i)
            vRGB.push_back(static_cast<std::uint8_t>(10 * i));
        auto hRGB = MakeTexture("rgb", 3, 3, R8G8B8, vRGB);
        EXPECT_EQ(ReadTexture(GL_RGB, 27), vRGB);
    }

    TEST_F(COpenGLResourcesTest, InitFromTextureDataUploadsA8R8G8B8AsBlueGreenRedAlpha)
    {
        Engine::COpenGLTextureData data;
        ASSERT_TRUE(data.Create(CTextureDesc(2, 1, A8R8G8B8), A8R8G8B8));
        // A red and a blue pixel, half transparent.
        data.WritePixels(nullptr, Base::CBuffer("\x00\x00\xFF\x80\xFF\x00\x00\x80", 8));
        Engine::COpenGLTexture texture;
        ASSERT_TRUE(texture.InitFromTextureData(data, 0));
        EXPECT_EQ(Bytes(texture.GetImage()->GetPixels()), Bytes(data.GetPixels()));
        // A8R8G8B8 bytes lie in memory as blue, green, red, alpha, so 00 00 FF 80 reads back as
        // red, FF 00 00 80. The image itself keeps the bytes as written.
        EXPECT_EQ(ReadTexture(GL_RGBA, 8), (std::vector<std::uint8_t>{0xFF, 0, 0, 0x80, 0, 0, 0xFF, 0x80}));
    }

    // The two upload paths take different formats. Creating from pixels takes R8G8B8A8 and R8G8B8
    // but reports A8R8G8B8, while InitFromTextureData takes A8R8G8B8 and reports R8G8B8A8, still
    // returning true.
    TEST_F(COpenGLResourcesTest, FormatsAnUploadDoesNotHandleAreReported)
    {
        {
            ::Test::CLogCapture log;
            auto hTexture = MakeTexture("argb", 1, 1, A8R8G8B8, {1, 2, 3, 4});
            EXPECT_TRUE(log.HasContaining("Unhandled OpenGL texture format"));
            // The image is there; the GL texture has no content.
            EXPECT_TRUE(hTexture->IsCreated());
        }
        {
            Engine::COpenGLTextureData data;
            ASSERT_TRUE(data.Create(CTextureDesc(1, 1, R8G8B8A8), R8G8B8A8));
            Engine::COpenGLTexture texture;
            ::Test::CLogCapture log;
            EXPECT_TRUE(texture.InitFromTextureData(data, 0));
            EXPECT_TRUE(log.HasContaining("Unhandled OpenGL texture format"));
        }
        {
            // The formats each upload takes are not reported.
            ::Test::CLogCapture log;
            MakeTexture("fine", 1, 1, R8G8B8A8, {1, 2, 3, 4});
            EXPECT_FALSE(log.HasContaining("Unhandled OpenGL texture format"));
        }
    }

    TEST_F(COpenGLResourcesTest, ATextureHasAGLNameOnlyOnceCreatedAndNothingToReadBack)
    {
        Engine::COpenGLTexture texture;
        EXPECT_FALSE(texture.HasTextureName());
        EXPECT_FALSE(texture.IsCreated());
        // Create gives the texture its GL name, and a second Create reuses it.
        ASSERT_TRUE(texture.Create(CTextureDesc(4, 4, R8G8B8A8), 0));
        EXPECT_TRUE(texture.HasTextureName());
        EXPECT_TRUE(texture.IsCreated());
        const std::uint32_t uName = texture.GetTextureName();
        // Created again, it keeps its name.
        ASSERT_TRUE(texture.Create(CTextureDesc(2, 2, R8G8B8), 0));
        EXPECT_EQ(texture.GetTextureName(), uName);
        Engine::COpenGLTextureData data;
        // ReadBack returns false, even on a created texture.
        EXPECT_FALSE(texture.ReadBack(0, data));
    }

    TEST_F(COpenGLResourcesTest, EveryUnlockReplacesTheWholeBufferStoreWithTheLockedBytes)
    {
        Engine::COpenGLVertexBuffer vertices(64);
        Engine::COpenGLIndexBuffer indices(64);
        struct CCase
        {
            Engine::CGeometryBuffer* m_pBuffer;
            std::uint32_t m_uName;
            GLenum m_eTarget;
        };
        const CCase aCases[] = {{&vertices, vertices.GetName(), GL_ARRAY_BUFFER_ARB},
                                {&indices, indices.GetName(), GL_ELEMENT_ARRAY_BUFFER_ARB}};
        for (const CCase& test : aCases)
        {
            // Binds the buffer before each query. The binding also lets glGetBufferSubDataARB
            // below read the same buffer.
            auto storeSize = [&]() {
                Engine::GL::glBindBufferARB(test.m_eTarget, test.m_uName);
                GLint iSize = -1;
                m_GL.GetBufferParameterivARB(test.m_eTarget, GL_BUFFER_SIZE_ARB, &iSize);
                return iSize;
            };
            // The offset is not used: the 6 bytes become the whole store.
            void* pBytes = test.m_pBuffer->Lock(10, 6, 0);
            ASSERT_NE(pBytes, nullptr);
            std::memcpy(pBytes, "abcdef", 6);
            // Unlock replaces the whole store with the six locked bytes, so the store's size
            // becomes 6.
            test.m_pBuffer->Unlock();
            EXPECT_EQ(storeSize(), 6);
            char acRead[6] = {};
            Engine::GL::glGetBufferSubDataARB(test.m_eTarget, 0, 6, acRead);
            EXPECT_EQ(std::string(acRead, 6), "abcdef");

            // Zero bytes: an empty array, still one to write to, and an
            // empty store.
            EXPECT_NE(test.m_pBuffer->Lock(0, 0, 0), nullptr);
            // A zero-byte lock still returns a pointer, and its unlock leaves a store of size 0.
            test.m_pBuffer->Unlock();
            EXPECT_EQ(storeSize(), 0);
        }
    }
}
