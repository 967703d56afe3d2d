/*
 * Tests how CImage and CBackImage draw through a GUI fixture that records each draw with its
 * material, vertices, UVs and colours. The fixture makes two ready materials covering different UV
 * rects and loads a style whose Picture class sets an image and a fore colour. The tests cover
 * clipping against the parent, the half-pixel shift on vertices, skipping materials that are not
 * ready, which properties a style class replaces, and loading materials by file name.
 * CBackImageTest fills all nine pieces to check their draw order and the corner and centre
 * rectangles.
 */
#include "gui/widgets/Image.h"

#include "gui/widgets/BackImage.h"

#include "gui/GuiFixture.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    const Base::CColor s_White(1.0f, 1.0f, 1.0f, 1.0f);

    class CImageTest : public ::Test::CGuiFixture
    {
    protected:
        CImageTest()
        {
            m_hRed = MakeMaterial("Red", 64, 64, FRect(0.0f, 0.0f, 1.0f, 1.0f));
            // Blue maps only the lower half of its texture, v from 0.5 to 1, so UV checks can tell
            // it apart from a full 0..1 rect.
            m_hBlue = MakeMaterial("Blue", 64, 32, FRect(0.0f, 0.5f, 1.0f, 1.0f));
            m_hStyle = LoadStyle("Images.ahskviss",
                                 "ROOT\r\n{\r\n\tCreationInstructionSet TestCCI\r\n\tClasses\r\n\t{\r\n"
                                 "\t\tPicture\r\n\t\t{\r\n\t\t\tImage Red\r\n\t\t\tForeColor 0 1 0 1\r\n\t\t}\r\n"
                                 "\t}\r\n}\r\n");
        }

        MaterialHandle m_hRed;
        MaterialHandle m_hBlue;
        StyleHandle m_hStyle;
    };

    TEST_F(CImageTest, AnImageHalfShownDrawsHalfItsMaterial)
    {
        GUI::CWindow parent(Base::CCRCString("Parent"));
        parent.SetPosition(FVector(10.0f, 20.0f));
        parent.SetSize(FSize(100.0f, 100.0f));
        auto* pImage = new GUI::CImage(Base::CCRCString("Image"));
        // The image is 200 wide inside a parent 100 wide, so only its left half is drawn. Its
        // corners are the parent's (10, 20) and (110, 120) less half a pixel, u runs from 0 to 0.5
        // while v keeps 0.5..1, and the red fore colour packs as 0xFFFF0000 with alpha in the top
        // byte.
        pImage->SetSize(FSize(200.0f, 100.0f));
        pImage->SetImage(m_hBlue);
        pImage->SetForeColor(Base::CColor(1.0f, 0.0f, 0.0f, 1.0f));
        parent.AddChildOnEnd(pImage);

        Render(parent);
        const std::vector<::Test::CRecordedDraw>& draws = Draw();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].m_strMaterial, "Blue");
        EXPECT_EQ(::Test::PositionOf(draws[0], 0), FVector(9.5f, 19.5f));
        EXPECT_EQ(::Test::PositionOf(draws[0], 3), FVector(109.5f, 119.5f));
        EXPECT_EQ(::Test::UVOf(draws[0], 0), FVector(0.0f, 0.5f));
        EXPECT_EQ(::Test::UVOf(draws[0], 3), FVector(0.5f, 1.0f));
        EXPECT_EQ(draws[0].ColourAt(0, 12), 0xFFFF0000u);
    }

    TEST_F(CImageTest, NothingIsDrawnOfAnUnreadyMaterialOrAClippedAwayImage)
    {
        GUI::CWindow parent(Base::CCRCString("Parent"));
        parent.SetSize(FSize(100.0f, 100.0f));
        auto* pLoading = new GUI::CImage(Base::CCRCString("Loading"));
        // NotYet is created as a resource but never loaded, so its material is not ready when
        // rendered.
        pLoading->SetImage(Manager().GetOrCreateResource<Engine::CMaterial>("NotYet"));
        auto* pOutside = new GUI::CImage(Base::CCRCString("Outside"));
        pOutside->SetImage(m_hRed);
        // This image spans -50..-30 on both axes, wholly outside the parent's 0..100.
        pOutside->SetPosition(FVector(-50.0f, -50.0f));
        pOutside->SetSize(FSize(20.0f, 20.0f));
        auto* pChildOfLoading = new GUI::CImage(Base::CCRCString("Child"));
        pChildOfLoading->SetImage(m_hRed);
        parent.AddChildOnEnd(pLoading);
        parent.AddChildOnEnd(pOutside);
        pLoading->AddChildOnEnd(pChildOfLoading);

        Render(parent);
        const std::vector<::Test::CRecordedDraw>& draws = Draw();
        // Neither the loading image nor the one outside draws, so the single red draw is the
        // loading image's child: an unready material skips its own image but not the children
        // beneath it.
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].m_strMaterial, "Red");
    }

    TEST_F(CImageTest, AStyleReplacesTheImageAndColourSetBefore)
    {
        GUI::CWindow parent(Base::CCRCString("Parent"));
        parent.SetStyle(m_hStyle);
        auto* pImage = new GUI::CImage(Base::CCRCString("Image"));
        parent.AddChildOnEnd(pImage);
        // The image and stretch are set before the class. Picture replaces the image and the fore
        // colour, but it sets no stretch, so stretch stays false.
        pImage->SetImage(m_hBlue);
        pImage->SetStretch(false);
        pImage->SetStyleClassName("Picture");
        EXPECT_EQ(pImage->GetImage(), m_hRed);
        EXPECT_EQ(pImage->GetForeColor(), Base::CColor(0.0f, 1.0f, 0.0f, 1.0f));
        EXPECT_FALSE(pImage->GetStretch());

        // A back image takes only the colour.
        auto* pBack = new GUI::CBackImage(Base::CCRCString("Back"));
        parent.AddChildOnEnd(pBack);
        // A back image takes only the colour from the class: the top-left colour set here becomes
        // Picture's green like the bottom-right one, the centre keeps Blue and the top-left piece
        // stays without an image.
        pBack->SetTopLeftForeColor(Base::CColor(0.0f, 0.0f, 1.0f, 1.0f));
        pBack->SetPieceImage(GUI::CBackImage::Center, m_hBlue);
        pBack->SetStyleClassName("Picture");
        EXPECT_EQ(pBack->GetPieceImage(GUI::CBackImage::Center), m_hBlue);
        EXPECT_FALSE(pBack->GetPieceImage(GUI::CBackImage::TopLeft).IsValidHandle());
        EXPECT_EQ(pBack->GetTopLeftForeColor(), Base::CColor(0.0f, 1.0f, 0.0f, 1.0f));
        EXPECT_EQ(pBack->GetBottomRightForeColor(), Base::CColor(0.0f, 1.0f, 0.0f, 1.0f));
    }

    TEST_F(CImageTest, ImagesAreNamedByTheirFiles)
    {
        // Writes a material file so that SetImageName has a real file to load and name.
        const Base::CFileName file = WriteData(
            "Tile.ahsmaterial", "material",
            "ROOT\r\n{\r\n\tUV 0 0 1 1\r\n}\r\n");
        GUI::CImage image(Base::CCRCString("Image"));
        image.SetImageName(file);
        ASSERT_TRUE(image.GetImage().IsValidHandle());
        EXPECT_EQ(image.GetImageName().GetFullFileName(), file.GetFullFileName());

        GUI::CBackImage back(Base::CCRCString("Back"));
        back.SetBottomCenterImageName(file);
        EXPECT_EQ(back.GetBottomCenterImageName().GetFullFileName(), file.GetFullFileName());
        // A piece whose name was never set reports a default file name.
        EXPECT_EQ(back.GetTopLeftImageName().GetFullFileName(), Base::CFileName().GetFullFileName());
    }

    class CBackImageTest : public CImageTest
    {
    protected:
        // Nine 16 x 16 pieces, one material each, and a child image.
        void Fill(GUI::CBackImage& _back)
        {
            // Piece u gets the material named Piece u, so the recorded material names show the
            // order in which the pieces are drawn.
            for (std::uint32_t u = 0; u < GUI::CBackImage::PieceCount; ++u)
                _back.SetPieceImage(static_cast<GUI::CBackImage::Piece>(u),
                                    MakeMaterial("Piece" + std::to_string(u), 16, 16, FRect(0.0f, 0.0f, 1.0f, 1.0f)));
            auto* pChild = new GUI::CImage(Base::CCRCString("Child"));
            pChild->SetImage(m_hRed);
            _back.AddChildOnEnd(pChild);
        }
    };

    TEST_F(CBackImageTest, NinePiecesAfterTheChildrenCornersAtTheirPixelSize)
    {
        GUI::CBackImage back(Base::CCRCString("Back"));
        back.SetPosition(FVector(10.0f, 20.0f));
        back.SetSize(FSize(100.0f, 60.0f));
        Fill(back);
        back.SetCenterForeColor(Base::CColor(0.0f, 0.0f, 0.0f, 1.0f));

        Render(back);
        const std::vector<::Test::CRecordedDraw>& draws = Draw();
        // Ten draws: the child first, then the nine pieces in enum order, so draws[5] is piece 4,
        // the centre.
        ASSERT_EQ(draws.size(), 10u);
        EXPECT_EQ(draws[0].m_strMaterial, "Red");
        for (std::uint32_t u = 0; u < 9; ++u)
            EXPECT_EQ(draws[u + 1].m_strMaterial, "Piece" + std::to_string(u));
        // Top-left corner, centre, bottom-right corner (half-pixel shifted).
        EXPECT_EQ(::Test::PositionOf(draws[1], 0), FVector(9.5f, 19.5f));
        // Each corner keeps its 16 px size: top-left (10, 20) to (26, 36); the centre fills (26,
        // 36) to (94, 64), since 94 = 10 + 100 - 16 and 64 = 20 + 60 - 16; bottom-right (94, 64)
        // to (110, 80). All are shifted by -0.5.
        EXPECT_EQ(::Test::PositionOf(draws[1], 3), FVector(25.5f, 35.5f));
        EXPECT_EQ(::Test::PositionOf(draws[5], 0), FVector(25.5f, 35.5f));
        EXPECT_EQ(::Test::PositionOf(draws[5], 3), FVector(93.5f, 63.5f));
        EXPECT_EQ(draws[5].ColourAt(0, 12), 0xFF000000u);
        EXPECT_EQ(::Test::PositionOf(draws[9], 0), FVector(93.5f, 63.5f));
        EXPECT_EQ(::Test::PositionOf(draws[9], 3), FVector(109.5f, 79.5f));
    }

    TEST_F(CBackImageTest, APieceNotReadyLeavesOnlyTheChildren)
    {
        GUI::CBackImage back(Base::CCRCString("Back"));
        back.SetSize(FSize(100.0f, 60.0f));
        Fill(back);
        // A single unready piece drops all nine piece draws, while the child still draws.
        back.SetPieceImage(GUI::CBackImage::BottomCenter, Manager().GetOrCreateResource<Engine::CMaterial>("NotYet"));

        Render(back);
        const std::vector<::Test::CRecordedDraw>& draws = Draw();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].m_strMaterial, "Red");
    }
}
