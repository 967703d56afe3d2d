/*
 * Checks when a material can be drawn and how many texture pixels its UV rectangle covers.
 * Materials and textures are made by name through the render fixture's resource manager.
 */
#include "engine/render/Material.h"

#include "engine/render/RecordingBackEnd.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
    using FRect = Maths::CRect<float>;
    using USize = Maths::C2DSize<std::uint32_t>;
    using CMaterialTest = ::Test::CRenderFixture;

    TEST_F(CMaterialTest, APixelSizeIsTheTexturePixelsTheUVRectangleCovers)
    {
        const struct
        {
            std::uint32_t uWidth, uHeight;
            FRect uv;
            bool bDrawable;
            USize size;
        } cases[] = {
            {256, 128, FRect(0.0f, 0.0f, 0.5f, 0.25f), true, USize(128, 32)},
            {3, 100, FRect(0.0f, 0.0f, 0.5f, 0.333f), true, USize(2, 33)},
            {256, 128, FRect(0.5f, 0.5f, 0.5f, 0.75f), false, USize(0, 0)},
            {256, 128, FRect(0.5f, 0.5f, 0.25f, 0.75f), false, USize(0, 0)},
        };
        int iCase = 0;
        for (const auto& test : cases)
        {
            // Names differ per case because the manager returns the existing resource for a known
            // name. Size is texture size times the rectangle's extent, rounded: 3 × 0.5 = 1.5
            // gives 2, 100 × 0.333 gives 33. A right edge at or left of the left edge is not
            // drawable and measures 0.
            const auto hMaterial = MakeMaterial("M" + std::to_string(iCase++), test.uWidth, test.uHeight, test.uv);
            EXPECT_EQ(hMaterial->IsDrawable(), test.bDrawable) << iCase;
            EXPECT_EQ(hMaterial->GetPixelSize(), test.size) << iCase;
        }
    }

    TEST_F(CMaterialTest, AMaterialWithoutAReadyTextureIsNotDrawable)
    {
        auto hMaterial = Manager().GetOrCreateResource<Engine::CMaterial>("Bare");
        hMaterial->SetUVMax(Maths::C2DVector<float>(1.0f, 1.0f));
        EXPECT_FALSE(hMaterial->IsReady());
        EXPECT_FALSE(hMaterial->IsDrawable());

        // Setting the texture makes the material ready, not the texture.
        hMaterial->SetTexture(Manager().GetOrCreateResource<Engine::CTexture>("Empty.png"));
        EXPECT_TRUE(hMaterial->IsReady());
        EXPECT_FALSE(hMaterial->IsDrawable());
        // Pixel size follows the texture at the time of the call: 0 while it has no size, 8 x 8
        // once it is created.
        EXPECT_EQ(hMaterial->GetPixelSize(), USize(0, 0));
        hMaterial->GetTexture()->Create(Engine::CTextureDesc(8, 8, Engine::TextureFormat::R8G8B8), 0);
        EXPECT_EQ(hMaterial->GetPixelSize(), USize(8, 8));
    }
}
