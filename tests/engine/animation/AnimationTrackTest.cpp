/*
 * Drives CAnimationTrack through the animation player and checks, in one shared log, which keys
 * reach the figure, which messages fire, and when end and loop events are raised. The fixture
 * activates the player, builds a two-joint recording figure and ready animations, and creates
 * tracks subscribed to logging subscribers. Take hands the log over and empties it, so each check
 * sees only the latest steps. A track's clock advances by the step times its speed ratio, and keys
 * and messages whose time the clock reaches are applied. A step that begins past the length either
 * ends the track or wraps it.
 */
#include "engine/animation/AnimationTrack.h"

#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/AnimationTestSupport.h"
#include "engine/support/EngineDataFixture.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using namespace Engine;
    using AnimationHandle = CTypedResourceHandle<CAnimation>;
    using Log = std::vector<std::string>;

    // A running player with a recording handler of DoEvent messages and a
    // recording figure: "ROOT" with the descendant "Arm". Every track made
    // by Track logs its end ("end"), loop ("loop") and messages ("message
    // <first parameter>") to the same log as the figure.
    class AnimationTracks : public ::Test::CEngineDataFixture
    {
    protected:
        // Members initialise in declaration order, so m_Log exists before the figures bind to it.
        AnimationTracks() : m_Root("ROOT", m_Log), m_Arm("Arm", m_Log)
        {
            Player().Activate();
            // The player owns and deletes this handler. Each DoEvent message is logged by it
            // before the track's message subscribers see the message.
            Player().AddHandler(new ::Test::CLoggingHandler(AnimationMessageType::DoEvent, "DoEvent", m_Log));
            m_Root.AddDescendant(&m_Arm);
            m_EndSubscriber.Set([this](CAnimationTrack*) { m_Log.push_back("end"); });
            m_LoopSubscriber.Set([this](CAnimationTrack*) { m_Log.push_back("loop"); });
            m_MessageSubscriber.Set([this](CAnimationTrack*, const CAnimationMessage& _message) {
                m_Log.push_back("message " + std::string(_message.m_ParamArray.at(0)));
            });
        }
        ~AnimationTracks() override
        {
            // Each ReleaseTrack removes the first child node, so the loop ends once every track
            // the test left behind is gone.
            while (Base::CActor::ActorNode* pNode = Player().GetNode()->GetFirstChild())
                Player().ReleaseTrack(Base::DynamicCast<CAnimationTrack>(pNode->GetData()));
        }

        // A ready animation of the length with the keys and messages.
        AnimationHandle Animation(const std::string& _strName, float _fLength, const std::vector<CAnimationKey>& _keys,
                                  const std::vector<CAnimationMessage>& _messages = {})
        {
            // SetReady comes last, because a track on an animation that is not ready does not
            // advance.
            AnimationHandle hAnimation = Manager().GetOrCreateResource<CAnimation>(NameOf(_strName));
            hAnimation->SetLength(_fLength);
            for (const CAnimationKey& key : _keys)
                hAnimation->AddKey(key);
            for (const CAnimationMessage& message : _messages)
                hAnimation->AddMessage(message);
            hAnimation->SetReady();
            return hAnimation;
        }

        CAnimationTrack* Track(const AnimationHandle& _hAnimation)
        {
            // Tracks made here carry the fixture's three subscribers. Tests that want a log free
            // of end, loop and message entries call Player().CreateTrack directly.
            CAnimationTrack* pTrack = Player().CreateTrack(&m_Root, _hAnimation);
            pTrack->SubscribeEnd(&m_EndSubscriber);
            pTrack->SubscribeLoop(&m_LoopSubscriber);
            pTrack->SubscribeMessage(&m_MessageSubscriber);
            return pTrack;
        }

        // The log since the last call.
        Log Take()
        {
            Log log;
            // Swapping leaves m_Log empty, so the next Take returns only what was logged after
            // this one.
            log.swap(m_Log);
            return log;
        }

        // Each track is a child of the player's node, so the child count is the number of live
        // tracks.
        std::uint32_t TrackCount() { return Player().GetNode()->GetChildCount(); }

        Log m_Log;
        ::Test::CRecordingAnimable m_Root;
        ::Test::CRecordingAnimable m_Arm;
        ::Test::CFunctionSubscriber<void(CAnimationTrack*)> m_EndSubscriber;
        ::Test::CFunctionSubscriber<void(CAnimationTrack*)> m_LoopSubscriber;
        ::Test::CFunctionSubscriber<void(CAnimationTrack*, const CAnimationMessage&)> m_MessageSubscriber;
    };

    CAnimationMessage Event(float _fTime, const char* _szLabel)
    {
        // The label is the first parameter. The handler logs it as "DoEvent <label>" and the
        // subscriber as "message <label>".
        return ::Test::MakeMessage(_fTime, AnimationMessageType::DoEvent, {_szLabel});
    }

    TEST_F(AnimationTracks, ANewTrackIsStoppedAndDoesNothingUntilPlayed)
    {
        CAnimationTrack* pTrack = Track(Animation("a", 1.0f, {::Test::MakeKey(0.0f, "ROOT", 1)}));
        EXPECT_TRUE(pTrack->IsStopped());
        EXPECT_FALSE(pTrack->IsPaused());
        EXPECT_TRUE(pTrack->IsLooping());
        EXPECT_EQ(pTrack->GetSpeedRatio(), 1.0f);
        // The player's Update still returns true, while the stopped track's own Update returns
        // false and leaves the clock at 0.
        EXPECT_TRUE(Player().Update(0.5f));
        EXPECT_FALSE(pTrack->Update(0.5f));
        EXPECT_EQ(pTrack->GetTime(), 0.0f);
        EXPECT_EQ(Take(), Log());
    }

    TEST_F(AnimationTracks, ATrackAppliesKeysAsItsClockReachesThemAndEndsTheStepAfterTheLength)
    {
        CAnimationTrack* pTrack =
            Track(Animation("a", 1.0f, {::Test::MakeKey(0.0f, "ROOT", 1), ::Test::MakeKey(1.0f, "Arm", 2)}));
        // Play applies the key at time 0 at once, before any update.
        pTrack->Play(false);
        EXPECT_EQ(Take(), Log{"ROOT 1"});
        EXPECT_FALSE(pTrack->IsStopped());
        EXPECT_FALSE(pTrack->IsLooping());

        Player().Update(0.5f);
        EXPECT_EQ(Take(), Log());
        Player().Update(0.5f);
        // 0.5 + 0.5 reaches the key at 1.0, which is the length itself.
        EXPECT_EQ(Take(), Log{"Arm 2"});
        EXPECT_EQ(pTrack->GetTime(), 1.0f);
        EXPECT_FALSE(pTrack->IsStopped());
        // The clock was not past the length when this step began.
        Player().Update(0.25f);
        EXPECT_EQ(Take(), Log());
        EXPECT_FALSE(pTrack->IsStopped());
        // This step begins at 1.25, past the length 1. It ends the track and resets the clock to 0
        // instead of advancing it.
        Player().Update(0.25f);
        EXPECT_EQ(Take(), Log{"end"});
        EXPECT_TRUE(pTrack->IsStopped());
        EXPECT_EQ(pTrack->GetTime(), 0.0f);

        // A new Play starts from 0, looping this time: the wrap raises the
        // loop event, advances and applies from the first key again.
        pTrack->Play(true);
        EXPECT_EQ(Take(), Log{"ROOT 1"});
        Player().Update(0.6f);
        Player().Update(0.6f);
        EXPECT_EQ(Take(), Log{"Arm 2"});
        EXPECT_NEAR(pTrack->GetTime(), 1.2f, 1e-6f);
        // The step begins at 1.2, past the length, so the loop event fires. The clock becomes 1.2
        // - 1 + 0.1 = 0.3, and the key at 0 is applied again.
        Player().Update(0.1f);
        EXPECT_EQ(Take(), (Log{"loop", "ROOT 1"}));
        EXPECT_NEAR(pTrack->GetTime(), 0.3f, 1e-6f);
        EXPECT_FALSE(pTrack->IsStopped());
    }

    TEST_F(AnimationTracks, MessagesFireInListOrderAfterTheKeysOfTheirStepHandlerFirst)
    {
        CAnimationTrack* pTrack = Track(Animation(
            "a", 1.0f, {::Test::MakeKey(0.5f, "ROOT", 1), ::Test::MakeKey(0.5f, "Arm", 2)},
            {Event(-1.0f, "start"), Event(0.5f, "first"), Event(0.5f, "second"), Event(0.75f, "third")}));
        pTrack->Play(false);
        // A message at a negative time fires at Play, while the key at 0.5 is not yet reached.
        EXPECT_EQ(Take(), (Log{"DoEvent start", "message start"}));
        Player().Update(0.5f);
        // Both keys at 0.5 come before both messages at 0.5, and for each message the handler logs
        // before the subscriber.
        EXPECT_EQ(Take(), (Log{"ROOT 1", "Arm 2", "DoEvent first", "message first", "DoEvent second",
                               "message second"}));
        Player().Update(0.25f);
        EXPECT_EQ(Take(), (Log{"DoEvent third", "message third"}));
    }

    TEST_F(AnimationTracks, TheSpeedRatioScalesTheClockAndANegativeOneIsReportedButKept)
    {
        CAnimationTrack* pTrack = Track(Animation("a", 1.0f, {::Test::MakeKey(0.5f, "ROOT", 1)}));
        pTrack->Play(false);
        pTrack->SetSpeedRatio(2.0f);
        // Ratio 2 turns the 0.25 step into 0.5 of clock, which reaches the key at 0.5.
        Player().Update(0.25f);
        EXPECT_EQ(pTrack->GetTime(), 0.5f);
        EXPECT_EQ(Take(), Log{"ROOT 1"});

        pTrack->SetSpeedRatio(0.0f);
        // With ratio 0 the clock stays at 0.5 and never passes the length, so the track neither
        // advances nor ends.
        for (int i = 0; i < 10; ++i)
            Player().Update(1.0f);
        EXPECT_EQ(pTrack->GetTime(), 0.5f);
        EXPECT_FALSE(pTrack->IsStopped());

        ::Test::CLogFile log;
        pTrack->SetSpeedRatio(-1.0f);
        EXPECT_TRUE(log.Contains("_fRatio >= 0.0f failed\n Cannot set a negative animation speed ratio \n"));
        EXPECT_EQ(pTrack->GetSpeedRatio(), -1.0f);
        // The negative ratio is used: 0.5 + (-1 × 0.25) = 0.25. No key is logged as the clock
        // moves back.
        Player().Update(0.25f);
        EXPECT_EQ(pTrack->GetTime(), 0.25f);
        EXPECT_EQ(Take(), Log());
    }

    TEST_F(AnimationTracks, SetTimeIgnoresTheLengthAndGoingBackReplaysTheStartOnTheNextUpdate)
    {
        CAnimationTrack* pTrack =
            Track(Animation("a", 1.0f, {::Test::MakeKey(0.0f, "ROOT", 1), ::Test::MakeKey(0.5f, "Arm", 2)},
                            {Event(0.0f, "zero")}));
        pTrack->Play(false);
        Player().Update(0.75f);
        Take();
        // Setting the clock to the length 1 leaves it at 0.75, while 0.9 is accepted.
        pTrack->SetTime(1.0f);
        EXPECT_EQ(pTrack->GetTime(), 0.75f);
        pTrack->SetTime(0.9f);
        EXPECT_EQ(pTrack->GetTime(), 0.9f);
        pTrack->SetTime(0.25f);
        EXPECT_EQ(pTrack->GetTime(), 0.25f);
        EXPECT_EQ(Take(), Log());
        // The update after going back applies the key at 0, the key at 0.5 and the message at 0
        // again, in that order. The change of clock itself logged nothing.
        Player().Update(0.25f);
        EXPECT_EQ(Take(), (Log{"ROOT 1", "Arm 2", "DoEvent zero", "message zero"}));
        pTrack->ResetTime();
        EXPECT_EQ(pTrack->GetTime(), 0.0f);
    }

    TEST_F(AnimationTracks, StopRaisesTheEndOnceAndPauseKeepsTheClock)
    {
        CAnimationTrack* pTrack = Track(Animation("a", 1.0f, {::Test::MakeKey(0.0f, "ROOT", 1)}));
        // Stopping a track that is already stopped raises no end event.
        pTrack->Stop();
        EXPECT_EQ(Take(), Log());

        pTrack->Play(false);
        Player().Update(0.25f);
        pTrack->Pause();
        EXPECT_TRUE(pTrack->IsPaused());
        // A paused track's clock stays at 0.25 through updates, and Play then resumes it from
        // there.
        Player().Update(0.25f);
        EXPECT_EQ(pTrack->GetTime(), 0.25f);
        pTrack->Play(false);
        EXPECT_EQ(pTrack->GetTime(), 0.25f);
        EXPECT_FALSE(pTrack->IsPaused());
        Take();

        pTrack->Stop();
        // Only the first of the two Stops raises the end.
        pTrack->Stop();
        EXPECT_EQ(Take(), Log{"end"});
        EXPECT_TRUE(pTrack->IsStopped());
        EXPECT_EQ(pTrack->GetTime(), 0.0f);
    }

    TEST_F(AnimationTracks, ChangingToTheSameAnimationKeepsTheClockAndAnotherRestartsIt)
    {
        const AnimationHandle hFirst = Animation("a", 1.0f, {::Test::MakeKey(0.0f, "ROOT", 1)});
        const AnimationHandle hSecond = Animation("b", 1.0f, {::Test::MakeKey(0.0f, "Arm", 2)});
        CAnimationTrack* pTrack = Track(hFirst);
        pTrack->Play(false);
        Player().Update(0.5f);
        Take();

        // The same handle keeps the clock at 0.5. The next 0.25 step reaches no key, because the
        // one at 0 was already applied.
        Player().ChangeTrackAnimation(pTrack, hFirst);
        EXPECT_EQ(pTrack->GetTime(), 0.5f);
        Player().Update(0.25f);
        EXPECT_EQ(Take(), Log());

        // Another animation restarts the clock at 0, and its key at 0 has been applied by the time
        // of the next Take.
        Player().ChangeTrackAnimation(pTrack, hSecond);
        EXPECT_EQ(pTrack->GetTime(), 0.0f);
        EXPECT_EQ(pTrack->GetAnimationHandle(), hSecond);
        Player().Update(0.25f);
        EXPECT_EQ(Take(), Log{"Arm 2"});

        // An invalid handle is another animation, even for itself.
        Player().ChangeTrackAnimation(pTrack, AnimationHandle());
        Player().ChangeTrackAnimation(pTrack, AnimationHandle());
        EXPECT_FALSE(pTrack->GetAnimationHandle().IsValidHandle());
        // With no valid animation, the track's Update returns false.
        EXPECT_FALSE(pTrack->Update(0.25f));
    }

    TEST_F(AnimationTracks, AnAnimationStillLoadingOrATrackWithoutTargetDoesNotAdvance)
    {
        // Not marked ready, unlike the animations made by Animation.
        AnimationHandle hLoading = Manager().GetOrCreateResource<CAnimation>(NameOf("loading.ahsanimation"));
        hLoading->SetLength(1.0f);
        hLoading->AddKey(::Test::MakeKey(0.0f, "ROOT", 1));
        CAnimationTrack* pTrack = Track(hLoading);
        pTrack->Play(false);
        // While the animation is loading, the player's Update still returns true, but the clock
        // stays at 0 and not even the key at 0 is applied.
        EXPECT_TRUE(Player().Update(0.5f));
        EXPECT_EQ(pTrack->GetTime(), 0.0f);
        EXPECT_EQ(Take(), Log());

        hLoading->SetReady();
        // Once the animation is ready, the step moves the clock to 0.5 and applies the key at 0
        // then.
        Player().Update(0.5f);
        EXPECT_EQ(pTrack->GetTime(), 0.5f);
        EXPECT_EQ(Take(), Log{"ROOT 1"});

        // Without a target, the track's Update returns false and the clock stays at 0.5.
        pTrack->SetTarget(nullptr);
        EXPECT_FALSE(pTrack->Update(0.5f));
        EXPECT_EQ(pTrack->GetTime(), 0.5f);
    }

    TEST_F(AnimationTracks, AKeyForAJointTheFigureLacksEndsTheProgramNamingTheFile)
    {
        const std::string strFile = "walk.ahsanimation";
        // LoadData parses this text as an animation file with length 1 and one key for the joint
        // Body/Leg, which the figure of ROOT and Arm lacks.
        const AnimationHandle hAnimation =
            LoadData(strFile, "animation",
                     "ROOT\r\n{\r\n\tLength 1\r\n\tKeys\r\n\t{\r\n\t\tK\r\n\t\t{\r\n\t\t\tTime 0\r\n"
                     "\t\t\tJointName Body/Leg\r\n\t\t\tTransformation 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\r\n"
                     "\t\t\tColor 1 1 1 1\r\n\t\t}\r\n\t}\r\n}\r\n");
        ASSERT_EQ(hAnimation->GetKeyCount(), 1u);
        CAnimationTrack* pTrack = Track(hAnimation);
        ::Test::CLogFile log;
        EXPECT_DEATH(pTrack->Play(false), "");
        // The dying copy of the test wrote its file into a folder of its own.
        EXPECT_TRUE(log.Contains("pJoint failed\n Joint Named Body/Leg is not found in the skin while playing \\"));
        // The path ends with a backslash, then the file name, then the report's closing space and
        // newline.
        EXPECT_TRUE(log.Contains("\\" + strFile + " \n"));
    }

    TEST_F(AnimationTracks, APlaySoundMessagePlaysItsSoundOnceWhenThereIsASoundPlayer)
    {
        CTypedResourceHandle<CSound> hSound = Manager().GetOrCreateResource<CSound>("Data/Jump.wav");
        CAnimationMessage message = ::Test::MakeMessage(0.0f, AnimationMessageType::PlaySound, {"Data/Jump.wav"});
        message.m_ResourceUsed = hSound;
        hSound.Release();
        Player().AddHandler(new CPlaySoundHandler());
        // Created without the fixture's subscribers, so the log holds only the fake sound player's
        // lines.
        CAnimationTrack* pTrack = Player().CreateTrack(&m_Root, Animation("a", 1.0f, {}, {message}));

        ::Test::CFakeSoundPlayer soundPlayer(m_Log);
        // The fake player writes "play <name> once 0", since the handler asks for no loop and a
        // fade-in of 0.
        m_Application.SetSoundPlayer(&soundPlayer);
        pTrack->Play(false);
        Player().Update(0.5f);
        EXPECT_EQ(Take(), Log{"play Data/Jump.wav once 0"});

        m_Application.SetSoundPlayer(nullptr);
        pTrack->Stop();
        // With the sound player removed, playing again logs nothing.
        pTrack->Play(false);
        EXPECT_EQ(Take(), Log());
    }

    struct CReleaseCase
    {
        // Its first word names the event that releases the track: message, end or loop.
        const char* m_szWhere;
        bool m_bLooping;
        // Brings the track to the event that releases it.
        void (*m_pDrive)(CAnimationTrack*, CAnimationPlayer&);
    };

    // A holder that gives its track back from one of the track's own
    // events, as a figure deleted by a subscriber does: the track stays
    // usable until the operation that raised the event returns, drives
    // nothing more, and is gone afterwards.
    TEST_F(AnimationTracks, ATrackReleasedFromItsOwnEventIsDeletedWhenTheRaisingCallReturns)
    {
        // Captureless lambdas convert to the function pointer in m_pDrive. In the loop case,
        // updates of 0.75 and 0.5 bring the clock to 1.25, so the third update begins past the
        // length and raises the loop.
        const CReleaseCase cases[] = {
            {"message during Play", false, [](CAnimationTrack* _pTrack, CAnimationPlayer&) { _pTrack->Play(false); }},
            {"end during Stop", false,
             [](CAnimationTrack* _pTrack, CAnimationPlayer&) {
                 _pTrack->Play(false);
                 _pTrack->Stop();
             }},
            {"message during the player's update", false,
             [](CAnimationTrack* _pTrack, CAnimationPlayer& _player) {
                 _pTrack->SetTime(0.5f);
                 _pTrack->Play(false);
                 _player.Update(0.5f);
             }},
            {"loop during a direct update", true,
             [](CAnimationTrack* _pTrack, CAnimationPlayer&) {
                 _pTrack->Play(true);
                 _pTrack->Update(0.75f);
                 _pTrack->Update(0.5f);
                 _pTrack->Update(0.5f);
             }},
        };
        for (const CReleaseCase& testCase : cases)
        {
            const AnimationHandle hAnimation = Animation(
                "a", 1.0f, {::Test::MakeKey(0.0f, "ROOT", 1), ::Test::MakeKey(0.75f, "Arm", 2)},
                {Event(0.0f, "zero"), Event(0.0f, "zero again"), Event(0.75f, "late"), Event(0.75f, "late again")});
            // Made without the fixture's subscribers, so the only log entries are the handler's
            // DoEvent lines and "release".
            CAnimationTrack* pTrack = Player().CreateTrack(&m_Root, hAnimation);
            const std::string strWhere = testCase.m_szWhere;
            // The first word of the label picks the event that the release is subscribed to.
            const std::string strEvent = strWhere.substr(0, strWhere.find(' '));
            ::Test::CFunctionSubscriber<void(CAnimationTrack*)> release([&](CAnimationTrack* _pTrack) {
                m_Log.push_back("release");
                Player().ReleaseTrack(_pTrack);
                // Inside the event the track is still counted, because the release takes effect
                // only when the raising call returns.
                EXPECT_EQ(TrackCount(), 1u) << strWhere;
            });
            ::Test::CFunctionSubscriber<void(CAnimationTrack*, const CAnimationMessage&)> releaseOnMessage(
                [&](CAnimationTrack* _pTrack, const CAnimationMessage&) { release.Invoke(_pTrack); });
            if (strEvent == "message")
                pTrack->SubscribeMessage(&releaseOnMessage);
            else if (strEvent == "end")
                pTrack->SubscribeEnd(&release);
            else
                pTrack->SubscribeLoop(&release);
            // Clears anything logged before the drive.
            Take();

            testCase.m_pDrive(pTrack, Player());
            // Once the driving call has returned, the track is gone.
            EXPECT_EQ(TrackCount(), 0u) << strWhere;
            const Log log = Take();
            // Two messages share each time, yet the release runs once, because the second message
            // never reaches the released track.
            EXPECT_EQ(std::count(log.begin(), log.end(), "release"), 1) << strWhere;
            // Nothing of the track runs after the release: the step ends
            // there, no later message of it fires.
            EXPECT_EQ(log.back(), "release") << strWhere;
        }
    }

    TEST_F(AnimationTracks, ASubscriberThatStopsTheTrackEndsTheStepAndAReplayFiresEverythingAgain)
    {
        CAnimationTrack* pTrack = Track(Animation("a", 1.0f, {}, {Event(0.0f, "one"), Event(0.0f, "two")}));
        ::Test::CFunctionSubscriber<void(CAnimationTrack*, const CAnimationMessage&)> stopper(
            [](CAnimationTrack* _pTrack, const CAnimationMessage&) { _pTrack->Stop(); });
        // The stop made on the first message ends the step, so "two" never fires in this Play.
        pTrack->SubscribeMessage(&stopper);
        pTrack->Play(false);
        EXPECT_EQ(Take(), (Log{"DoEvent one", "message one", "end"}));
        pTrack->UnsubscribeMessage(&stopper);
        // After unsubscribing, Play starts from 0 again and fires both messages at 0 in list
        // order.
        pTrack->Play(false);
        EXPECT_EQ(Take(), (Log{"DoEvent one", "message one", "DoEvent two", "message two"}));
    }
}
