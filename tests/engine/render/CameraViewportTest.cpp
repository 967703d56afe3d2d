/*
 * Checks how a CViewport resizes with its window and how a CCamera2D turns its position, zoom and
 * size mode into a view, all on a CNullRenderer. A viewport applies its size mode, then its
 * position mode, and tells subscribers only when its size really changes. The camera tests trace
 * the visible rectangle, the view size for each size mode, and the matrix that Apply writes into a
 * viewport's combined matrix.
 */
#include "engine/render/Camera2D.h"
#include "engine/render/Viewport.h"

#include "engine/render/NullRenderer.h"
#include "engine/render/RecordingBackEnd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace
{
    using URect = Maths::CRect<std::uint32_t>;
    using USize = Maths::C2DSize<std::uint32_t>;
    using UVector = Maths::C2DVector<std::uint32_t>;
    using FRect = Maths::CRect<float>;

    // Records every size change a viewport announces.
    class CResizeRecorder : public Engine::CViewport::ResizedSubscriber
    {
    public:
        // Keeps every (old, new) pair in the order the viewport announced them.
        void Invoke(const USize& _old, const USize& _new) override { m_Changes.emplace_back(_old, _new); }
        std::vector<std::pair<USize, USize>> m_Changes;
    };

    // Compares each edge within 1e-3, as the rectangles come from float arithmetic.
    void ExpectRect(const FRect& _rect, float _fLeft, float _fTop, float _fRight, float _fBottom)
    {
        EXPECT_NEAR(_rect.left, _fLeft, 1e-3f);
        EXPECT_NEAR(_rect.top, _fTop, 1e-3f);
        EXPECT_NEAR(_rect.right, _fRight, 1e-3f);
        EXPECT_NEAR(_rect.bottom, _fBottom, 1e-3f);
    }

    // Size mode 0 keeps the 1024 x 768 shape at the largest size that fits (1280 x 720 gives 960 x
    // 720, 800 x 800 gives 800 x 600), mode 1 fills the window and mode 2 keeps 1024 x 768.
    // Position mode 1 centres, e.g. (1280 - 960) / 2 = 160, mode 0 puts it at the origin and mode
    // 2 keeps the (5, 6) set by SetPosition.
    TEST(CViewportTest, AResizeAppliesTheSizeModeThenThePositionMode)
    {
        const struct
        {
            std::int32_t iSizeMode, iPositionMode;
            USize window;
            USize expectedSize;
            UVector expectedPosition;
        } cases[] = {
            {0, 1, USize(1280, 720), USize(960, 720), UVector(160, 0)},
            {0, 1, USize(800, 800), USize(800, 600), UVector(0, 100)},
            {0, 0, USize(1280, 720), USize(960, 720), UVector(0, 0)},
            {1, 1, USize(1280, 720), USize(1280, 720), UVector(0, 0)},
            {1, 2, USize(640, 480), USize(640, 480), UVector(5, 6)},
            {2, 1, USize(1280, 1000), USize(1024, 768), UVector(128, 116)},
            // Larger than the window on an axis: it stays at 0 there.
            {2, 1, USize(1280, 720), USize(1024, 768), UVector(128, 0)},
        };
        Engine::CNullRenderer renderer(USize(1024, 768), USize(1024, 768), false);
        for (const auto& test : cases)
        {
            SCOPED_TRACE(std::to_string(test.iSizeMode) + " " + std::to_string(test.iPositionMode) + " " +
                         std::to_string(test.window.width));
            // A new viewport each case, so every resize starts from 1024 x 768 at (5, 6) with no
            // earlier subscriber.
            Engine::CViewport* pViewport = renderer.CreateViewport(URect(0, 0, 1024, 768));
            pViewport->SetSizeMode(test.iSizeMode);
            pViewport->SetCentered(test.iPositionMode);
            pViewport->SetPosition(5, 6);
            CResizeRecorder recorder;
            pViewport->SubscribeResized(&recorder);
            pViewport->OnWindowResized(test.window);
            EXPECT_EQ(pViewport->GetSize(), test.expectedSize);
            EXPECT_EQ(pViewport->GetPosition(), test.expectedPosition);
            // Exactly one announcement from 1024 x 768 to the new size, or none when the size is
            // unchanged.
            const std::vector<std::pair<USize, USize>> expectedChanges =
                test.expectedSize == USize(1024, 768)
                    ? std::vector<std::pair<USize, USize>>()
                    : std::vector<std::pair<USize, USize>>{{USize(1024, 768), test.expectedSize}};
            EXPECT_EQ(recorder.m_Changes, expectedChanges);
            // Unsubscribed before the recorder leaves scope at the end of the iteration.
            pViewport->UnsubscribeResized(&recorder);
            renderer.DestroyViewport(pViewport);
        }
    }

    TEST(CViewportTest, ASizeThatStaysRaisesNothingButTheViewportStillMoves)
    {
        Engine::CNullRenderer renderer(USize(1024, 768), USize(1024, 768), false);
        Engine::CViewport* pViewport = renderer.CreateViewport(URect(0, 0, 1024, 768));
        pViewport->SetSizeMode(1);
        pViewport->SetPosition(40, 40);
        CResizeRecorder recorder;
        pViewport->SubscribeResized(&recorder);
        // The window equals the viewport's size, so no subscriber hears of a change, yet the
        // position set at (40, 40) is still redone to (0, 0).
        pViewport->OnWindowResized(USize(1024, 768));
        EXPECT_TRUE(recorder.m_Changes.empty());
        EXPECT_EQ(pViewport->GetPosition(), UVector(0, 0));
        pViewport->UnsubscribeResized(&recorder);
    }

    // Cameras on a 1024 x 768 viewport of a renderer whose window is
    // 1024 x 768 and whose back buffer is 800 x 600.
    class CCamera2DTest : public ::testing::Test
    {
    protected:
        Engine::CNullRenderer m_Renderer{USize(1024, 768), USize(800, 600), false};
        // Created in the initializer after m_Renderer, which is declared first and so is already
        // built.
        Engine::CViewport* m_pViewport = m_Renderer.CreateViewport(URect(0, 0, 1024, 768));
        Engine::CCamera2D m_Camera;
    };

    TEST_F(CCamera2DTest, ACameraSeesTheReferenceSizeAroundItsPosition)
    {
        m_Camera.SetPosition(Maths::C2DVector<float>(100.0f, 50.0f));
        m_Camera.Apply(m_pViewport);
        // A 1024 x 768 view centred on (100, 50): 100 - 512 = -412 to 612, and 50 - 384 = -334 to
        // 434.
        ExpectRect(m_Camera.GetVisibleRect(), -412.0f, -334.0f, 612.0f, 434.0f);

        // y grows downward: the world point at the top-left corner maps to (-1, 1).
        Maths::C3DVector vCorner;
        // This holds only because Apply wrote the camera's view into the viewport's combined
        // matrix.
        m_pViewport->GetCombinedMatrix().TransformPoint(&vCorner, Maths::C3DVector(-412.0f, -334.0f, 0.0f));
        EXPECT_NEAR(vCorner.x, -1.0f, 1e-6f);
        EXPECT_NEAR(vCorner.y, 1.0f, 1e-6f);

        m_Camera.SetPosition(Maths::C2DVector<float>(0.0f, 0.0f));
        // With origin mode 1 the view no longer centres on the position: at (0, 0) it spans 0 to
        // 1024 by 0 to 768.
        m_Camera.SetOriginMode(1);
        m_Camera.Apply(m_pViewport);
        ExpectRect(m_Camera.GetVisibleRect(), 0.0f, 0.0f, 1024.0f, 768.0f);
    }

    // A view asked at another size than the target's (what a resize
    // compares) is the view the target has at that size.
    TEST_F(CCamera2DTest, TheViewSizeFollowsTheSizeMode)
    {
        // Two extra targets whose shapes differ from 4:3, one wider and one taller.
        Engine::CViewport* pWide = m_Renderer.CreateViewport(URect(0, 0, 1280, 720));
        Engine::CViewport* pSquare = m_Renderer.CreateViewport(URect(0, 0, 800, 800));
        // Mode 0 is always the 1024 x 768 reference. Mode 1 stretches one axis of it to the
        // target's shape: 768 x 1280 / 720, about 1365.3 wide, for the wide target, 1024 high for
        // the square one. Mode 2 is the 800 x 600 back buffer scaled per axis by the asked size
        // over the target's own 800 x 800, so 400 x 1600 gives 400 x 1200. Mode 3 gives 0 x 0.
        const struct
        {
            std::int32_t iSizeMode;
            Engine::CViewport* pTarget;
            // The target's own size when empty.
            USize askedAt;
            Maths::C2DSize<float> expected;
        } cases[] = {
            {0, pWide, {}, {1024.0f, 768.0f}},
            {0, pWide, {800, 600}, {1024.0f, 768.0f}},
            {1, pWide, {}, {768.0f * 1280.0f / 720.0f, 768.0f}},
            {1, pSquare, {}, {1024.0f, 1024.0f}},
            {1, pWide, {800, 800}, {1024.0f, 1024.0f}},
            {2, pSquare, {}, {800.0f, 600.0f}},
            {2, pSquare, {800, 800}, {800.0f, 600.0f}},
            // The back buffer in proportion: the share of it the target covers.
            {2, pSquare, {400, 1600}, {400.0f, 1200.0f}},
            {3, pSquare, {}, {0.0f, 0.0f}},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(::testing::Message() << "size mode " << test.iSizeMode << " at " << test.askedAt.width << "x"
                                              << test.askedAt.height);
            m_Camera.SetSizeMode(test.iSizeMode);
            Maths::C2DSize<float> size;
            // An empty size picks the overload that uses the target's own size.
            if (test.askedAt == USize())
                m_Camera.GetViewSize(test.pTarget, size);
            else
                m_Camera.GetViewSize(test.pTarget, test.askedAt, size);
            EXPECT_NEAR(size.width, test.expected.width, 1e-3f);
            EXPECT_NEAR(size.height, test.expected.height, 1e-3f);
        }
    }

    TEST_F(CCamera2DTest, TheViewRectIsComputedWithoutTouchingTheTarget)
    {
        // The two moves add up to (-20, -20), which the matrix still holds after ResetZoom below.
        m_Camera.Translate(Maths::C2DVector<float>(-10.0f, 0.0f));
        m_Camera.Translate(Maths::C2DVector<float>(-10.0f, -20.0f));
        m_Camera.Zoom(2.0f);
        EXPECT_EQ(m_Camera.GetZoom(), 2.0f);
        const std::string strBefore = Maths::CMatrix::ToString(m_pViewport->GetCombinedMatrix());
        // Zoom 2 halves the seen size to 512 x 384; the rect is only computed, so the viewport's
        // matrix must stay as it was.
        ExpectRect(m_Camera.ComputeViewRect(m_pViewport), -246.0f, -182.0f, 266.0f, 202.0f);
        EXPECT_EQ(Maths::CMatrix::ToString(m_pViewport->GetCombinedMatrix()), strBefore);

        Maths::CMatrix mViewProjection;
        // GetViewProjection gives the same matrix that Apply then installs in the viewport.
        m_Camera.GetViewProjection(m_pViewport, mViewProjection);
        m_Camera.Apply(m_pViewport);
        EXPECT_EQ(Maths::CMatrix::ToString(m_pViewport->GetCombinedMatrix()),
                  Maths::CMatrix::ToString(mViewProjection));

        m_Camera.Zoom(2.0f);
        m_Camera.ResetZoom();
        EXPECT_EQ(m_Camera.GetZoom(), 1.0f);
        // ResetZoom brings m0 and m10 back to 1 without touching the translation of -20 in m12 and
        // m13.
        EXPECT_FLOAT_EQ(m_Camera.GetMatrix().m0, 1.0f);
        EXPECT_FLOAT_EQ(m_Camera.GetMatrix().m10, 1.0f);
        EXPECT_FLOAT_EQ(m_Camera.GetMatrix().m12, -20.0f);
        EXPECT_FLOAT_EQ(m_Camera.GetMatrix().m13, -20.0f);
    }
}
