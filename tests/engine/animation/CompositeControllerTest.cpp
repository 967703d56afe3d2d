/*
 * Tests CCompositeController using skeleton and animation files written as text by the helpers
 * below and loaded through the engine data fixture. Animations carry Import and SetAnimation
 * messages whose comma-separated parameters name a data file, a joint and an element name.
 * Controllers carry those messages out and attach element skeletons under joints. The subscribers
 * record handed-on messages and end events in m_Log, which Take drains between checks. TrackCount
 * reads the player node's child count to see which controllers hold a track.
 */
#include "engine/animation/CompositeController.h"

#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/AnimationTestSupport.h"
#include "engine/animation/Joint.h"
#include "engine/animation/Skin.h"
#include "engine/support/EngineDataFixture.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    using namespace Engine;
    using AnimationHandle = CTypedResourceHandle<CAnimation>;
    using DataHandle = CTypedResourceHandle<CCompositeControllerData>;
    using Log = std::vector<std::string>;

    // Returns the text form of a pure translation matrix, which is how joint transforms are
    // written into the data files.
    std::string Matrix(float _fX, float _fY)
    {
        Maths::CMatrix matrix;
        matrix.SetTranslation(Maths::C3DVector(_fX, _fY, 0.0f));
        return Maths::CMatrix::ToString(matrix);
    }

    // One key entry in the animation text: at _fTime it sets _strJoint to a translation of (_fX,
    // 0).
    std::string Key(float _fTime, const std::string& _strJoint, float _fX)
    {
        return "\t\tK\r\n\t\t{\r\n\t\t\tTime " + std::to_string(_fTime) + "\r\n\t\t\tJointName " + _strJoint +
               "\r\n\t\t\tTransformation " + Matrix(_fX, 0) + "\r\n\t\t\tColor 1 1 1 1\r\n\t\t}\r\n";
    }

    // _strValue is the whole message line, for example the output of Import or SetAnimation, or a
    // bare name such as "DoEvent".
    std::string Message(float _fTime, const std::string& _strValue)
    {
        return "\t\tM " + _strValue + "\r\n\t\t{\r\n\t\t\tTime " + std::to_string(_fTime) + "\r\n\t\t}\r\n";
    }

    // Compares x and y within 1e-4 to absorb float error from the matrix products; z is not
    // checked.
    void ExpectAt(const Maths::C3DVector& _vPosition, float _fX, float _fY)
    {
        EXPECT_NEAR(_vPosition.x, _fX, 1e-4f);
        EXPECT_NEAR(_vPosition.y, _fY, 1e-4f);
    }

    // A running player with the six standard handlers, the figure "Body"
    // (an arm at (10, 0) with a hand below it) and the element "Hat" whose
    // pivot lies at (2, 3) and whose feather is at (0, -1).
    class CompositeControllers : public ::Test::CEngineDataFixture
    {
    protected:
        // The arm sits at (10, 0) and the hand is offset (0, 5) from it, so the hand's world
        // position is (10, 5). The wave animation is 0.5 s long and has a single key at time 0
        // that moves the hat's feather to x 7.
        CompositeControllers()
        {
            AddStandardHandlers();
            Player().Activate();
            m_hBody =
                Data("body", "\t\tBody " + Matrix(0, 0) + "\r\n\t\t{\r\n\t\t\tBody/Arm " + Matrix(10, 0) +
                                 "\r\n\t\t\t{\r\n\t\t\t\tBody/Arm/Hand " + Matrix(0, 5) + "\r\n\t\t\t}\r\n\t\t}\r\n");
            Data("hat", "\t\tHat " + Matrix(0, 0) + "\r\n\t\t{\r\n\t\t\tHat/Pivot " + Matrix(2, 3) +
                            "\r\n\t\t\tHat/Feather " + Matrix(0, -1) + "\r\n\t\t}\r\n");
            m_hWave = Animation("wave", 0.5f, Key(0.0f, "Hat/Feather", 7));
            m_MessageSubscriber.Set([this](const CAnimationMessage& _message) {
                m_Log.push_back("handed on " + std::to_string(_message.m_iTypeId));
            });
            m_EndedSubscriber.Set([this]() { m_Log.push_back("ended"); });
        }

        // The data file of the skeleton given as the "Skeleton" entry's text.
        DataHandle Data(const std::string& _strName, const std::string& _strJoints)
        {
            // Wraps the joint text in a ROOT block with a Skeleton entry and saves it under the
            // name plus ".ahscompositecontroller".
            return DataHandle(LoadData(_strName + ".ahscompositecontroller", "compositecontroller",
                                       "ROOT\r\n{\r\n\tSkeleton\r\n\t{\r\n" + _strJoints + "\t}\r\n}\r\n"));
        }
        AnimationHandle Animation(const std::string& _strName, float _fLength, const std::string& _strKeys,
                                  const std::string& _strMessages = std::string())
        {
            std::string strText = "ROOT\r\n{\r\n\tLength " + std::to_string(_fLength) + "\r\n\tKeys\r\n\t{\r\n" +
                                  _strKeys + "\t}\r\n";
            // The Messages block is written only when there is at least one message, so key-only
            // animations have no such block.
            if (!_strMessages.empty())
                strText += "\tMessages\r\n\t{\r\n" + _strMessages + "\t}\r\n";
            return AnimationHandle(LoadData(_strName + ".ahsanimation", "animation", strText + "}\r\n"));
        }
        // The file's name as a message parameter.
        std::string File(const std::string& _strName) const { return m_Dir.File(_strName); }
        // The parameters are, in order: the data file's path, the joint to attach under, and the
        // element's name.
        std::string Import(const std::string& _strData, const std::string& _strJoint, const std::string& _strName)
        {
            return "Import " + File(_strData + ".ahscompositecontroller") + "," + _strJoint + "," + _strName;
        }
        std::string SetAnimation(const std::string& _strAnimation, const char* _szLoop, const char* _szDestroy,
                                 const std::string& _strName)
        {
            // The parameters are, in order: the animation file's path, the loop flag, the
            // destroy-at-end flag, and the target element's name.
            return "SetAnimation " + File(_strAnimation + ".ahsanimation") + "," + _szLoop + "," + _szDestroy + "," +
                   _strName;
        }

        // Fetches the hat resource that the constructor already loaded, by its file name.
        DataHandle HatData() { return DataHandle(Manager().LoadResource(FileOf("hat.ahscompositecontroller"))); }
        std::uint32_t TrackCount() { return Player().GetNode()->GetChildCount(); }
        // FindDescendant does not match the root joint itself, so callers pass names of joints
        // below the root.
        const CJoint* Joint(const CCompositeController& _controller, const char* _szName)
        {
            return _controller.GetSkeleton()->GetRootJoint()->FindDescendant(Base::CHierarchicalName(_szName));
        }
        Log Take()
        {
            Log log;
            // Swapping leaves m_Log empty, so each check sees only the events recorded since the
            // previous Take.
            log.swap(m_Log);
            return log;
        }

        DataHandle m_hBody;
        AnimationHandle m_hWave;
        Log m_Log;
        ::Test::CFunctionSubscriber<void(const CAnimationMessage&)> m_MessageSubscriber;
        ::Test::CFunctionSubscriber<void()> m_EndedSubscriber;
    };

    TEST_F(CompositeControllers, TheControllerCopiesTheDataSkeletonAndCreateSkinMakesABareOne)
    {
        std::unique_ptr<CCompositeController> pController(CreateSkin(m_hBody));
        ASSERT_NE(pController->GetSkeleton(), nullptr);
        // The controller works on its own copy of the skeleton, not on the data's object.
        EXPECT_NE(pController->GetSkeleton(), m_hBody->GetSkeleton());
        EXPECT_EQ(pController->GetSkeleton()->GetRootJoint()->GetName().GetString(), "Body");
        ExpectAt(Joint(*pController, "Body/Arm/Hand")->GetWorldMatrix().GetTranslation(), 10, 5);
        EXPECT_FALSE(pController->GetAnimation().IsValidHandle());
        EXPECT_TRUE(pController->GetElements().empty());
        const Maths::CRect<float> bounds = pController->GetBounds();
        EXPECT_EQ(bounds.left, 0.0f);
        EXPECT_EQ(bounds.right, 0.0f);
    }

    // Messages at time 0 run inside SetAnimation itself, before any Update.
    TEST_F(CompositeControllers, ImportAndSetAnimationAtTimeZeroRunInTheFirstPlayAndTheElementFollowsItsJoint)
    {
        const AnimationHandle hMain =
            Animation("main", 1.0f, Key(0.0f, "Body/Arm", 10),
                      Message(0.0f, Import("hat", "Body/Arm", "hat")) +
                          Message(0.0f, SetAnimation("wave", "true", "false", "hat")) + Message(0.5f, "DoEvent"));
        CCompositeController controller(m_hBody);
        controller.SubscribeAnimationMessage(&m_MessageSubscriber);
        controller.SetAnimation(hMain, false);

        ASSERT_EQ(controller.GetElements().size(), 1u);
        CCompositeController* pHat = controller.GetElements()[0];
        EXPECT_EQ(pHat->GetAnimation(), m_hWave);
        EXPECT_EQ(pHat->GetSkeleton()->GetRootJoint()->GetParent(), Joint(controller, "Body/Arm"));
        // The element's pivot lands on the arm; its feather got its key.
        ExpectAt(pHat->GetPivot(), 10, 0);
        // With the pivot (2, 3) placed on the arm at (10, 0), the hat's root lands at (8, -3). The
        // key then sets the feather's local offset to (7, 0), so the feather ends up at (15, -3).
        ExpectAt(Joint(*pHat, "Hat/Feather")->GetWorldMatrix().GetTranslation(), 10 - 2 + 7, -3);
        // The time-0 Import and SetAnimation messages are carried out but not handed on to
        // subscribers.
        EXPECT_EQ(Take(), Log());
        // Two tracks: one for the body and one for the hat element playing wave.
        EXPECT_EQ(TrackCount(), 2u);

        controller.SetPosition(Maths::C3DVector(100, 50, 0));
        // Moving the controller moves its elements: (10, 0) + (100, 50) gives (110, 50).
        ExpectAt(pHat->GetPivot(), 110, 50);
        Player().Update(0.5f);
        // Only the message at 0.5 s reaches the subscriber.
        EXPECT_EQ(Take(), Log{"handed on 5"});
    }

    TEST_F(CompositeControllers, AnElementDestroyedAtTheEndLeavesWithItsNameAndALoopingOneStays)
    {
        AnimationHandle hMain =
            Animation("main", 10.0f, "",
                      Message(0.0f, Import("hat", "Body/Arm", "once")) +
                          Message(0.0f, SetAnimation("wave", "false", "true", "once")) +
                          Message(0.0f, Import("hat", "Body/Arm/Hand", "looping")) +
                          Message(0.0f, SetAnimation("wave", "true", "true", "looping")));
        CCompositeController controller(m_hBody);
        controller.SetAnimation(hMain, false);
        ASSERT_EQ(controller.GetElements().size(), 2u);
        CCompositeController* pLooping = controller.GetElements()[1];

        // The wave ends in the first step that begins past 0.5 s.
        for (int i = 0; i < 3; ++i)
            Player().Update(0.25f);
        EXPECT_EQ(controller.GetElements().size(), 2u);
        Player().Update(0.25f);
        ASSERT_EQ(controller.GetElements().size(), 1u);
        EXPECT_EQ(controller.GetElements()[0], pLooping);
        // Destroying "once" removes its root from under the arm, so the hand is again the arm's
        // only child.
        EXPECT_EQ(Joint(controller, "Body/Arm")->GetChildCount(), 1u);
        EXPECT_EQ(Joint(controller, "Body/Arm")->GetFirstChild(), Joint(controller, "Body/Arm/Hand"));
        // Two tracks remain: the body's and the looping element's.
        EXPECT_EQ(TrackCount(), 2u);
        for (int i = 0; i < 8; ++i)
            Player().Update(0.25f);
        EXPECT_EQ(controller.GetElements().size(), 1u);

        // The name is free again.
        controller.ImportElement(HatData(), "Body/Arm", "once");
        EXPECT_EQ(controller.GetElements().size(), 2u);
    }

    TEST_F(CompositeControllers, ALoopingAnimationImportsDuringItsFirstPassOnly)
    {
        const AnimationHandle hMain =
            Animation("main", 0.5f, "",
                      Message(0.0f, Import("hat", "Body/Arm", "hat")) +
                          Message(0.0f, SetAnimation("wave", "true", "false", "")) + Message(0.25f, "DoEvent"));
        CCompositeController controller(m_hBody);
        controller.SubscribeAnimationMessage(&m_MessageSubscriber);
        // The main animation loops with a length of 0.5 s, so six 0.25 s steps wrap it twice.
        controller.SetAnimation(hMain, true);
        EXPECT_EQ(controller.GetElements().size(), 1u);
        for (int i = 0; i < 6; ++i)
            Player().Update(0.25f);
        // Two wraps: each hands the two messages at time 0 on.
        EXPECT_EQ(controller.GetElements().size(), 1u);
        EXPECT_EQ(Take(), (Log{"handed on 5", "handed on 2", "handed on 4", "handed on 5", "handed on 2",
                               "handed on 4", "handed on 5"}));

        // Another animation starts a fresh first pass.
        const AnimationHandle hOther =
            Animation("other", 0.5f, "", Message(0.0f, Import("hat", "Body/Arm/Hand", "")));
        // Setting a different animation counts as a first pass again, so its import is carried
        // out.
        controller.SetAnimation(hOther, true);
        EXPECT_EQ(controller.GetElements().size(), 2u);
        EXPECT_EQ(controller.GetAnimation(), hOther);
    }

    TEST_F(CompositeControllers, AnEmptyElementNameTargetsTheLastImport)
    {
        const AnimationHandle hMain = Animation("main", 1.0f, "",
                                                Message(0.0f, Import("hat", "Body/Arm", "first")) +
                                                    Message(0.0f, Import("hat", "Body/Arm", "")) +
                                                    Message(0.0f, SetAnimation("wave", "true", "false", "")));
        CCompositeController controller(m_hBody);
        controller.SetAnimation(hMain, false);
        ASSERT_EQ(controller.GetElements().size(), 2u);
        EXPECT_FALSE(controller.GetElements()[0]->GetAnimation().IsValidHandle());
        EXPECT_EQ(controller.GetElements()[1]->GetAnimation(), m_hWave);
    }

    // One fatal case: the report text expected in the log and the calls that should end the
    // process.
    struct CFatalCase
    {
        const char* m_szReport;
        void (*m_pRun)(CCompositeController&, const DataHandle&, const AnimationHandle&);
    };

    TEST_F(CompositeControllers, ImportAndSetAnimationMessagesThatCannotBeCarriedOutEndTheProgram)
    {
        // Reports are matched verbatim, character for character, against what the controller
        // writes to the log.
        const CFatalCase cases[] = {
            {"m_Children.GetSize() > 0 failed\n Animation message sent but no skin has been imported \n",
             [](CCompositeController& _controller, const DataHandle&, const AnimationHandle& _hWave) {
                 // No element has been imported, so there is nothing for the child animation to
                 // target.
                 _controller.SetChildAnimation(_hWave, false, true, "");
             }},
            {"0 failed\n SetAnim message did not found element imported with the name 'ghost' \n",
             [](CCompositeController& _controller, const DataHandle& _hHat, const AnimationHandle& _hWave) {
                 _controller.ImportElement(_hHat, "Body/Arm", "hat");
                 _controller.SetChildAnimation(_hWave, false, true, "ghost");
             }},
            {"pJoint failed\n Unkown joint name 'Body/Nose' in Import Message  \n",
             [](CCompositeController& _controller, const DataHandle& _hHat, const AnimationHandle&) {
                 _controller.ImportElement(_hHat, "Body/Nose", "");
             }},
            {"m_NamedChildren.Find(_strInstanceName) == m_NamedChildren.End() failed\n An element imported named "
             "'hat' already exist in the controller! \n",
             [](CCompositeController& _controller, const DataHandle& _hHat, const AnimationHandle&) {
                 _controller.ImportElement(_hHat, "Body/Arm", "hat");
                 // A duplicate name is refused even when the joint is different.
                 _controller.ImportElement(_hHat, "Body/Arm/Hand", "hat");
             }},
        };
        // Each case gets a fresh log and controller, so reports and elements from one case cannot
        // satisfy or disturb another.
        for (const CFatalCase& testCase : cases)
        {
            ::Test::CLogFile log;
            CCompositeController controller(m_hBody);
            const DataHandle hHat = HatData();
            // The empty pattern accepts any stderr output, because the report is checked through
            // the log file instead.
            EXPECT_DEATH(testCase.m_pRun(controller, hHat, m_hWave), "");
            EXPECT_TRUE(log.Contains(testCase.m_szReport)) << testCase.m_szReport;
        }
    }

    TEST_F(CompositeControllers, AnAnimationSetBeforeTheDataIsReadyWaitsThenCountsFromZero)
    {
        // The resource is created without being loaded, so it stays not ready until SetReady.
        DataHandle hLate =
            Manager().GetOrCreateResource<CCompositeControllerData>(NameOf("late.ahscompositecontroller"));
        CCompositeController controller(hLate);
        EXPECT_EQ(controller.GetSkeleton(), nullptr);
        EXPECT_EQ(controller.GetPivot(), Maths::C3DVector(0, 0, 0));
        const AnimationHandle hWalk = Animation("walk", 1.0f, Key(0.0f, "ROOT", 5) + Key(0.25f, "ROOT", 6));
        controller.SetAnimation(hWalk, false);
        Player().Update(0.5f);
        Player().Update(0.5f);
        // Updates worth 1 s leave the track at time 0 while the data has no skeleton.
        EXPECT_EQ(controller.GetTrack()->GetTime(), 0.0f);

        hLate->SetReady();
        ASSERT_NE(controller.GetSkeleton(), nullptr);
        // Readiness creates the skeleton but poses nothing until the next Update.
        EXPECT_EQ(controller.GetSkeleton()->GetRootJoint()->GetPosition(), Maths::C3DVector(0, 0, 0));
        Player().Update(0.125f);
        EXPECT_EQ(controller.GetTrack()->GetTime(), 0.125f);
        // The expected 5 shows the key at time 0 applied at 0.125 s, not a value between it and
        // the key of 6 at 0.25 s.
        EXPECT_EQ(controller.GetSkeleton()->GetRootJoint()->GetPosition(), Maths::C3DVector(5, 0, 0));
    }

    TEST_F(CompositeControllers, AnElementWhoseDataHasNoSkeletonYetStaysUnplugged)
    {
        DataHandle hLate =
            Manager().GetOrCreateResource<CCompositeControllerData>(NameOf("late.ahscompositecontroller"));
        CCompositeController controller(m_hBody);
        controller.ImportElement(hLate, "Body/Arm", "late");
        ASSERT_EQ(controller.GetElements().size(), 1u);
        EXPECT_EQ(controller.GetElements()[0]->GetSkeleton(), nullptr);
        hLate->SetReady();
        ASSERT_NE(controller.GetElements()[0]->GetSkeleton(), nullptr);
        // When the data becomes ready after the import, the element's skeleton appears but is not
        // attached under the arm, whose only child remains the hand.
        EXPECT_EQ(controller.GetElements()[0]->GetSkeleton()->GetRootJoint()->GetParent(), nullptr);
        EXPECT_EQ(Joint(controller, "Body/Arm")->GetChildCount(), 1u);
        controller.RemoveAllElements();
        EXPECT_TRUE(controller.GetElements().empty());
    }

    TEST_F(CompositeControllers, StopAnimationRaisesTheEndAtOnceAndOnlyOnce)
    {
        CCompositeController controller(m_hBody);
        controller.SubscribeAnimationEnded(&m_EndedSubscriber);
        // Stopping with no animation set raises nothing.
        controller.StopAnimation();
        controller.SetAnimation(Animation("swing", 0.5f, Key(0.0f, "Body/Arm", 3)), false);
        EXPECT_EQ(Take(), Log());
        controller.StopAnimation();
        EXPECT_EQ(Take(), Log{"ended"});
        controller.StopAnimation();
        EXPECT_EQ(Take(), Log());

        // The natural end raises it too, one step after the length.
        controller.PlayAnimation(false);
        controller.SetAnimationSpeed(2.0f);
        Player().Update(0.25f);
        Player().Update(0.25f);
        EXPECT_EQ(controller.GetTrack()->GetTime(), 1.0f);
        EXPECT_EQ(Take(), Log());
        Player().Update(0.25f);
        EXPECT_EQ(Take(), Log{"ended"});
    }

    TEST_F(CompositeControllers, ThePivotIsTheWorldPositionOfThePivotJoint)
    {
        CCompositeController body(m_hBody);
        // The body's data has no pivot joint, and its pivot is the origin.
        EXPECT_EQ(body.GetPivot(), Maths::C3DVector(0, 0, 0));

        CCompositeController hat(HatData());
        ExpectAt(hat.GetPivot(), 2, 3);
        hat.SetPosition(Maths::C3DVector(5, -1, 0));
        // The pivot (2, 3) plus the position (5, -1) gives (7, 2).
        ExpectAt(hat.GetPivot(), 7, 2);
    }

    TEST_F(CompositeControllers, ADestroyedControllerDeletesItsElementsAndGivesEveryTrackBack)
    {
        const AnimationHandle hMain = Animation("main", 1.0f, "",
                                                Message(0.0f, Import("hat", "Body/Arm", "a")) +
                                                    Message(0.0f, SetAnimation("wave", "true", "false", "a")) +
                                                    Message(0.0f, Import("hat", "Body/Arm", "b")) +
                                                    Message(0.0f, SetAnimation("wave", "true", "true", "b")) +
                                                    Message(0.0f, Import("hat", "Body/Arm/Hand", "c")));
        auto pController = std::make_unique<CCompositeController>(m_hBody);
        pController->SetAnimation(hMain, true);
        ASSERT_EQ(pController->GetElements().size(), 3u);
        // Three tracks: the main animation's, and those of "a" and "b". "c" has no animation and
        // holds none.
        EXPECT_EQ(TrackCount(), 3u);

        // An element removed from outside leaves no entry behind.
        CCompositeController* pFirst = pController->GetElements()[0];
        pController->RemoveElement(pFirst);
        // RemoveElement also sets the caller's pointer to null.
        EXPECT_EQ(pFirst, nullptr);
        EXPECT_EQ(pController->GetElements().size(), 2u);
        EXPECT_EQ(TrackCount(), 2u);
        Player().Update(0.25f);

        pController.reset();
        // Destroying the controller gives back its own track and the tracks of its elements.
        EXPECT_EQ(TrackCount(), 0u);
        // Updating after destruction checks that the player holds no track of the deleted
        // controllers.
        Player().Update(0.25f);
    }

    TEST_F(CompositeControllers, AFigureDeletedByASubscriberDuringItsFirstPlayGivesItsTrackBackAfterwards)
    {
        // The message at time 0 is handed on to the deleter before the import that follows it.
        const AnimationHandle hMain =
            Animation("main", 1.0f, Key(0.0f, "Body/Arm", 1),
                      Message(0.0f, "DoEvent") + Message(0.0f, Import("hat", "Body/Arm", "")));
        CCompositeController* pController = new CCompositeController(m_hBody);
        ::Test::CFunctionSubscriber<void(const CAnimationMessage&)> deleter([&](const CAnimationMessage&) {
            delete pController;
            pController = nullptr;
            // Inside the callback the track is still held, because the first play is still
            // running.
            EXPECT_EQ(TrackCount(), 1u);
        });
        pController->SubscribeAnimationMessage(&deleter);
        {
            ::Test::CLogFile log;
            pController->SetAnimation(hMain, false);
        }
        EXPECT_EQ(pController, nullptr);
        EXPECT_EQ(TrackCount(), 0u);
        Player().Update(0.5f);
    }
}
