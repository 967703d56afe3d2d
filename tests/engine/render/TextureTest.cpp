/*
 * Checks in-memory textures and texture data. It covers bytes per pixel for each format, and
 * creation that sizes a pixel buffer and notifies ready subscribers. It also checks that a pixel
 * buffer or size that does not fit is refused and the earlier image kept. Textures are converted
 * to and from texture data, and texture data takes rectangle writes and whole-image copies. The
 * last two tests check that the loader fixture's resource manager hands out memory textures, and
 * that asking for a texture before a renderer exists ends the process.
 */
#include "engine/render/Texture.h"

#include "base/Buffer.h"
#include "engine/render/TextureData.h"
#include "base/EventSubscriber.h"
#include "engine/resources/LoaderTestSupport.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
    using Engine::CMemoryTexture;
    using Engine::CTextureDesc;
    namespace TextureFormat = Engine::TextureFormat;

    // Counts ready notifications, so a test can check that a texture signals exactly once.
    class CReadyCounter : public Engine::IResource::ReadySubscriber
    {
    public:
        void Invoke() override { ++m_uCount; }
        std::uint32_t m_uCount = 0;
    };

    TEST(CTextureTest, BytesPerPixelOfEveryFormat)
    {
        // Each pair is a format value and its expected bytes per pixel; the format value is
        // streamed after the check as its message.
        const std::uint32_t expected[][2] = {{0, 1}, {1, 3}, {2, 4}, {3, 4}, {7, 1}};
        for (const auto& test : expected)
            EXPECT_EQ(TextureFormat::GetBytesPerPixel(test[0]), test[1]) << test[0];
    }

    TEST(CTextureTest, CreatingDescribesTheTextureAndDeclaresItReady)
    {
        CMemoryTexture texture;
        CReadyCounter counter;
        texture.SubscribeReady(&counter);
        EXPECT_FALSE(texture.IsCreated());

        // Width 64, height 32, R8G8B8; after creating with RenderTarget the usage reads back as 1.
        ASSERT_TRUE(texture.Create(CTextureDesc(64, 32, TextureFormat::R8G8B8), Engine::TextureUsage::RenderTarget));
        EXPECT_TRUE(texture.IsCreated());
        EXPECT_TRUE(texture.IsReady());
        EXPECT_EQ(counter.m_uCount, 1u);
        EXPECT_EQ(texture.GetSize().m_uWidth, 64u);
        EXPECT_EQ(texture.GetSize().m_uHeight, 32u);
        EXPECT_EQ(texture.GetSize().m_uFormat, 1u);
        EXPECT_EQ(texture.GetUsage(), 1u);
        // 64 x 32 pixels at 3 bytes each for R8G8B8 gives 6144 bytes.
        EXPECT_EQ(texture.GetPixels().GetSize(), 64u * 32u * 3u);
        texture.UnsubscribeReady(&counter);
    }

    TEST(CTextureTest, PixelBuffersMustMatchTheDescription)
    {
        CMemoryTexture texture;
        const std::uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        // 2 x 1 pixels at 4 bytes each need exactly the 8 bytes given.
        ASSERT_TRUE(texture.CreateFromPixels(CTextureDesc(2, 1, TextureFormat::R8G8B8A8), 0, Base::CBuffer(pixels, 8)));
        EXPECT_EQ(texture.GetPixels(), Base::CBuffer(pixels, 8));

        ::Test::CLogFile log;
        // 2 x 2 would need 16 bytes, so the same 8 bytes are refused and the mismatch is logged.
        EXPECT_FALSE(texture.CreateFromPixels(CTextureDesc(2, 2, TextureFormat::R8G8B8A8), 0, Base::CBuffer(pixels, 8)));
        EXPECT_TRUE(log.Contains("the pixel buffer does not match the description"));
        // Sides of 65536 are refused, and the log names the size asked for.
        EXPECT_FALSE(texture.Create(CTextureDesc(0x10000, 0x10000, TextureFormat::R8G8B8A8), 0));
        EXPECT_TRUE(log.Contains("is too large (65536 x 65536)"));
        // Both refusals leave the first image.
        EXPECT_EQ(texture.GetSize().m_uWidth, 2u);
        EXPECT_EQ(texture.GetPixels(), Base::CBuffer(pixels, 8));
        // The fill count stays 1, so neither refused call filled the texture.
        EXPECT_EQ(texture.GetFillCount(), 1u);
    }

    TEST(CTextureTest, ATextureMadeFromDataTakesItsSizeFormatAndPixels)
    {
        Engine::CMemoryTextureData data;
        // R8G8B8 is given both in the description and as the second argument, which yields 3 bytes
        // per pixel.
        ASSERT_TRUE(data.Create(CTextureDesc(64, 32, TextureFormat::R8G8B8), TextureFormat::R8G8B8));
        EXPECT_EQ(data.GetBytesPerPixel(), 3u);
        Base::CBuffer pixels(64 * 32 * 3);
        // One nonzero byte makes the comparisons below fail if the pixels were not carried over.
        pixels[5] = 9;
        ASSERT_TRUE(data.SetPixels(pixels));

        CMemoryTexture texture;
        ASSERT_TRUE(texture.InitFromTextureData(data, Engine::TextureUsage::Default));
        EXPECT_EQ(texture.GetSize().m_uWidth, 64u);
        EXPECT_EQ(texture.GetSize().m_uHeight, 32u);
        EXPECT_EQ(texture.GetSize().m_uFormat, 1u);
        EXPECT_EQ(texture.GetPixels(), pixels);

        // And back again, into data of any earlier size.
        Engine::CMemoryTextureData copy;
        // An argument of 1 is refused; with 0 the image is read back, and the copy takes the
        // texture's 64 x 32 size whatever it held before.
        EXPECT_FALSE(texture.ReadBack(1, copy));
        ASSERT_TRUE(texture.ReadBack(0, copy));
        EXPECT_EQ(copy.GetSize(), Maths::C2DSize<std::uint32_t>(64, 32));
        EXPECT_EQ(copy.GetPixels(), pixels);
    }

    TEST(CTextureDataTest, WritingARectangleChangesOnlyItsPixels)
    {
        Engine::CMemoryTextureData data;
        ASSERT_TRUE(data.Create(CTextureDesc(8, 6, TextureFormat::R8G8B8A8), TextureFormat::R8G8B8A8));
        Base::CBuffer pixels(40);
        for (std::uint32_t i = 0; i < 40; ++i)
            pixels[i] = static_cast<std::uint8_t>(i + 1);
        // The rectangle spans x 2 to 6 and y 3 to 5, ends excluded: 4 x 2 pixels.
        const Maths::CRect<std::uint32_t> rect(2, 3, 6, 5);
        // The source buffer is read as rows packed at the rectangle's own width, 4 pixels or 16
        // bytes per row.
        data.WritePixels(&rect, pixels);
        const Base::CBuffer& image = data.GetPixels();
        std::uint32_t uChanged = 0;
        for (std::uint32_t y = 0; y < 6; ++y)
            for (std::uint32_t x = 0; x < 8; ++x)
            {
                const bool bInside = x >= 2 && x < 6 && y >= 3 && y < 5;
                const std::uint8_t uFirst = image[(y * 8 + x) * 4];
                if (bInside)
                {
                    // For example, pixel (3, 4) is rectangle pixel 1 of row 1, at byte offset (1 *
                    // 4 + 1) * 4 = 20, so its first byte is 21.
                    EXPECT_EQ(uFirst, ((y - 3) * 4 + (x - 2)) * 4 + 1) << x << "," << y;
                    ++uChanged;
                }
                else
                    EXPECT_EQ(uFirst, 0) << x << "," << y;
            }
        // 4 x 2 pixels: the 8 bytes after the first 32 were not read.
        EXPECT_EQ(uChanged, 8u);

        ::Test::CLogFile log;
        // A right edge of 9 passes the width of 8, so the write is logged.
        const Maths::CRect<std::uint32_t> outside(6, 0, 9, 1);
        data.WritePixels(&outside, pixels);
        EXPECT_TRUE(log.Contains("Pixels written outside the texture data"));
    }

    TEST(CTextureDataTest, CopyingWithoutRectanglesCopiesTheWholeImage)
    {
        Engine::CMemoryTextureData source;
        Engine::CMemoryTextureData target;
        source.Create(CTextureDesc(8, 8, TextureFormat::R8G8B8A8), TextureFormat::R8G8B8A8);
        // The target is A8R8G8B8 and the source R8G8B8A8; with no rectangles the bytes arrive
        // unchanged, as the next check shows.
        target.Create(CTextureDesc(8, 8, TextureFormat::A8R8G8B8), TextureFormat::A8R8G8B8);
        Base::CBuffer pixels(8 * 8 * 4);
        for (std::uint32_t i = 0; i < pixels.GetSize(); ++i)
            pixels[i] = static_cast<std::uint8_t>(i * 7);
        source.SetPixels(pixels);
        source.CopyTo(target, nullptr, nullptr);
        EXPECT_EQ(target.GetPixels(), pixels);

        target.Clear();
        // After Clear the 8 x 8 x 4 = 256 bytes equal a newly made buffer of that size.
        EXPECT_EQ(target.GetPixels(), Base::CBuffer(8 * 8 * 4));
    }

    using CTextureFactoryFixture = ::Test::CLoaderFixture;

    TEST_F(CTextureFactoryFixture, TexturesComeFromTheApplicationRenderer)
    {
        Engine::CTypedResourceHandle<Engine::CTexture> hTexture =
            Manager().GetOrCreateResource<Engine::CTexture>("Made");
        // The fixture's manager makes the texture as a CMemoryTexture that is neither created nor
        // ready yet.
        ASSERT_TRUE(hTexture.IsValidHandle());
        EXPECT_TRUE(hTexture->IsTypeOf(Base::CTypeInfo<CMemoryTexture>::GetID()));
        EXPECT_FALSE(hTexture->IsCreated());
        EXPECT_FALSE(hTexture->IsReady());
    }

    TEST(CTextureDeathTest, ATextureBeforeTheRendererEndsTheProgram)
    {
        ::Test::CLogFile log;
        // With no renderer the texture factory logs and ends the process; delete would only run if
        // Create returned.
        EXPECT_DEATH(delete Engine::CTexture::Create(), "");
        EXPECT_TRUE(log.Contains("A texture was asked for before the renderer exists"));
    }
}
