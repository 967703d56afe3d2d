/*
 * Exercises CSkin and CDynamicSkin through CSkinFixture. Each test builds skin data by hand
 * (joints, vertices, indices, then SetReady), creates the controller with CreateSkin, and inspects
 * either the mesh that ApplySkinning fills or the draws recorded after rendering into the
 * fixture's target. The helpers read a vertex's colour or position straight from the mesh's
 * interleaved vertex bytes, and DrawController also checks that rendering leaves the target's
 * transform stack at depth one. The cases cover colours, scaling, the pivot and bounds, readiness
 * of data and animation, joint lookup by name, dynamic parts, bare controllers and rendering to a
 * texture.
 */
#include "engine/animation/Skin.h"

#include "engine/animation/DynamicSkin.h"
#include "engine/animation/SkinFixture.h"
#include "engine/render/RenderTexture.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using namespace Engine;
    using ::Test::CTestJoint;
    using ::Test::CRecordedDraw;
    using SkinDataHandle = CTypedResourceHandle<CSkinData>;
    using DataHandle = CTypedResourceHandle<CCompositeControllerData>;

    // Vertices lie GetStride() bytes apart and the colour sits GetColourOffset() bytes into each
    // one; memcpy reads the four bytes without needing an aligned uint32_t.
    std::uint32_t MeshColour(const CMeshGeometry& _mesh, std::uint32_t _uVertex)
    {
        std::uint32_t uColour = 0;
        std::memcpy(&uColour, _mesh.GetVertexData().GetData() + _uVertex * _mesh.GetStride() + _mesh.GetColourOffset(),
                    4);
        return uColour;
    }

    // The position is the first three floats of each vertex, and only x and y are returned; with
    // positions only (stride 12), vertex 2 starts at byte 24.
    Maths::C2DVector<float> MeshPoint(const CMeshGeometry& _mesh, std::uint32_t _uVertex)
    {
        float afPosition[3];
        std::memcpy(afPosition, _mesh.GetVertexData().GetData() + _uVertex * _mesh.GetStride(), sizeof(afPosition));
        return Maths::C2DVector<float>(afPosition[0], afPosition[1]);
    }

    void ExpectRect(const Maths::CRect<float>& _rect, float _fLeft, float _fTop, float _fRight, float _fBottom)
    {
        EXPECT_FLOAT_EQ(_rect.left, _fLeft);
        EXPECT_FLOAT_EQ(_rect.top, _fTop);
        EXPECT_FLOAT_EQ(_rect.right, _fRight);
        EXPECT_FLOAT_EQ(_rect.bottom, _fBottom);
    }

    // The first two floats of the recorded vertex are taken as its drawn x and y.
    void ExpectDrawnPoint(const CRecordedDraw& _draw, std::uint32_t _uVertex, float _fX, float _fY)
    {
        const float* pPosition = _draw.FloatsAt(_uVertex, 0);
        EXPECT_FLOAT_EQ(pPosition[0], _fX) << "vertex " << _uVertex;
        EXPECT_FLOAT_EQ(pPosition[1], _fY) << "vertex " << _uVertex;
    }

    class CSkinTest : public ::Test::CSkinFixture
    {
    protected:
        // Skin data with the joints and one triangle on the joint at the
        // three points (vertex colours and UVs in the layout), ready unless
        // told otherwise.
        SkinDataHandle Triangle(const std::string& _strName, const std::vector<CTestJoint>& _joints,
                                const std::string& _strJoint, const std::vector<Maths::C2DVector<float>>& _points,
                                bool _bReady = true, bool _bDynamic = false)
        {
            // Every vertex is white and bound to _strJoint, and the indices 0, 1, 2 assume exactly
            // three points. When _bReady is false, readiness is left to the caller so tests can
            // watch the skin before it.
            SkinDataHandle hData = SkinData(_strName, _joints);
            std::vector<CSkinVertex> vertices;
            for (const Maths::C2DVector<float>& point : _points)
                vertices.push_back(Vertex(*hData, point.x, point.y, 0xFFFFFFFFu, _strJoint));
            hData->SetVertices(vertices, true, true, false);
            hData->SetIndices({0, 1, 2});
            hData->SetDynamic(_bDynamic);
            if (_bReady)
                hData->SetReady();
            return hData;
        }

        // The unique_ptr takes ownership of the raw controller from CreateSkin. EXPECT_NE is used
        // because ASSERT_NE cannot appear in a function that returns a value, so a failed cast
        // simply yields an empty pointer.
        std::unique_ptr<CSkin> MakeSkin(const SkinDataHandle& _hData)
        {
            CCompositeController* pController = CreateSkin(_hData);
            CSkin* pSkin = Base::DynamicCast<CSkin>(pController);
            EXPECT_NE(pSkin, nullptr);
            return std::unique_ptr<CSkin>(pSkin);
        }

        std::vector<CRecordedDraw> DrawController(CCompositeController& _controller)
        {
            // Render must pop whatever it pushes, which is why the depth must be back at one
            // afterwards; Draw then returns what was recorded.
            CRenderTarget* pTarget = m_pTarget;
            _controller.Render(pTarget);
            EXPECT_EQ(m_pTarget->GetTransformDepth(), 1u);
            return Draw();
        }
    };

    TEST_F(CSkinTest, WhiteColoursKeepEveryByteOfEveryVertex)
    {
        // Each of the 256 vertices gets a different alpha (i) and varied other bytes, so vertex 1
        // is 0x01FE070D. With default colours, every byte must come through unchanged.
        SkinDataHandle hData = SkinData("bytes", {{"Body", 0.0f, 0.0f}});
        std::vector<CSkinVertex> vertices;
        for (std::uint32_t i = 0; i < 256; ++i)
        {
            const std::uint32_t uColour = (i << 24) | ((255 - i) << 16) | (((i * 7) & 0xFFu) << 8) | ((i * 13) & 0xFFu);
            vertices.push_back(Vertex(*hData, 0.0f, 0.0f, uColour, "Body"));
        }
        hData->SetVertices(vertices, true, false, false);
        hData->SetReady();
        std::unique_ptr<CSkin> pSkin = MakeSkin(hData);
        ASSERT_TRUE(pSkin->ApplySkinning());
        for (std::uint32_t i = 0; i < 256; ++i)
            EXPECT_EQ(MeshColour(*pSkin->GetMesh(), i), vertices[i].m_uColor) << "vertex " << i;
    }

    TEST_F(CSkinTest, SkinAndJointColoursMultiplyEachChannelWithoutClamping)
    {
        struct CCase
        {
            Base::CColor m_SkinColour;
            Base::CColor m_JointColour;
            std::uint32_t m_uVertexColour;
            std::uint32_t m_uExpected;
        };
        // The skin colour, the joint colour and the vertex colour multiply channel by channel, and
        // the results are truncated rather than rounded: 0xFF x 0.5 = 127.5 gives 0x7F, and 0x80 x
        // 0.5 gives 0x40.
        const CCase cases[] = {
            {Base::CColor(0.5f, 0.5f, 0.5f, 0.5f), Base::CColor(1, 1, 1, 1), 0xFF808080u, 0x7F404040u},
            {Base::CColor(1, 1, 1, 1), Base::CColor(0.5f, 1, 1, 1), 0xFFFF0000u, 0xFF7F0000u},
            {Base::CColor(1, 1, 1, 1), Base::CColor(1, 1, 1, 0.5f), 0x80FFFFFFu, 0x40FFFFFFu},
            // A channel above 1 spills into the next one up.
            {Base::CColor(1, 1, 2, 1), Base::CColor(1, 1, 1, 1), 0xFF0000FFu, 0xFF0001FEu},
        };
        int iCase = 0;
        for (const CCase& test : cases)
        {
            // Each case gets its own resource name, so it gets fresh data rather than an earlier
            // case's.
            SkinDataHandle hData = SkinData("colour" + std::to_string(iCase), {{"Body", 0.0f, 0.0f}});
            hData->SetVertices({Vertex(*hData, 0.0f, 0.0f, test.m_uVertexColour, "Body")}, true, false, false);
            hData->SetReady();
            std::unique_ptr<CSkin> pSkin = MakeSkin(hData);
            pSkin->SetColor(test.m_SkinColour);
            pSkin->GetSkeleton()->GetRootJoint()->FindDescendant(Base::CHierarchicalName("Body"))->SetColor(
                test.m_JointColour);
            ASSERT_TRUE(pSkin->ApplySkinning());
            // In the spill case, blue 0xFF x 2 = 0x1FE keeps 0xFE and carries the 1 into green,
            // which gives 0xFF0001FE.
            EXPECT_EQ(MeshColour(*pSkin->GetMesh(), 0), test.m_uExpected) << "case " << iCase;
            ++iCase;
        }
    }

    TEST_F(CSkinTest, ScaleMultipliesTheRootScaleTermsAndWaitsForTheData)
    {
        SkinDataHandle hData = Triangle("scaled", {{"Body", 0.0f, 0.0f}}, "Body", {{1, 1}, {2, 1}, {1, 2}});
        // The data root is given x and y scale terms of 3 and 4 before the skin is made, and the
        // skin's root starts with the same terms.
        Maths::CMatrix& mDataRoot = hData->GetSkeleton()->GetRootJoint()->EditLocalMatrix();
        mDataRoot.m0 = 3.0f;
        mDataRoot.m5 = 4.0f;
        {
            std::unique_ptr<CSkin> pSkin = MakeSkin(hData);
            const Maths::CMatrix& mRoot = pSkin->GetSkeleton()->GetRootJoint()->GetLocalMatrix();
            // Scale multiplies the root's m0 and m5 as well as the stored scale, and leaves m10
            // alone; scaling by 2 and then 0.5 returns to 3, 4 and a scale of 1.
            pSkin->Scale(2.0f);
            EXPECT_FLOAT_EQ(pSkin->GetScale(), 2.0f);
            EXPECT_FLOAT_EQ(mRoot.m0, 6.0f);
            EXPECT_FLOAT_EQ(mRoot.m5, 8.0f);
            EXPECT_FLOAT_EQ(mRoot.m10, 1.0f);
            pSkin->Scale(0.5f);
            EXPECT_FLOAT_EQ(pSkin->GetScale(), 1.0f);
            EXPECT_FLOAT_EQ(mRoot.m0, 3.0f);
            EXPECT_FLOAT_EQ(mRoot.m5, 4.0f);
        }

        SkinDataHandle hLate = Triangle("late", {{"Body", 0.0f, 0.0f}}, "Body", {{1, 1}, {2, 1}, {1, 2}}, false);
        std::unique_ptr<CSkin> pSkin = MakeSkin(hLate);
        // Scaling before the data is ready finds no skeleton, but the scale is kept. Once the data
        // is ready, the identity root gets 2 in m0 and m5, and vertex 1 at (2, 1) is skinned to
        // (4, 2).
        pSkin->Scale(2.0f);
        EXPECT_EQ(pSkin->GetSkeleton(), nullptr);
        hLate->SetReady();
        ASSERT_NE(pSkin->GetSkeleton(), nullptr);
        const Maths::CMatrix& mRoot = pSkin->GetSkeleton()->GetRootJoint()->GetLocalMatrix();
        EXPECT_FLOAT_EQ(mRoot.m0, 2.0f);
        EXPECT_FLOAT_EQ(mRoot.m5, 2.0f);
        EXPECT_FLOAT_EQ(pSkin->GetScale(), 2.0f);
        ASSERT_TRUE(pSkin->ApplySkinning());
        EXPECT_FLOAT_EQ(MeshPoint(*pSkin->GetMesh(), 1).x, 4.0f);
        EXPECT_FLOAT_EQ(MeshPoint(*pSkin->GetMesh(), 1).y, 2.0f);
    }

    TEST_F(CSkinTest, ThePivotShiftsTheDrawnMeshAndTheBounds)
    {
        // The triangle rides on Body at (30, 40). Pivot at (10, 20) moves everything by its
        // negative, so the vertices keep their skinned positions and the draw matrix carries the
        // translation (-10, -20).
        SkinDataHandle hData =
            Triangle("pivoted", {{"Body", 30.0f, 40.0f}, {"Pivot", 10.0f, 20.0f}}, "Body", {{0, 0}, {10, 0}, {0, 10}});
        std::unique_ptr<CSkin> pSkin = MakeSkin(hData);
        const std::vector<CRecordedDraw> draws = DrawController(*pSkin);
        ASSERT_EQ(draws.size(), 1u);
        ExpectDrawnPoint(draws[0], 0, 30.0f, 40.0f);
        ExpectDrawnPoint(draws[0], 1, 40.0f, 40.0f);
        ExpectDrawnPoint(draws[0], 2, 30.0f, 50.0f);
        EXPECT_FLOAT_EQ(draws[0].m_mMatrix.m12, -10.0f);
        EXPECT_FLOAT_EQ(draws[0].m_mMatrix.m13, -20.0f);
        // The elements' zero rectangle takes part: (0, 0) to (40, 50), minus
        // the pivot.
        ExpectRect(pSkin->GetBounds(), -10.0f, -20.0f, 30.0f, 30.0f);

        // Under a translation the shift comes after it.
        CRenderTarget* pTarget = m_pTarget;
        // With the target translated by 100 in x, the draw's x translation becomes 100 - 10 = 90,
        // while y stays at -20.
        Maths::CMatrix mMove = Maths::CMatrix::Identity();
        mMove.m12 = 100.0f;
        pTarget->SetTransform(mMove);
        pSkin->Render(pTarget);
        const std::vector<CRecordedDraw> moved = Draw();
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_FLOAT_EQ(moved[0].m_mMatrix.m12, 90.0f);
        EXPECT_FLOAT_EQ(moved[0].m_mMatrix.m13, -20.0f);
    }

    TEST_F(CSkinTest, WithoutElementsTheBoundsHoldTheOrigin)
    {
        SkinDataHandle hData = Triangle("far", {{"Body", 50.0f, 70.0f}}, "Body", {{0, 0}, {10, 0}, {0, 10}});
        std::unique_ptr<CSkin> pSkin = MakeSkin(hData);
        // Until skinned, the mesh holds the data's own positions.
        ExpectRect(pSkin->GetBounds(), 0.0f, 0.0f, 10.0f, 10.0f);
        // After skinning, the vertices span (50, 70) to (60, 80), and the bounds stretch from the
        // origin to that far corner.
        ASSERT_TRUE(pSkin->ApplySkinning());
        ExpectRect(pSkin->GetBounds(), 0.0f, 0.0f, 60.0f, 80.0f);

        // Without vertices only the elements count.
        SkinDataHandle hEmpty = SkinData("empty", {{"Pivot", 5.0f, 5.0f}});
        hEmpty->SetReady();
        std::unique_ptr<CSkin> pEmpty = MakeSkin(hEmpty);
        EXPECT_TRUE(pEmpty->ApplySkinning());
        // With no vertices, the bounds shrink to the single point at the origin minus the pivot
        // (5, 5), and nothing is drawn.
        ExpectRect(pEmpty->GetBounds(), -5.0f, -5.0f, -5.0f, -5.0f);
        EXPECT_TRUE(DrawController(*pEmpty).empty());
    }

    TEST_F(CSkinTest, NothingIsDrawnBeforeTheDataOrTheAnimationIsReady)
    {
        SkinDataHandle hData = Triangle("waiting", {{"Body", 0.0f, 0.0f}}, "Body", {{0, 0}, {10, 0}, {0, 10}}, false);
        std::unique_ptr<CSkin> pSkin = MakeSkin(hData);
        // While the data is not ready, ApplySkinning fails, no mesh exists, the bounds are the
        // zero rectangle and nothing is drawn. Drawing starts with the first render after
        // SetReady.
        EXPECT_FALSE(pSkin->ApplySkinning());
        EXPECT_EQ(pSkin->GetMesh(), nullptr);
        ExpectRect(pSkin->GetBounds(), 0.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_TRUE(DrawController(*pSkin).empty());
        hData->SetReady();
        EXPECT_EQ(DrawController(*pSkin).size(), 1u);

        SkinDataHandle hHat = Triangle("hat", {{"Brim", 0.0f, 0.0f}}, "Brim", {{0, 0}, {4, 0}, {0, 4}});
        // The hat's triangle, imported under the skin's Body joint, adds a second draw.
        pSkin->ImportElement(DataHandle(hHat), "Body", "hat");
        EXPECT_EQ(DrawController(*pSkin).size(), 2u);

        CTypedResourceHandle<CAnimation> hLoading = Animation("loading", 1.0f, {}, false);
        // An animation that is not ready holds back every draw, including the imported element's,
        // until it becomes ready.
        pSkin->SetAnimation(hLoading, true);
        EXPECT_FALSE(pSkin->ApplySkinning());
        EXPECT_TRUE(DrawController(*pSkin).empty());
        hLoading->SetReady();
        EXPECT_EQ(DrawController(*pSkin).size(), 2u);
    }

    TEST_F(CSkinTest, VerticesOfMissingJointsFollowTheRootAndTheLayoutIsRespected)
    {
        SkinDataHandle hData = SkinData("stray", {{"Body", 7.0f, 0.0f}});
        CJoint ghost(Base::CHierarchicalName("Ghost"));
        std::vector<CSkinVertex> vertices = {Vertex(*hData, 1.0f, 0.0f, 0, "Body"), Vertex(*hData, 2.0f, 0.0f, 0, ""),
                                             Vertex(*hData, 3.0f, 0.0f, 0, "")};
        vertices[1].m_pJoint = hData->GetSkeleton()->GetRootJoint();
        vertices[2].m_pJoint = &ghost;
        // Neither colours nor UVs: positions only.
        hData->SetVertices(vertices, false, false, false);
        hData->SetIndices({0, 1, 2});
        hData->SetReady();
        std::unique_ptr<CSkin> pSkin = MakeSkin(hData);
        // Body sits at (7, 0) and the skin is moved by 100 in x. Vertex 0 on Body lands at 1 + 7 +
        // 100 = 108, vertex 1 on the data's root lands at 2 + 100 = 102, and vertex 2, whose joint
        // is outside the skeleton, also follows the root to 3 + 100 = 103.
        pSkin->SetPosition(Maths::C3DVector(100.0f, 0.0f, 0.0f));
        ASSERT_TRUE(pSkin->ApplySkinning());
        // Without colours or UVs, each vertex holds only three floats, or 12 bytes.
        EXPECT_EQ(pSkin->GetMesh()->GetStride(), 12u);
        EXPECT_FLOAT_EQ(MeshPoint(*pSkin->GetMesh(), 0).x, 108.0f);
        EXPECT_FLOAT_EQ(MeshPoint(*pSkin->GetMesh(), 1).x, 102.0f);
        EXPECT_FLOAT_EQ(MeshPoint(*pSkin->GetMesh(), 2).x, 103.0f);
    }

    // The skin's own tree is searched by the name of each data vertex's
    // joint: a vertex bound to a later joint of a repeated name follows the
    // first one of the depth-first walk, and a joint named after the root
    // is found below it.
    TEST_F(CSkinTest, VerticesFollowTheFirstJointOfTheirJointsNameInTheWalk)
    {
        // The root has A at (1, 0) and X at (100, 0), and A gets a second X at (10, 0) and a joint
        // named ROOT at (1000, 0). A depth-first walk reaches A's children before the root's X, so
        // vertices 0 and 1 both land at 1 + 10 = 11, and vertex 2 lands at 1 + 1000 = 1001.
        SkinDataHandle hData = SkinData("repeated", {{"A", 1.0f, 0.0f}, {"X", 100.0f, 0.0f}});
        CJoint* pDataA = hData->GetSkeleton()->GetRootJoint()->GetFirstChild();
        CJoint* pDataRootX = pDataA->GetNextSibling();
        CJoint* pDataDeepX = pDataA->CreateChild();
        pDataDeepX->SetName(Base::CHierarchicalName("X"));
        pDataDeepX->SetPosition(Maths::C3DVector(10.0f, 0.0f, 0.0f));
        CJoint* pDataRoot = pDataA->CreateChild();
        pDataRoot->SetName(Base::CHierarchicalName("ROOT"));
        pDataRoot->SetPosition(Maths::C3DVector(1000.0f, 0.0f, 0.0f));
        std::vector<CSkinVertex> vertices(3, Vertex(*hData, 0.0f, 0.0f, 0, ""));
        vertices[0].m_pJoint = pDataRootX;
        vertices[1].m_pJoint = pDataDeepX;
        vertices[2].m_pJoint = pDataRoot;
        hData->SetVertices(vertices, false, false, false);
        hData->SetIndices({0, 1, 2});
        hData->SetReady();

        std::unique_ptr<CSkin> pSkin = MakeSkin(hData);
        ASSERT_TRUE(pSkin->ApplySkinning());
        EXPECT_FLOAT_EQ(MeshPoint(*pSkin->GetMesh(), 0).x, 11.0f);
        EXPECT_FLOAT_EQ(MeshPoint(*pSkin->GetMesh(), 1).x, 11.0f);
        EXPECT_FLOAT_EQ(MeshPoint(*pSkin->GetMesh(), 2).x, 1001.0f);
        const CJoint* pRoot = pSkin->GetSkeleton()->GetRootJoint();
        // FindDescendant follows the same walk, so each vertex's x equals the world x translation
        // of the joint found under its joint's name.
        for (std::uint32_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(MeshPoint(*pSkin->GetMesh(), i).x,
                            pRoot->FindDescendant(vertices[i].m_pJoint->GetName())->GetWorldMatrix().m12)
                << i;
    }

    TEST_F(CSkinTest, DynamicPartsFollowTheirCornersAndNeedAMaterial)
    {
        std::vector<CTestJoint> joints = {{"Body", 0.0f, 0.0f}, {"Pivot", 10.0f, 20.0f}};
        // Parts 0 and 1 get four corners each and part 2 only three. Corner c of part p sits at
        // (100p + 16(c % 2), 8(c / 2)), so part 1 spans (100, 0) to (116, 8).
        for (int iPart = 0; iPart < 3; ++iPart)
            for (int iCorner = 0; iCorner < (iPart == 2 ? 3 : 4); ++iCorner)
                joints.push_back({"Body/DUMMY_DYNAMIC_" + std::to_string(iPart) + "_" + std::to_string(iCorner),
                                  static_cast<float>(100 * iPart + (iCorner % 2) * 16),
                                  static_cast<float>((iCorner / 2) * 8)});
        // The data starts unready, so no parts exist yet. After SetReady, only the two parts with
        // four corners are counted.
        SkinDataHandle hData = Triangle("dynamic", joints, "Body", {{0, 0}, {10, 0}, {0, 10}}, false, true);
        std::unique_ptr<CSkin> pSkin = MakeSkin(hData);
        CDynamicSkin* pDynamic = Base::DynamicCast<CDynamicSkin>(pSkin.get());
        ASSERT_NE(pDynamic, nullptr);
        EXPECT_EQ(pDynamic->GetPartCount(), 0u);
        hData->SetReady();
        EXPECT_EQ(pDynamic->GetPartCount(), 2u);

        // Part 0 has no material: only the mesh and part 1.
        const CTypedResourceHandle<CMaterial> hPicture = Material("picture");
        pDynamic->SetPartMaterial(hPicture, 1);
        EXPECT_FALSE(pDynamic->GetPartMaterial(0).IsValidHandle());
        EXPECT_TRUE(pDynamic->GetPartMaterial(1) == hPicture);
        const std::vector<CRecordedDraw> draws = DrawController(*pSkin);
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[1].m_strMaterial, "picture");
        // Part 1's vertices are its corner joints' positions in order from corner 0 to corner 3.
        ExpectDrawnPoint(draws[1], 0, 100.0f, 0.0f);
        ExpectDrawnPoint(draws[1], 1, 116.0f, 0.0f);
        ExpectDrawnPoint(draws[1], 2, 100.0f, 8.0f);
        ExpectDrawnPoint(draws[1], 3, 116.0f, 8.0f);
        // Inside the skin's shifted transformation, not shifted again.
        EXPECT_FLOAT_EQ(draws[1].m_mMatrix.m12, -10.0f);
        EXPECT_FLOAT_EQ(draws[1].m_mMatrix.m13, -20.0f);

        ::Test::CLogFile log;
        // An index past the last part only logs: no material is set and the count stays at two.
        pDynamic->SetPartMaterial(hPicture, 2);
        EXPECT_TRUE(log.Contains("No dynamic part 2 in the skin"));
        EXPECT_FALSE(pDynamic->GetPartMaterial(2).IsValidHandle());
        EXPECT_EQ(pDynamic->GetPartCount(), 2u);
    }

    TEST_F(CSkinTest, CreateSkinOnOtherDataMakesABareControllerThatDrawsItsElements)
    {
        // This is plain composite-controller data with one joint, Hand at (3, 0), and no mesh.
        DataHandle hBare = Manager().GetOrCreateResource<CCompositeControllerData>("bare");
        AddJoints(*hBare->GetSkeleton(), {{"Hand", 3.0f, 0.0f}});
        hBare->SetReady();
        // CreateSkin still returns a controller for it, but not a CSkin, and that controller draws
        // nothing of its own.
        std::unique_ptr<CCompositeController> pBare(CreateSkin(hBare));
        EXPECT_EQ(Base::DynamicCast<CSkin>(pBare.get()), nullptr);
        EXPECT_TRUE(DrawController(*pBare).empty());

        SkinDataHandle hCup = Triangle("cup", {{"Cup", 0.0f, 0.0f}}, "Cup", {{0, 0}, {4, 0}, {0, 4}});
        // The cup's vertex 1 at (4, 0) follows Hand, so it is drawn at 3 + 4 = 7.
        pBare->ImportElement(DataHandle(hCup), "Hand", "");
        const std::vector<CRecordedDraw> draws = DrawController(*pBare);
        ASSERT_EQ(draws.size(), 1u);
        ExpectDrawnPoint(draws[0], 1, 7.0f, 0.0f);

        // Even an empty handle yields a controller that can be rendered and that draws nothing.
        std::unique_ptr<CCompositeController> pNothing(CreateSkin(DataHandle()));
        EXPECT_EQ(Base::DynamicCast<CSkin>(pNothing.get()), nullptr);
        EXPECT_TRUE(DrawController(*pNothing).empty());
    }

    TEST_F(CSkinTest, RenderToTexturePutsTheBoundsCornerAtTheTextureOrigin)
    {
        // Once skinned, the triangle spans (30, 40) to (40, 49.5). Together with the origin that
        // gives (0, 0) to (40, 49.5), which the pivot moves to (-10, -20) to (30, 29.5).
        SkinDataHandle hData =
            Triangle("picture", {{"Body", 30.0f, 40.0f}, {"Pivot", 10.0f, 20.0f}}, "Body",
                     {{0, 0}, {10, 0}, {0, 9.5f}});
        std::unique_ptr<CSkin> pSkin = MakeSkin(hData);
        CRenderTarget* pTarget = m_pTarget;
        // RenderToTexture makes one render texture sized to the bounds and returns that texture's
        // material.
        const CTypedResourceHandle<CMaterial> hMaterial = pSkin->RenderToTexture(pTarget);
        ASSERT_TRUE(hMaterial.IsValidHandle());
        ASSERT_EQ(Renderer().GetRenderTextures().size(), 1u);
        CRenderTexture* pTexture = Renderer().GetRenderTextures()[0];
        EXPECT_TRUE(pTexture->GetMaterial() == hMaterial);
        // Bounds (-10, -20) to (30, 29.5): 40 x 50 pixels after rounding up.
        EXPECT_EQ(pTexture->GetSize().width, 40u);
        EXPECT_EQ(pTexture->GetSize().height, 50u);
        ASSERT_EQ(pTexture->GetRenderList().size(), 1u);
        // The pivot shift and the corner's move cancel: the mesh keeps its
        // joint positions, its corner (0, 0) at the texture's origin.
        const Maths::CMatrix mExpected = pTexture->GetViewMatrix() * pTexture->GetProjectionMatrix();
        const Maths::CMatrix& mItem = pTexture->GetRenderList()[0].m_mMatrix;
        EXPECT_FLOAT_EQ(mItem.m12, mExpected.m12);
        EXPECT_FLOAT_EQ(mItem.m13, mExpected.m13);
        EXPECT_EQ(pTexture->GetTransformDepth(), 1u);

        SkinDataHandle hWaiting = Triangle("unready", {{"Body", 0.0f, 0.0f}}, "Body", {{0, 0}, {1, 0}, {0, 1}}, false);
        std::unique_ptr<CSkin> pWaiting = MakeSkin(hWaiting);
        // Unready data gives an invalid handle and creates no second render texture.
        EXPECT_FALSE(pWaiting->RenderToTexture(pTarget).IsValidHandle());
        EXPECT_EQ(Renderer().GetRenderTextures().size(), 1u);
    }
}
