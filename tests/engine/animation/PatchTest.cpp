/*
 * Tests CPatch against patch data made through the skin fixture. A patch draws nothing until its
 * data is ready, then takes the data's material and draws one quad of the data's size. It also
 * skips drawing while its material has no texture. PatchData builds a data resource, and DrawPatch
 * renders into the fixture's viewport and collects what reached the back-end.
 */
#include "engine/animation/Patch.h"

#include "engine/animation/SkinFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using namespace Engine;
    using PatchDataHandle = CTypedResourceHandle<CPatchData>;

    class CPatchTest : public ::Test::CSkinFixture
    {
    protected:
        // The data is left not ready, so each test decides with SetReady when the patch first sees
        // it.
        PatchDataHandle PatchData(const std::string& _strName, float _fWidth, float _fHeight,
                                  const CTypedResourceHandle<CMaterial>& _hMaterial)
        {
            PatchDataHandle hData = Manager().GetOrCreateResource<CPatchData>(_strName);
            hData->SetSize(Maths::C2DSize<float>(_fWidth, _fHeight));
            hData->SetMaterial(_hMaterial);
            return hData;
        }

        // Render only submits to the target's list; Draw renders that list and then clears it, so
        // each call returns just this patch's draws.
        std::vector<::Test::CRecordedDraw> DrawPatch(CPatch& _patch)
        {
            CRenderTarget* pTarget = m_pTarget;
            _patch.Render(pTarget);
            return Draw();
        }
    };

    TEST_F(CPatchTest, APatchWaitsForItsDataWhoseMaterialReplacesAnEarlierChange)
    {
        const CTypedResourceHandle<CMaterial> hLeaf = Material("leaf");
        const CTypedResourceHandle<CMaterial> hStone = Material("stone");
        PatchDataHandle hData = PatchData("leaf.ahspatch", 32.0f, 16.0f, hLeaf);
        CPatch patch(hData);
        // Before its data is ready the patch has no material and submits nothing.
        EXPECT_FALSE(patch.GetMaterial().IsValidHandle());
        EXPECT_TRUE(DrawPatch(patch).empty());
        // A change made while the data is still loading does not last: at SetReady the patch takes
        // the data's material, as the checks below show.
        patch.ChangeMaterial(hStone);
        EXPECT_TRUE(DrawPatch(patch).empty());

        hData->SetReady();
        EXPECT_TRUE(patch.GetMaterial() == hLeaf);
        std::vector<::Test::CRecordedDraw> draws = DrawPatch(patch);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].m_strMaterial, "leaf");

        // After the data, a change holds from the next draw on.
        patch.ChangeMaterial(hStone);
        draws = DrawPatch(patch);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].m_strMaterial, "stone");
    }

    TEST_F(CPatchTest, WithoutMaterialAPatchIsAWhiteUntexturedQuadOfTheDataSize)
    {
        PatchDataHandle hData = PatchData("plain.ahspatch", 32.0f, 16.0f, CTypedResourceHandle<CMaterial>());
        hData->SetReady();
        CPatch patch(hData);
        const Maths::CRect<float> bounds = patch.GetBounds();
        EXPECT_EQ(bounds, Maths::CRect<float>(0.0f, 0.0f, 32.0f, 16.0f));
        const std::vector<::Test::CRecordedDraw> draws = DrawPatch(patch);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].m_strMaterial, "null");
        // Expected corners in vertex order, for the 32 x 16 data: the position floats sit at
        // offset 0 of each vertex and the colour at offset 12, and a patch without material is
        // drawn white under the "null" material.
        const float afCorners[4][2] = {{0, 0}, {32, 0}, {0, 16}, {32, 16}};
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(draws[0].FloatsAt(i, 0)[0], afCorners[i][0]);
            EXPECT_FLOAT_EQ(draws[0].FloatsAt(i, 0)[1], afCorners[i][1]);
            EXPECT_EQ(draws[0].ColourAt(i, 12), 0xFFFFFFFFu);
        }

        // Zero-size data gives an empty rect at the origin rather than failing.
        PatchDataHandle hEmpty = PatchData("empty.ahspatch", 0.0f, 0.0f, CTypedResourceHandle<CMaterial>());
        hEmpty->SetReady();
        EXPECT_EQ(CPatch(hEmpty).GetBounds(), Maths::CRect<float>(0.0f, 0.0f, 0.0f, 0.0f));
    }

    TEST_F(CPatchTest, AMaterialStillLoadingIsNotDrawn)
    {
        // A material created without a texture counts as still loading: the patch already reports
        // it as its material but draws nothing until SetTexture gives it one.
        CTypedResourceHandle<CMaterial> hLoading = Manager().GetOrCreateResource<CMaterial>("loading");
        PatchDataHandle hData = PatchData("late.ahspatch", 8.0f, 8.0f, hLoading);
        hData->SetReady();
        CPatch patch(hData);
        EXPECT_TRUE(patch.GetMaterial() == hLoading);
        EXPECT_TRUE(DrawPatch(patch).empty());
        hLoading->SetTexture(Material("ground")->GetTexture());
        EXPECT_EQ(DrawPatch(patch).size(), 1u);
    }
}
