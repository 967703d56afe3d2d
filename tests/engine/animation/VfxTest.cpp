/*
 * Tests the life of CVfx effects and the manager that holds them. Every effect shares the
 * fixture's ready puff controller data and gets its own animation of a given length. Constructing
 * an effect registers it as live, launching starts its animation track, and an effect that ends
 * goes to the finished list and is deleted on a Step. Effects are created with new and left to the
 * manager, and a counting subclass shows when deletion happens.
 */
#include "engine/animation/Vfx.h"

#include "engine/animation/AnimationTestSupport.h"
#include "engine/animation/CompositeController.h"
#include "engine/animation/SkinFixture.h"
#include "engine/animation/VfxManager.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
    using namespace Engine;
    using VfxDataHandle = CTypedResourceHandle<CVfxData>;
    using DataHandle = CTypedResourceHandle<CCompositeControllerData>;

    // An effect that counts its own deletion.
    class CCountedVfx : public CVfx
    {
    public:
        // The counter is held by reference, so it must outlive the effect; the destructor counts
        // whichever path deletes the effect.
        CCountedVfx(const VfxDataHandle& _hData, int& _iDeleted) : CVfx(_hData), m_iDeleted(_iDeleted) {}
        ~CCountedVfx() override { ++m_iDeleted; }

    private:
        int& m_iDeleted;
    };

    class CVfxTest : public ::Test::CSkinFixture
    {
    protected:
        CVfxTest()
        {
            m_hPuff = Manager().GetOrCreateResource<CCompositeControllerData>("puff");
            AddJoints(*m_hPuff->GetSkeleton(), {{"Smoke", 0.0f, 0.0f}});
            m_hPuff->SetReady();
        }

        // Each effect's data reuses m_hPuff and gets an animation named after it, with length
        // _fLength. Data that is not ready lets a test launch the effect before its controller
        // exists.
        VfxDataHandle VfxData(const std::string& _strName, float _fLength, bool _bAutoLaunch, bool _bReady = true)
        {
            VfxDataHandle hData = Manager().GetOrCreateResource<CVfxData>(_strName);
            hData->SetCompositeController(m_hPuff);
            hData->SetAnimation(Animation(_strName + ".anim", _fLength));
            hData->SetAutoLaunch(_bAutoLaunch);
            if (_bReady)
                hData->SetReady();
            return hData;
        }

        // An effect counts as playing only when a controller exists, that controller has a track,
        // and the track is not stopped.
        static bool IsPlaying(const CVfx& _vfx)
        {
            const CCompositeController* pController = _vfx.GetCompositeController();
            return pController && pController->GetTrack() && !pController->GetTrack()->IsStopped();
        }

        DataHandle m_hPuff;
    };

    TEST_F(CVfxTest, AnEffectPlaysAtOnceWithAutoLaunchOtherwiseAfterLaunchEvenBeforeItsData)
    {
        CVfx* pAuto = new CVfx(VfxData("auto", 1.0f, true));
        EXPECT_TRUE(IsPlaying(*pAuto));

        // Without auto-launch, the controller exists at once, but its track does not run until
        // Launch.
        CVfx* pIdle = new CVfx(VfxData("idle", 1.0f, false));
        ASSERT_NE(pIdle->GetCompositeController(), nullptr);
        EXPECT_FALSE(IsPlaying(*pIdle));
        pIdle->Launch();
        EXPECT_TRUE(IsPlaying(*pIdle));
        EXPECT_TRUE(pIdle->IsLaunched());

        VfxDataHandle hLate = VfxData("late", 1.0f, false, false);
        CVfx* pLate = new CVfx(hLate);
        // Launching before the data is ready only records the launch; the controller appears and
        // starts playing at SetReady.
        pLate->Launch();
        EXPECT_EQ(pLate->GetCompositeController(), nullptr);
        EXPECT_TRUE(pLate->IsLaunched());
        hLate->SetReady();
        EXPECT_TRUE(IsPlaying(*pLate));
        // Effects made with new are registered as live in the order they were made.
        EXPECT_EQ(VfxManager().GetLiveEffects(), (std::vector<CVfx*>{pAuto, pIdle, pLate}));
        // The manager deletes them when it goes.
    }

    TEST_F(CVfxTest, RandomSpeedAndRandomLaunchDrawWithinTheirRanges)
    {
        VfxDataHandle hData = VfxData("random", 2.0f, false);
        // A random speed of 0.2 allows speed ratios from 0.8 to 1.2, and a random launch allows a
        // start time anywhere in the animation's length of 2.0.
        hData->SetRandomSpeed(0.2f);
        hData->SetRandomLaunch(true);
        std::set<float> speeds;
        for (int i = 0; i < 20; ++i)
        {
            CVfx* pVfx = new CVfx(hData);
            pVfx->Launch();
            const CAnimationTrack* pTrack = pVfx->GetCompositeController()->GetTrack();
            EXPECT_GE(pTrack->GetSpeedRatio(), 0.8f);
            EXPECT_LE(pTrack->GetSpeedRatio(), 1.2f);
            EXPECT_GE(pTrack->GetTime(), 0.0f);
            EXPECT_LE(pTrack->GetTime(), 2.0f);
            speeds.insert(pTrack->GetSpeedRatio());
            // Every launch draws again.
            pVfx->Launch();
            speeds.insert(pTrack->GetSpeedRatio());
        }
        // Twenty effects launched twice give forty draws, and more than twenty distinct ratios
        // shows that relaunching draws a new ratio.
        EXPECT_GT(speeds.size(), 20u);

        CVfx* pSteady = new CVfx(VfxData("steady", 2.0f, true));
        // Without random settings, the ratio is exactly 1 and the track starts at time 0.
        EXPECT_EQ(pSteady->GetCompositeController()->GetTrack()->GetSpeedRatio(), 1.0f);
        EXPECT_EQ(pSteady->GetCompositeController()->GetTrack()->GetTime(), 0.0f);
    }

    TEST_F(CVfxTest, AnEndedEffectIsDeletedInTheSameFrameAfterOneEndedEvent)
    {
        int iDeleted = 0;
        int iEnded = 0;
        CVfx* pVfx = new CCountedVfx(VfxData("short", 0.5f, true), iDeleted);
        ::Test::CFunctionSubscriber<void(CVfx*)> listener([&](CVfx* _pVfx) {
            EXPECT_EQ(_pVfx, pVfx);
            EXPECT_FALSE(_pVfx->IsLaunched());
            ++iEnded;
        });
        pVfx->SubscribeEnded(&listener);
        int iFrames = 0;
        // The loop stops at the first ended event, and the ten-frame cap ends it if the event
        // never comes.
        while (iEnded == 0 && iFrames < 10)
        {
            ++iFrames;
            Step(0.25f);
        }
        // The 0.5 animation ends on the fourth step of 0.25. By then the effect is already deleted
        // and off both lists, and a further step raises no second event.
        EXPECT_EQ(iFrames, 4);
        EXPECT_EQ(iEnded, 1);
        EXPECT_EQ(iDeleted, 1);
        EXPECT_TRUE(VfxManager().GetLiveEffects().empty());
        EXPECT_TRUE(VfxManager().GetFinishedEffects().empty());
        Step(0.25f);
        EXPECT_EQ(iEnded, 1);
    }

    TEST_F(CVfxTest, AListenerMayDeleteTheEffectAndStopEndsItLikeANaturalEnd)
    {
        int iDeleted = 0;
        CVfx* pVfx = new CCountedVfx(VfxData("deleted", 0.5f, true), iDeleted);
        ::Test::CFunctionSubscriber<void(CVfx*)> deleter([](CVfx* _pVfx) { delete _pVfx; });
        pVfx->SubscribeEnded(&deleter);
        {
            ::Test::CLogFile log;
            Step(0.25f);
            // Stop ends the effect at once, so the listener runs and deletes it before Stop
            // returns. The finished list stays empty, so the next Step deletes nothing further.
            pVfx->Stop();
            EXPECT_EQ(iDeleted, 1);
            EXPECT_TRUE(VfxManager().GetFinishedEffects().empty());
            EXPECT_TRUE(log.Contains("You cannot destroy an event when this one is calling"));
        }
        Step(0.25f);
        EXPECT_EQ(iDeleted, 1);

        // A looping effect ends only when stopped.
        VfxDataHandle hLoop = VfxData("loop", 0.5f, true);
        hLoop->SetLoop(true);
        CVfx* pLoop = new CCountedVfx(hLoop, iDeleted);
        // Eight steps cover four lengths of the looping animation without ending it.
        for (int i = 0; i < 8; ++i)
            Step(0.25f);
        EXPECT_EQ(iDeleted, 1);
        pLoop->Stop();
        // Stop puts the looping effect on the finished list, and the next Step deletes it.
        EXPECT_EQ(VfxManager().GetFinishedEffects(), (std::vector<CVfx*>{pLoop}));
        Step(0.25f);
        EXPECT_EQ(iDeleted, 2);
    }

    TEST_F(CVfxTest, TheManagerRegistersOnceAndFinishesOnlyLiveEffects)
    {
        int iDeleted = 0;
        CVfx* pVfx = new CCountedVfx(VfxData("kept", 1.0f, false), iDeleted);
        // The effect is already registered by its construction, so adding it again keeps a single
        // entry.
        VfxManager().Add(pVfx);
        EXPECT_EQ(VfxManager().GetLiveEffects().size(), 1u);
        CCountedVfx outsider(VfxData("outsider", 1.0f, false), iDeleted);
        // The stack effect is removed from the manager, so the manager never deletes it; marking
        // an effect that is not live then does nothing.
        VfxManager().Remove(&outsider);
        VfxManager().MarkFinished(&outsider);
        EXPECT_EQ(VfxManager().GetLiveEffects(), (std::vector<CVfx*>{pVfx}));
        EXPECT_TRUE(VfxManager().GetFinishedEffects().empty());

        VfxManager().MarkFinished(pVfx);
        // Marking the same effect twice leaves one finished entry, which DeleteAll deletes once.
        // The outsider's destructor only runs at the end of the test, after the count is checked.
        VfxManager().MarkFinished(pVfx);
        EXPECT_TRUE(VfxManager().GetLiveEffects().empty());
        EXPECT_EQ(VfxManager().GetFinishedEffects().size(), 1u);
        VfxManager().DeleteAll();
        EXPECT_EQ(iDeleted, 1);
        EXPECT_TRUE(VfxManager().GetFinishedEffects().empty());
    }
}
