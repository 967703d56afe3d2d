/*
 * Checks what a viewport render target sends to a recording back-end: the vertices, UVs, colours
 * and indices of quads, partial quads, quadrilaterals and lines, the state calls made while a
 * render list is drawn, and the matrix each item keeps from when it was queued. The fixture makes
 * one 1024 x 768 viewport. Each test queues items on it and then calls Draw, which empties the
 * recorder and renders every target, so only that frame's output is compared. Textured vertices
 * are read with a 24-byte stride (position floats at byte 0, packed colour at 12, UV at 16) and
 * untextured ones with a 16-byte stride. Further tests cover pools that overflow, fail or are
 * released, and meshes that are refused.
 */
#include "engine/render/RenderTarget.h"

#include "engine/render/GeomertryBufferManager.h"
#include "engine/render/MeshGeometry.h"
#include "engine/render/Viewport.h"

#include "engine/render/RecordingBackEnd.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using Engine::CTypedResourceHandle;
    using MaterialHandle = CTypedResourceHandle<Engine::CMaterial>;
    using FRect = Maths::CRect<float>;
    using FVector = Maths::C2DVector<float>;

    // Opaque white, which packs to 0xFFFFFFFF in every vertex checked below.
    const Base::CColor s_White(1.0f, 1.0f, 1.0f, 1.0f);

    // Expects the 2D point of vertex _uVertex, and its UV when the layout has one.
    void ExpectVertex(const ::Test::CRecordedDraw& _draw, std::uint32_t _uVertex, float _fX, float _fY)
    {
        // The position is three floats at byte 0, and the depth must stay zero because every shape
        // queued here is flat.
        const float* pPosition = _draw.FloatsAt(_uVertex, 0);
        EXPECT_FLOAT_EQ(pPosition[0], _fX) << "vertex " << _uVertex;
        EXPECT_FLOAT_EQ(pPosition[1], _fY) << "vertex " << _uVertex;
        EXPECT_EQ(pPosition[2], 0.0f) << "vertex " << _uVertex;
    }
    void ExpectUV(const ::Test::CRecordedDraw& _draw, std::uint32_t _uVertex, float _fU, float _fV)
    {
        // UVs start at byte 16, after 12 bytes of position and 4 of packed colour, so only the
        // 24-byte textured layout can be read this way.
        const float* pUV = _draw.FloatsAt(_uVertex, 16);
        EXPECT_FLOAT_EQ(pUV[0], _fU) << "vertex " << _uVertex;
        EXPECT_FLOAT_EQ(pUV[1], _fV) << "vertex " << _uVertex;
    }

    // A viewport "Target" over the whole window of the recording back-end.
    class CRenderTargetTest : public ::Test::CRenderFixture
    {
    protected:
        CRenderTargetTest()
        {
            // The rect is left, top, right, bottom, so it covers 1024 x 768 from the origin, and
            // the name appears in the recorded SetViewport calls.
            m_pTarget = Renderer().CreateViewport(Maths::CRect<std::uint32_t>(0, 0, 1024, 768));
            m_pTarget->SetName("Target");
        }

        // Draws the frame and returns what reached the back-end.
        const std::vector<::Test::CRecordedDraw>& Draw()
        {
            // Forget runs first so that the recorded calls and draws hold this frame alone, not
            // what set-up sent before it.
            Renderer().Forget();
            Renderer().RenderTargets();
            return Renderer().m_Draws;
        }

        Engine::CViewport* m_pTarget = nullptr;
    };

    // Both quads share one UV rect on a 256 x 128 texture, and only the NoFilter one keeps it
    // exactly.
    TEST_F(CRenderTargetTest, AQuadWithNoFilterKeepsItsUVsAndOthersShiftByHalfATexel)
    {
        const FRect uv(0.25f, 0.5f, 0.75f, 1.0f);
        const MaterialHandle hSharp = MakeMaterial("Sharp", 256, 128, uv, Engine::MaterialFlag::NoFilter);
        const MaterialHandle hSmooth = MakeMaterial("Smooth", 256, 128, uv);
        m_pTarget->DrawQuad(FRect(10.0f, 20.0f, 30.0f, 60.0f), hSharp, s_White);
        m_pTarget->DrawQuad(FRect(10.0f, 20.0f, 30.0f, 60.0f), hSmooth, s_White);

        const std::vector<::Test::CRecordedDraw>& draws = Draw();
        ASSERT_EQ(draws.size(), 2u);
        for (const ::Test::CRecordedDraw& draw : draws)
        {
            // A quad is a four-vertex strip ordered top-left, top-right, bottom-left,
            // bottom-right, as the positions below show.
            EXPECT_EQ(draw.m_uRenderMode, Engine::RenderMode::TriangleStrip);
            EXPECT_EQ(draw.m_uStride, 24u);
            EXPECT_EQ(draw.m_Indices, (std::vector<std::uint16_t>{0, 1, 2, 3}));
            ExpectVertex(draw, 0, 10.0f, 20.0f);
            ExpectVertex(draw, 1, 30.0f, 20.0f);
            ExpectVertex(draw, 2, 10.0f, 60.0f);
            ExpectVertex(draw, 3, 30.0f, 60.0f);
            for (std::uint32_t i = 0; i < 4; ++i)
                EXPECT_EQ(draw.ColourAt(i, 12), 0xFFFFFFFFu);
        }
        ExpectUV(draws[0], 0, 0.25f, 0.5f);
        ExpectUV(draws[0], 1, 0.75f, 0.5f);
        ExpectUV(draws[0], 2, 0.25f, 1.0f);
        ExpectUV(draws[0], 3, 0.75f, 1.0f);
        // Half a texel is 0.5 / 256 = 0.001953125 across and 0.5 / 128 = 0.00390625 down, so
        // vertex 0 of the smooth quad sits at (0.251953125, 0.50390625).
        const float fU = 0.5f / 256.0f;
        const float fV = 0.5f / 128.0f;
        ExpectUV(draws[1], 0, 0.25f + fU, 0.5f + fV);
        ExpectUV(draws[1], 1, 0.75f + fU, 0.5f + fV);
        ExpectUV(draws[1], 2, 0.25f + fU, 1.0f + fV);
        ExpectUV(draws[1], 3, 0.75f + fU, 1.0f + fV);
        // The material's flags travel with the item to the back-end.
        EXPECT_EQ(draws[0].m_uMaterialFlags, Engine::MaterialFlag::NoFilter);
    }

    TEST_F(CRenderTargetTest, AQuadWithoutMaterialIsDrawnUntexturedInItsPackedColour)
    {
        // An empty handle means no texture, so the vertices are 16 bytes and the material is
        // recorded as null.
        m_pTarget->DrawQuad(FRect(0.0f, 0.0f, 8.0f, 8.0f), MaterialHandle(), Base::CColor(1.0f, 0.999f, 0.0f, 0.5f));
        const std::vector<::Test::CRecordedDraw>& draws = Draw();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].m_uStride, 16u);
        EXPECT_EQ(draws[0].m_strMaterial, "null");
        // Alpha 127 (0.5 x 255 truncated), red 255, green 254 (0.999), blue 0.
        for (std::uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(draws[0].ColourAt(i, 12), 0x7FFFFE00u);
        // A plain quad's positions get no half-pixel shift, unlike a partial quad's.
        ExpectVertex(draws[0], 3, 8.0f, 8.0f);
    }

    TEST_F(CRenderTargetTest, APartialQuadCutsTheUVsAndShiftsThePositionsByHalfAPixel)
    {
        // The UVs cover the top half of the 64 x 64 texture, and a part is mapped into them by its
        // share of the full rect.
        const MaterialHandle hMaterial = MakeMaterial("Picture", 64, 64, FRect(0.0f, 0.0f, 1.0f, 0.5f));
        const FRect full(0.0f, 0.0f, 100.0f, 100.0f);
        // Part 50..100 by 0..50 of a 100 x 100 rect is the right half of the top half, so u runs
        // from 0.5 to 1 and v from 0 to 0.5 x 0.5 = 0.25, while the positions move up and left by
        // half a pixel.
        m_pTarget->DrawPartialQuad(full, FRect(50.0f, 0.0f, 100.0f, 50.0f), hMaterial, s_White);
        const std::vector<::Test::CRecordedDraw>& draws = Draw();
        ASSERT_EQ(draws.size(), 1u);
        ExpectVertex(draws[0], 0, 49.5f, -0.5f);
        ExpectVertex(draws[0], 3, 99.5f, 49.5f);
        ExpectUV(draws[0], 0, 0.5f, 0.0f);
        ExpectUV(draws[0], 1, 1.0f, 0.0f);
        ExpectUV(draws[0], 2, 0.5f, 0.25f);
        ExpectUV(draws[0], 3, 1.0f, 0.25f);

        // Touching edges still draw; a part wholly outside draws nothing.
        const struct
        {
            // Each part is compared with full, which spans 0 to 100 on both axes: edges at exactly
            // 0 or 100 count as touching, while 100.5, -0.5, -0.01 and 100.01 lie outside.
            FRect part;
            bool bDrawn;
        } cases[] = {
            {FRect(100.0f, 0.0f, 150.0f, 50.0f), true},    {FRect(-50.0f, 100.0f, 0.0f, 150.0f), true},
            {FRect(100.5f, 0.0f, 150.0f, 50.0f), false},   {FRect(0.0f, -50.0f, 50.0f, -0.5f), false},
            {FRect(-20.0f, 20.0f, -0.01f, 40.0f), false},  {FRect(20.0f, 100.01f, 40.0f, 140.0f), false},
        };
        // The list is cleared before each case so that its size counts only that case's item.
        for (const auto& test : cases)
        {
            m_pTarget->ClearRenderList();
            m_pTarget->DrawPartialQuad(full, test.part, hMaterial, s_White);
            EXPECT_EQ(m_pTarget->GetRenderList().size(), test.bDrawn ? 1u : 0u) << test.part.left << " " << test.part.top;
        }
    }

    TEST_F(CRenderTargetTest, QuadrilateralsAndLinesHaveTheirOwnShapes)
    {
        // A 32 x 32 texture with UVs over its top-left quarter.
        const MaterialHandle hMaterial = MakeMaterial("Skin", 32, 32, FRect(0.0f, 0.0f, 0.5f, 0.5f));
        // The four free corners become two triangles, 0-1-2 and 1-3-2, so corner 3 is the one
        // opposite corner 0.
        m_pTarget->DrawQuadrilateral(FVector(0.0f, 0.0f), FVector(10.0f, 1.0f), FVector(1.0f, 10.0f),
                                     FVector(12.0f, 12.0f), hMaterial, s_White);
        // Lines take no material and are drawn untextured.
        m_pTarget->DrawLine(FVector(1.0f, 2.0f), FVector(3.0f, 4.0f), Base::CColor(0.0f, 0.0f, 1.0f, 1.0f));

        const std::vector<::Test::CRecordedDraw>& draws = Draw();
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].m_uRenderMode, Engine::RenderMode::TriangleList);
        EXPECT_EQ(draws[0].m_Indices, (std::vector<std::uint16_t>{0, 1, 2, 1, 3, 2}));
        ExpectVertex(draws[0], 1, 10.0f, 1.0f);
        ExpectVertex(draws[0], 3, 12.0f, 12.0f);
        // No half-texel shift here.
        ExpectUV(draws[0], 0, 0.0f, 0.0f);
        ExpectUV(draws[0], 3, 0.5f, 0.5f);

        EXPECT_EQ(draws[1].m_uRenderMode, Engine::RenderMode::LineList);
        EXPECT_EQ(draws[1].m_Indices, (std::vector<std::uint16_t>{0, 1}));
        EXPECT_EQ(draws[1].m_uStride, 16u);
        EXPECT_EQ(draws[1].m_strMaterial, "null");
        ExpectVertex(draws[1], 1, 3.0f, 4.0f);
        // Blue at full alpha packs as alpha, red, green, blue: FF, 00, 00, FF.
        EXPECT_EQ(draws[1].ColourAt(0, 12), 0xFF0000FFu);
    }

    TEST_F(CRenderTargetTest, ShapesThatNeedAMaterialRefuseNone)
    {
        ::Test::CLogFile log;
        // Partial quads and quadrilaterals need a texture to map onto, so an empty handle is
        // logged and nothing is queued, unlike with DrawQuad.
        m_pTarget->DrawPartialQuad(FRect(0, 0, 10, 10), FRect(0, 0, 5, 5), MaterialHandle(), s_White);
        m_pTarget->DrawQuadrilateral(FVector(), FVector(), FVector(), FVector(), MaterialHandle(), s_White);
        EXPECT_TRUE(m_pTarget->GetRenderList().empty());
        EXPECT_TRUE(log.Contains("DrawPartialQuad needs a material"));
        EXPECT_TRUE(log.Contains("DrawQuadrilateral needs a material"));
    }

    TEST_F(CRenderTargetTest, StateChangesOnlyWhereAnItemDiffersFromThePreviousOne)
    {
        // Six quads are queued: Tiles, Tiles, none, none, Tiles, then Tiles with the additive
        // flag.
        const MaterialHandle hMaterial = MakeMaterial("Tiles", 16, 16, FRect(0.0f, 0.0f, 1.0f, 1.0f));
        const FRect rect(0.0f, 0.0f, 4.0f, 4.0f);
        m_pTarget->DrawQuad(rect, hMaterial, s_White);
        m_pTarget->DrawQuad(rect, hMaterial, s_White);
        m_pTarget->DrawQuad(rect, MaterialHandle(), s_White);
        m_pTarget->DrawQuad(rect, MaterialHandle(), s_White);
        m_pTarget->DrawQuad(rect, hMaterial, s_White);
        // The flags are copied when the item is queued.
        hMaterial->SetFlags(Engine::MaterialFlag::Additive);
        m_pTarget->DrawQuad(rect, hMaterial, s_White);
        // The flags are reset before Draw, so the flag seen in the last ApplyMaterial can only
        // come from the copy taken when the item was queued.
        hMaterial->SetFlags(0);

        Draw();
        // Stream offsets grow by each quad's bytes, 4 x 24 = 96 textured and 4 x 16 = 64
        // untextured, giving 0, 96, 192, 256, 320 and 416, and the index start grows by four per
        // quad. The declaration is set again only when the stride changes and the indices are set
        // once. Tiles is applied again only after the untextured items or when its flags differ,
        // and each untextured item gets its own null ApplyMaterial.
        const std::vector<std::string> expected = {
            "SetViewport Target clear 4278190080",
            "BeginScene",
            "SetVertexDeclaration 24",
            "SetStreamSource 0 24",
            "SetIndices",
            "ApplyMaterial Tiles 0",
            "DrawIndexed 2 0 4",
            "SetStreamSource 96 24",
            "DrawIndexed 2 4 4",
            "SetVertexDeclaration 16",
            "SetStreamSource 192 16",
            "ApplyMaterial null 0",
            "DrawIndexed 2 8 4",
            "SetStreamSource 256 16",
            "ApplyMaterial null 0",
            "DrawIndexed 2 12 4",
            "SetVertexDeclaration 24",
            "SetStreamSource 320 24",
            "ApplyMaterial Tiles 0",
            "DrawIndexed 2 16 4",
            "SetStreamSource 416 24",
            "ApplyMaterial Tiles 1",
            "DrawIndexed 2 20 4",
            "EndScene",
        };
        EXPECT_EQ(Renderer().m_Calls, expected);
    }

    TEST_F(CRenderTargetTest, ItemsKeepTheMatrixTheyWereSubmittedWith)
    {
        Maths::CMatrix mView;
        mView.SetTranslation(Maths::C2DVector<float>(5.0f, 6.0f));
        m_pTarget->SetViewMatrix(mView);
        const Maths::CMatrix mBefore = m_pTarget->GetCombinedMatrix();

        Maths::CMatrix& mTop = m_pTarget->PushTransform();
        Maths::CMatrix mLocal = Maths::CMatrix::Identity();
        mLocal.Scale(2.0f);
        // The line is queued under a scale of 2 followed by the (5, 6) view offset, and the
        // PopTransform below must not change what it recorded.
        m_pTarget->SetTransform(mLocal * mTop);
        m_pTarget->DrawLine(FVector(0.0f, 0.0f), FVector(1.0f, 1.0f), s_White);
        m_pTarget->PopTransform();
        // Popping returns the combined matrix to what it was before the push.
        EXPECT_EQ(Maths::CMatrix::ToString(m_pTarget->GetCombinedMatrix()), Maths::CMatrix::ToString(mBefore));

        ::Test::CLogFile log;
        // One pop too many is logged and has no effect, because the base level stays and the depth
        // remains 1.
        m_pTarget->PopTransform();
        EXPECT_TRUE(log.Contains("PopTransform without a matching PushTransform"));
        EXPECT_EQ(m_pTarget->GetTransformDepth(), 1u);

        const std::vector<::Test::CRecordedDraw>& draws = Draw();
        ASSERT_EQ(draws.size(), 1u);
        Maths::C2DVector<float> vPoint;
        // Point (1, 1) scaled by 2 becomes (2, 2) and then moves by (5, 6) to (7, 8), even though
        // the stack was popped before drawing.
        draws[0].m_mMatrix.TransformPoint(&vPoint, Maths::C2DVector<float>(1.0f, 1.0f));
        EXPECT_EQ(vPoint, Maths::C2DVector<float>(7.0f, 8.0f));

        // ResetStacks drops the view matrix as well, since the combined matrix goes back to
        // identity.
        m_pTarget->ResetStacks();
        EXPECT_EQ(Maths::CMatrix::ToString(m_pTarget->GetCombinedMatrix()),
                  Maths::CMatrix::ToString(Maths::CMatrix::Identity()));
    }

    TEST_F(CRenderTargetTest, AListLargerThanOnePoolIsDrawnCompletely)
    {
        // 96 vertex bytes a quad: a vertex pool holds 2730 of them.
        const MaterialHandle hMaterial = MakeMaterial("Many", 16, 16, FRect(0.0f, 0.0f, 1.0f, 1.0f));
        // One pool holds 2730 quads, so 6000 quads need three vertex pools (2730 + 2730 + 540).
        const std::uint32_t uQuads = 6000;
        for (std::uint32_t i = 0; i < uQuads; ++i)
            m_pTarget->DrawQuad(FRect(static_cast<float>(i), 0.0f, static_cast<float>(i + 1), 1.0f), hMaterial,
                                s_White);
        EXPECT_EQ(m_pTarget->GetGeometryBufferManager()->GetVertexPoolCount(), 3u);
        EXPECT_EQ(m_pTarget->GetGeometryBufferManager()->GetIndexPoolCount(), 2u);

        const std::vector<::Test::CRecordedDraw>& draws = Draw();
        ASSERT_EQ(draws.size(), uQuads);
        for (std::uint32_t i = 0; i < uQuads; ++i)
        {
            // Each item reads back as its own quad, with local indices 0 to 3 wherever its pool
            // lies.
            ASSERT_EQ(draws[i].m_Vertices.size(), 96u) << i;
            EXPECT_EQ(draws[i].FloatsAt(0, 0)[0], static_cast<float>(i)) << i;
            EXPECT_EQ(draws[i].FloatsAt(3, 0)[0], static_cast<float>(i + 1)) << i;
            EXPECT_EQ(draws[i].m_Indices, (std::vector<std::uint16_t>{0, 1, 2, 3})) << i;
        }
        // Indices are bound once per index pool, and the single material is applied once for all
        // 6000 items.
        EXPECT_EQ(Renderer().CallsStartingWith("SetIndices").size(), 2u);
        EXPECT_EQ(Renderer().CallsStartingWith("ApplyMaterial").size(), 1u);
    }

    TEST_F(CRenderTargetTest, SubmissionsNoPoolTakesAreDroppedAndTheRestDraws)
    {
        // With no buffer left to make, the quad cannot get pool space, so it is dropped rather
        // than queued.
        Renderer().m_iBuffersLeft = 0;
        m_pTarget->DrawQuad(FRect(0.0f, 0.0f, 1.0f, 1.0f), MaterialHandle(), s_White);
        EXPECT_TRUE(m_pTarget->GetRenderList().empty());
        // Once buffers can be made again, the next quad is queued and drawn, and the dropped one
        // leaves no trace.
        Renderer().m_iBuffersLeft = -1;
        m_pTarget->DrawQuad(FRect(0.0f, 0.0f, 2.0f, 2.0f), MaterialHandle(), s_White);
        EXPECT_EQ(Draw().size(), 1u);
    }

    TEST_F(CRenderTargetTest, ClearingRewindsThePoolsAndReleasingDestroysThem)
    {
        m_pTarget->DrawLine(FVector(0.0f, 0.0f), FVector(1.0f, 1.0f), s_White);
        // Clearing keeps the buffers but rewinds them: the next line starts at vertex 0 and no new
        // buffers are made.
        m_pTarget->ClearRenderList();
        EXPECT_TRUE(m_pTarget->GetRenderList().empty());
        m_pTarget->DrawLine(FVector(0.0f, 0.0f), FVector(1.0f, 1.0f), s_White);
        EXPECT_EQ(m_pTarget->GetRenderList()[0].m_iVertexStart, 0);
        // The first line made two buffers, and none were added after the clear.
        EXPECT_EQ(Renderer().m_uBuffersMade, 2u);

        // Releasing destroys both buffers, and the item still in the render list refers to them,
        // so drawing skips it.
        m_pTarget->ReleaseGeometry();
        EXPECT_EQ(Renderer().m_uBuffersDestroyed, 2u);
        // What was queued before the release has nothing left to draw from.
        EXPECT_TRUE(Draw().empty());
        m_pTarget->ClearRenderList();
        m_pTarget->DrawLine(FVector(0.0f, 0.0f), FVector(1.0f, 1.0f), s_White);
        // A new line after the release makes a fresh pair of buffers.
        EXPECT_EQ(Renderer().m_uBuffersMade, 4u);
        EXPECT_EQ(Draw().size(), 1u);
    }

    TEST_F(CRenderTargetTest, MeshesWithoutDeclarationAreRefusedAndUnknownModesDrawNothing)
    {
        ::Test::CLogFile log;
        Engine::CMeshGeometry orphan;
        // A mesh that was never initialised has no vertex declaration from this renderer, so it is
        // logged and not queued.
        m_pTarget->SubmitGeometry(orphan, MaterialHandle());
        EXPECT_TRUE(m_pTarget->GetRenderList().empty());
        EXPECT_TRUE(log.Contains("Geometry submitted without a vertex declaration of the renderer"));

        Engine::CMeshGeometry points;
        // This mesh is initialised against the renderer, so it is queued, and drawing it then logs
        // an unknown render mode and draws nothing.
        points.Init(3, 3, true, false, false, 7, &Renderer());
        m_pTarget->SubmitGeometry(points, MaterialHandle());
        Draw();
        EXPECT_TRUE(log.Contains("Unkown render mode"));
    }
}
