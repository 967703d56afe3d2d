#include "engine/render/Texture.h"

#include "base/Buffer.h"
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

    class CReadyCounter : public Engine::IResource::ReadySubscriber
    {
    public:
        void Invoke() override { ++m_uCount; }
        std::uint32_t m_uCount = 0;
    };

    TEST(CTextureTest, BytesPerPixelOfEveryFormat)
    {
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

        ASSERT_TRUE(texture.Create(CTextureDesc(64, 32, TextureFormat::R8G8B8), Engine::TextureUsage::RenderTarget));
        EXPECT_TRUE(texture.IsCreated());
        EXPECT_TRUE(texture.IsReady());
        EXPECT_EQ(counter.m_uCount, 1u);
        EXPECT_EQ(texture.GetSize().m_uWidth, 64u);
        EXPECT_EQ(texture.GetSize().m_uHeight, 32u);
        EXPECT_EQ(texture.GetSize().m_uFormat, 1u);
        EXPECT_EQ(texture.GetUsage(), 1u);
        EXPECT_EQ(texture.GetPixels().GetSize(), 64u * 32u * 3u);
        texture.UnsubscribeReady(&counter);
    }

    TEST(CTextureTest, PixelBuffersMustMatchTheDescription)
    {
        CMemoryTexture texture;
        const std::uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        ASSERT_TRUE(texture.CreateFromPixels(CTextureDesc(2, 1, TextureFormat::R8G8B8A8), 0, Base::CBuffer(pixels, 8)));
        EXPECT_EQ(texture.GetPixels(), Base::CBuffer(pixels, 8));

        ::Test::CLogFile log;
        EXPECT_FALSE(texture.CreateFromPixels(CTextureDesc(2, 2, TextureFormat::R8G8B8A8), 0, Base::CBuffer(pixels, 8)));
        EXPECT_TRUE(log.Contains("the pixel buffer does not match the description"));
        EXPECT_FALSE(texture.Create(CTextureDesc(0x10000, 0x10000, TextureFormat::R8G8B8A8), 0));
        EXPECT_TRUE(log.Contains("is too large (65536 x 65536)"));
        // Both refusals leave the first image.
        EXPECT_EQ(texture.GetSize().m_uWidth, 2u);
        EXPECT_EQ(texture.GetPixels(), Base::CBuffer(pixels, 8));
        EXPECT_EQ(texture.GetFillCount(), 1u);
    }

    using CTextureFactoryFixture = ::Test::CLoaderFixture;

    TEST_F(CTextureFactoryFixture, TexturesComeFromTheApplicationRenderer)
    {
        Engine::CTypedResourceHandle<Engine::CTexture> hTexture =
            Manager().GetOrCreateResource<Engine::CTexture>("Made");
        ASSERT_TRUE(hTexture.IsValidHandle());
        EXPECT_TRUE(hTexture->IsTypeOf(Base::CTypeInfo<CMemoryTexture>::GetID()));
        EXPECT_FALSE(hTexture->IsCreated());
        EXPECT_FALSE(hTexture->IsReady());
    }

    TEST(CTextureDeathTest, ATextureBeforeTheRendererEndsTheProgram)
    {
        ::Test::CLogFile log;
        EXPECT_DEATH(delete Engine::CTexture::Create(), "");
        EXPECT_TRUE(log.Contains("A texture was asked for before the renderer exists"));
    }
}
