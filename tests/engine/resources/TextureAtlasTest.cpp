/*
 * Tests rectangle packing in a texture atlas built over a render-target texture. AddImage takes a
 * rectangle by reference and rewrites it with its placed position, shifted by the spacing (1 by 1
 * by default). It returns false, leaving the rectangle untouched, when nothing fits. Reset drops
 * the placed images unless the atlas is locked. The atlas stays on its one texture and never opens
 * a second bin. An image wider than the texture ends the program through the packer's assertion.
 */
#include "engine/resources/TextureAtlas.h"

#include "engine/render/Texture.h"
#include "engine/resources/LoaderTestSupport.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    using Engine::CTextureAtlas;
    using CRect = Maths::CRect<std::uint32_t>;

    // An atlas over a render-target texture of the given size.
    class CTextureAtlasFixture : public ::Test::CLoaderFixture
    {
    protected:
        // Fetches or creates the texture resource named Atlas0 and gives it an RGBA8 render-target
        // surface of the requested size. It then wraps the handle in a new atlas owned by the
        // caller.
        std::unique_ptr<CTextureAtlas> NewAtlas(std::uint32_t _uWidth, std::uint32_t _uHeight)
        {
            Engine::CTypedResourceHandle<Engine::CTexture> hTexture =
                Manager().GetOrCreateResource<Engine::CTexture>("Atlas0");
            hTexture->Create(Engine::CTextureDesc(_uWidth, _uHeight, Engine::TextureFormat::R8G8B8A8),
                             Engine::TextureUsage::RenderTarget);
            return std::make_unique<CTextureAtlas>(hTexture);
        }
    };

    TEST_F(CTextureAtlasFixture, ImagesArePlacedWithAGapAndRepackedAfterAReset)
    {
        std::unique_ptr<CTextureAtlas> pAtlas = NewAtlas(1024, 1024);
        EXPECT_EQ(pAtlas->GetImageCount(), 0u);
        EXPECT_EQ(pAtlas->GetSpacing(), Maths::C2DVector<std::uint32_t>(1, 1));
        EXPECT_FALSE(pAtlas->IsLocked());
        EXPECT_EQ(pAtlas->GetTexture()->GetName(), "Atlas0");

        // Placing a 100x50 rectangle at the origin shifts it by the one-pixel gap: (0,0,100,50)
        // becomes (1,1,101,51), with its size unchanged.
        CRect first(0, 0, 100, 50);
        ASSERT_TRUE(pAtlas->AddImage(first));
        EXPECT_EQ(first, CRect(1, 1, 101, 51));
        CRect second(0, 0, 30, 30);
        ASSERT_TRUE(pAtlas->AddImage(second));
        // Only the size of the second placement is checked; its position is left to the packer.
        EXPECT_EQ(second.GetSize(), Maths::C2DSize<std::uint32_t>(30, 30));
        EXPECT_EQ(pAtlas->GetImageCount(), 2u);

        pAtlas->Reset();
        EXPECT_EQ(pAtlas->GetImageCount(), 0u);
        CRect again(0, 0, 100, 50);
        // After Reset the packer starts empty again, so the same rectangle lands where the first
        // one did.
        ASSERT_TRUE(pAtlas->AddImage(again));
        EXPECT_EQ(again, CRect(1, 1, 101, 51));
        pAtlas.reset();
    }

    TEST_F(CTextureAtlasFixture, ALockedAtlasKeepsItsImages)
    {
        std::unique_ptr<CTextureAtlas> pAtlas = NewAtlas(1024, 1024);
        pAtlas->SetLocked(true);
        CRect first(0, 0, 100, 50);
        ASSERT_TRUE(pAtlas->AddImage(first));
        // A locked atlas ignores Reset: the first image stays, so an identical second rectangle
        // has to be placed elsewhere.
        pAtlas->Reset();
        EXPECT_EQ(pAtlas->GetImageCount(), 1u);
        CRect second(0, 0, 100, 50);
        ASSERT_TRUE(pAtlas->AddImage(second));
        EXPECT_NE(second, first);
        EXPECT_EQ(pAtlas->GetImageCount(), 2u);
        pAtlas.reset();
    }

    TEST_F(CTextureAtlasFixture, AFullAtlasRefusesAndKeepsTheRectangle)
    {
        std::unique_ptr<CTextureAtlas> pAtlas = NewAtlas(64, 64);
        // A 60x60 image plus its one-pixel gap reaches 61 of the 64 pixels, leaving no room for
        // 20x20 beside or below it.
        CRect big(0, 0, 60, 60);
        ASSERT_TRUE(pAtlas->AddImage(big));
        CRect more(5, 6, 25, 26);
        EXPECT_FALSE(pAtlas->AddImage(more));
        // A refused rectangle keeps the coordinates it was passed in with.
        EXPECT_EQ(more, CRect(5, 6, 25, 26));
        EXPECT_EQ(pAtlas->GetImageCount(), 1u);
        // The texture never grows into a second bin.
        pAtlas->SetSpacing(0, 0);
        EXPECT_EQ(pAtlas->GetSpacing(), Maths::C2DVector<std::uint32_t>(0, 0));
        // Even without a gap, 60 + 20 exceeds 64, so the second rectangle is still refused.
        EXPECT_FALSE(pAtlas->AddImage(more));
        pAtlas.reset();
    }

    TEST_F(CTextureAtlasFixture, AnImageLargerThanTheTextureEndsTheProgram)
    {
        std::unique_ptr<CTextureAtlas> pAtlas = NewAtlas(256, 256);
        ::Test::CLogFile log;
        // 300 pixels is wider than the 256-pixel texture, so the packer asserts instead of
        // returning false.
        CRect huge(0, 0, 300, 20);
        EXPECT_DEATH(pAtlas->AddImage(huge), "");
        EXPECT_TRUE(log.Contains("Bin's maximum size is smaller than element, we will never be able to fit this in"));
        pAtlas.reset();
    }
}
