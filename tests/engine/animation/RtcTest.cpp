/*
 * Tests CRtc cut-scenes, which play the scenes of a CRtcData resource in turn on a composite
 * controller over the shared "stage" data. The fixture builds the stage with one "Actor" joint and
 * a one-triangle prop skin that tests import as elements. RtcData makes half-second scenes, Make
 * creates the cut-scene and registers the scene-ended and ended subscribers, Steps advances the
 * player, and Take drains the log. The scene-ended event carries the index of the scene about to
 * start.
 */
#include "engine/animation/Rtc.h"

#include "engine/animation/AnimationTestSupport.h"
#include "engine/animation/CompositeController.h"
#include "engine/animation/SkinFixture.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    using namespace Engine;
    using RtcDataHandle = CTypedResourceHandle<CRtcData>;
    using DataHandle = CTypedResourceHandle<CCompositeControllerData>;
    using Log = std::vector<std::string>;

    // Scenes of half a second; a scene's end is noticed on the fourth
    // quarter-second step.
    constexpr float s_fStep = 0.25f;

    class CRtcTest : public ::Test::CSkinFixture
    {
    protected:
        // Both subscribers check that the sender is the cut-scene under test before logging, so an
        // event from a deleted or other cut-scene would fail the test.
        CRtcTest()
        {
            m_hStage = Manager().GetOrCreateResource<CCompositeControllerData>("stage");
            AddJoints(*m_hStage->GetSkeleton(), {{"Actor", 0.0f, 0.0f}});
            m_hStage->SetReady();
            m_hProp = SkinData("prop", {{"Prop", 0.0f, 0.0f}});
            m_hProp->SetVertices({Vertex(*m_hProp, 0, 0, 0xFFFFFFFFu, "Prop"),
                                  Vertex(*m_hProp, 4, 0, 0xFFFFFFFFu, "Prop"),
                                  Vertex(*m_hProp, 0, 4, 0xFFFFFFFFu, "Prop")},
                                 true, false, false);
            m_hProp->SetIndices({0, 1, 2});
            m_hProp->SetReady();
            m_SceneSubscriber.Set([this](CRtc* _pRtc, std::uint32_t _uNext) {
                EXPECT_EQ(_pRtc, m_pRtc);
                m_Log.push_back("scene " + std::to_string(_uNext));
            });
            m_EndedSubscriber.Set([this](CRtc* _pRtc) {
                EXPECT_EQ(_pRtc, m_pRtc);
                m_Log.push_back("ended");
            });
        }

        // Tests that delete the cut-scene themselves must either null m_pRtc or replace it through
        // Make, or this would delete it twice.
        ~CRtcTest() override { delete m_pRtc; }

        // Cut-scene data over the stage with one scene per flag pair
        // (loop, clean at end), each its own half-second animation.
        RtcDataHandle RtcData(const std::string& _strName, const std::vector<std::pair<bool, bool>>& _scenes,
                              bool _bAutoPlay = true, bool _bReady = true)
        {
            RtcDataHandle hData = Manager().GetOrCreateResource<CRtcData>(_strName);
            hData->SetCompositeController(m_hStage);
            hData->SetAutoPlay(_bAutoPlay);
            hData->SetRect(Maths::CRect<float>(0.0f, 0.0f, 64.0f, 48.0f));
            for (std::size_t i = 0; i < _scenes.size(); ++i)
            {
                CRtcScene scene;
                scene.m_hAnimation = Animation(_strName + "scene" + std::to_string(i), 0.5f);
                scene.m_bLoop = _scenes[i].first;
                scene.m_bCleanAtEnd = _scenes[i].second;
                hData->AddScene(scene);
            }
            if (_bReady)
                hData->SetReady();
            return hData;
        }

        // Make overwrites m_pRtc without deleting an earlier cut-scene, so a test making a second
        // one deletes the first itself.
        CRtc& Make(const RtcDataHandle& _hData)
        {
            m_pRtc = new CRtc(_hData);
            m_pRtc->RegisterToEventRtcSceneEnded(&m_SceneSubscriber);
            m_pRtc->RegisterToEventRtcEnded(&m_EndedSubscriber);
            return *m_pRtc;
        }

        void Steps(int _iCount)
        {
            for (int i = 0; i < _iCount; ++i)
                Step(s_fStep);
        }

        Log Take()
        {
            Log log;
            log.swap(m_Log);
            return log;
        }

        // The animation the controller's track plays, by name; "stopped"
        // when its track is stopped, "none" without track.
        std::string Playing(const CRtc& _rtc)
        {
            // The controller may have no track yet, as with a cut-scene that has not been played.
            const CAnimationTrack* pTrack = _rtc.GetCompositeController()->GetTrack();
            if (!pTrack)
                return "none";
            if (pTrack->IsStopped())
                return "stopped";
            return std::string(pTrack->GetAnimationHandle()->GetName());
        }

        DataHandle m_hStage;
        CTypedResourceHandle<CSkinData> m_hProp;
        CRtc* m_pRtc = nullptr;
        Log m_Log;
        ::Test::CFunctionSubscriber<void(CRtc*, std::uint32_t)> m_SceneSubscriber;
        ::Test::CFunctionSubscriber<void(CRtc*)> m_EndedSubscriber;
    };

    TEST_F(CRtcTest, ThreeScenesPlayInTurnAndTheEndGoesBackToTheFirst)
    {
        CRtc& rtc = Make(RtcData("three", {{false, false}, {false, false}, {false, false}}));
        EXPECT_TRUE(rtc.IsPlaying());
        EXPECT_EQ(Playing(rtc), "threescene0");
        // Four steps end the half-second scene 0; the event names scene 1 as the next.
        Steps(4);
        EXPECT_EQ(Take(), (Log{"scene 1"}));
        EXPECT_EQ(rtc.GetCurrentSceneIndex(), 1u);
        EXPECT_EQ(Playing(rtc), "threescene1");
        Steps(4);
        EXPECT_EQ(Take(), (Log{"scene 2"}));
        EXPECT_TRUE(rtc.IsLastScene());
        Steps(4);
        // Leaving the last scene reports 4294967295, the largest uint32 value, as the next index,
        // then "ended"; the index returns to 0 and the track stops.
        EXPECT_EQ(Take(), (Log{"scene 4294967295", "ended"}));
        EXPECT_EQ(rtc.GetCurrentSceneIndex(), 0u);
        EXPECT_FALSE(rtc.IsPlaying());
        EXPECT_EQ(Playing(rtc), "stopped");
        // A stopped cut-scene does not advance, however long it is stepped.
        Steps(8);
        EXPECT_TRUE(Take().empty());

        // Play starts again from the first scene.
        rtc.Play();
        EXPECT_EQ(Playing(rtc), "threescene0");
        // NextScene returns true while a scene follows: 0 to 1 and 1 to 2. From the last scene it
        // returns false and logs nothing, so only two scene events appear.
        EXPECT_FALSE(rtc.NextScene() && rtc.NextScene() && rtc.NextScene());
        EXPECT_EQ(Take(), (Log{"scene 1", "scene 2"}));
    }

    TEST_F(CRtcTest, WithoutAutoPlayNothingPlaysUntilPlayWhichMayComeBeforeTheData)
    {
        // Without auto play the controller exists but has no track; a single scene is also the
        // last one, so NextScene refuses.
        CRtc& idle = Make(RtcData("idle", {{false, false}}, false));
        ASSERT_NE(idle.GetCompositeController(), nullptr);
        EXPECT_EQ(Playing(idle), "none");
        EXPECT_TRUE(idle.IsLastScene());
        EXPECT_FALSE(idle.NextScene());
        // Deleting here and letting Make overwrite m_pRtc keeps the destructor from deleting this
        // cut-scene again.
        delete m_pRtc;

        // With the data not ready there is no controller yet. Play is kept until SetReady, which
        // starts scene 0 without a scene-ended event.
        RtcDataHandle hLate = RtcData("late", {{false, false}, {false, false}}, false, false);
        CRtc& late = Make(hLate);
        EXPECT_EQ(late.GetCompositeController(), nullptr);
        late.Play();
        EXPECT_FALSE(late.NextScene());
        hLate->SetReady();
        ASSERT_NE(late.GetCompositeController(), nullptr);
        EXPECT_EQ(Playing(late), "latescene0");
        EXPECT_TRUE(Take().empty());
    }

    TEST_F(CRtcTest, StopInTheMiddleGoesBackToTheFirstSceneWithoutStartingAnother)
    {
        CRtc& rtc = Make(RtcData("stopped", {{false, false}, {false, false}, {false, false}}));
        Steps(4);
        EXPECT_EQ(Take(), (Log{"scene 1"}));
        // Stopping in scene 1 resets the index to 0 and stops the track, but the controller keeps
        // scene 1's animation and no scene is started.
        rtc.Stop();
        EXPECT_FALSE(rtc.IsPlaying());
        EXPECT_EQ(rtc.GetCurrentSceneIndex(), 0u);
        EXPECT_EQ(Playing(rtc), "stopped");
        EXPECT_EQ(rtc.GetCompositeController()->GetAnimation()->GetName(), "stoppedscene1");
        Steps(8);
        EXPECT_TRUE(Take().empty());
        EXPECT_EQ(Playing(rtc), "stopped");
    }

    TEST_F(CRtcTest, CleanAtEndRemovesTheImportedElementsWhenTheSceneIsLeft)
    {
        // Scene 0 cleans at its end, scene 1 loops, and scene 2 does neither.
        CRtc& rtc = Make(RtcData("clean", {{false, true}, {true, false}, {false, false}}));
        CCompositeController* pController = rtc.GetCompositeController();
        pController->ImportElement(DataHandle(m_hProp), "Actor", "first");
        // Leaving scene 0, which cleans at its end, removes the element "first".
        Steps(4);
        EXPECT_TRUE(pController->GetElements().empty());

        // Scene 1 loops and keeps its elements into scene 2.
        pController->ImportElement(DataHandle(m_hProp), "Actor", "second");
        // Scene 1 loops, so twelve more steps bring no event; the only entry is the one left from
        // leaving scene 0.
        Steps(12);
        EXPECT_EQ(Take(), (Log{"scene 1"}));
        // Moving from scene 1, which does not clean, keeps "second" alive into scene 2.
        EXPECT_TRUE(rtc.NextScene());
        EXPECT_EQ(pController->GetElements().size(), 1u);
        EXPECT_FALSE(rtc.NextScene());
        EXPECT_EQ(Take(), (Log{"scene 2"}));

        // GoToScene clears the elements even though scene 2 does not clean at its end, and still
        // logs the scene it goes to.
        rtc.GoToScene(1);
        EXPECT_TRUE(pController->GetElements().empty());
        EXPECT_EQ(Take(), (Log{"scene 1"}));
        EXPECT_EQ(Playing(rtc), "cleanscene1");
    }

    TEST_F(CRtcTest, TheBackgroundIsDrawnUnderTheControllerAndJoinsTheBounds)
    {
        // Scenes 0 and 1 loop; a copy of scene 1 with the "sky" background becomes scene 2.
        RtcDataHandle hData = RtcData("drawn", {{true, false}, {true, false}});
        CRtcScene withBackground = hData->GetScene(1);
        withBackground.m_hBackground = Material("sky");
        hData->AddScene(withBackground);
        CRtc& rtc = Make(hData);
        rtc.GetCompositeController()->ImportElement(DataHandle(m_hProp), "Actor", "");
        CRenderTarget* pTarget = m_pTarget;

        // Scene 0 has no background, so only the prop is drawn and the bounds are the controller's
        // alone.
        rtc.Render(pTarget);
        std::vector<::Test::CRecordedDraw> draws = Draw();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(rtc.GetBounds(), rtc.GetCompositeController()->GetBounds());

        // GoToScene removes the elements.
        rtc.GoToScene(2);
        EXPECT_TRUE(rtc.GetCompositeController()->GetElements().empty());
        rtc.GetCompositeController()->ImportElement(DataHandle(m_hProp), "Actor", "");
        rtc.Render(pTarget);
        draws = Draw();
        // The background is drawn first, under the prop, which has no material. The bounds then
        // join the 64 x 48 data rect and come out equal to that rect.
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].m_strMaterial, "sky");
        EXPECT_EQ(draws[1].m_strMaterial, "null");
        EXPECT_EQ(rtc.GetBounds(), Maths::CRect<float>(0.0f, 0.0f, 64.0f, 48.0f));
    }

    TEST_F(CRtcTest, AListenerMayDeleteTheCutSceneWhenItMovesOn)
    {
        CRtc& rtc = Make(RtcData("deleted", {{false, false}, {false, false}}));
        (void)rtc;
        ::Test::CFunctionSubscriber<void(CRtc*, std::uint32_t)> deleter([this](CRtc* _pRtc, std::uint32_t) {
            delete _pRtc;
            m_pRtc = nullptr;
        });
        m_pRtc->RegisterToEventRtcSceneEnded(&deleter);
        ::Test::CLogFile log;
        // The first four steps end scene 0 and trigger the deletion; the remaining steps must
        // raise no event from the deleted cut-scene.
        Steps(8);
        EXPECT_EQ(m_pRtc, nullptr);
        EXPECT_EQ(Take(), (Log{"scene 1"}));
        EXPECT_TRUE(log.Contains("You cannot destroy an event when this one is calling"));
    }
}
