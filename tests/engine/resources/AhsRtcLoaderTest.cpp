/*
 * Tests loading of RTC files: the optional Size and AutoPlay keys, the CompositeController, and
 * the required Scenes block, whose children become scenes in file order. Each test loads text
 * through the fixture, and a CLogFile captures the log so the test can check either that nothing
 * was logged or which failure lines were. The failure tests wrap the load in EXPECT_DEATH, because
 * a file without Scenes, or a scene without Animation, ends the program after logging.
 */
#include "engine/resources/AhsRtcLoader.h"

#include "engine/animation/RtcData.h"
#include "engine/resources/DataFileTestSupport.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using RtcHandle = Engine::CTypedResourceHandle<Engine::CRtcData>;
    using AhsRtcLoaderTest = ::Test::CDataFileFixture;

    // Compares the whole rectangle at once and, on failure, prints its four edges in the
    // constructor's order: left, top, right, bottom.
    void ExpectRect(const Maths::CRect<float>& _rect, float _fLeft, float _fTop, float _fRight, float _fBottom)
    {
        EXPECT_EQ(_rect, Maths::CRect<float>(_fLeft, _fTop, _fRight, _fBottom))
            << _rect.left << " " << _rect.top << " " << _rect.right << " " << _rect.bottom;
    }

    TEST_F(AhsRtcLoaderTest, ScenesFollowTheFileOrderWhateverTheirNames)
    {
        ::Test::CLogFile log;
        const RtcHandle hRtc(LoadText("ahsrtc", "intro.ahsrtc",
                                      "ROOT\n{\n\tCompositeController Data/Rtc/Farmer.ahscompositecontroller\n"
                                      "\tScenes\n\t{\n"
                                      "\t\tIntro\n\t\t{\n\t\t\tAnimation Data/Rtc/Intro.ahsanimation\n"
                                      "\t\t\tBackground Data/Rtc/Sky.ahsmaterial\n\t\t\tLoop true\n\t\t}\n"
                                      "\t\tScene\n\t\t{\n\t\t\tAnimation Data/Rtc/Walk.ahsanimation\n"
                                      "\t\t\tCleanAtEnd TRUE\n\t\t}\n"
                                      "\t\tOutro\n\t\t{\n\t\t\tAnimation Data/Rtc/Outro.ahsanimation\n\t\t}\n"
                                      "\t}\n}\n"));
        ASSERT_TRUE(hRtc.IsValidHandle());
        // Without "Size", the window's size; without "AutoPlay", it plays by itself.
        ExpectRect(hRtc->GetRect(), 0, 0, 1024, 768);
        EXPECT_TRUE(hRtc->IsAutoPlay());
        ASSERT_TRUE(hRtc->GetCompositeController().IsValidHandle());
        // The name comes back with backslashes, although the file used forward slashes.
        EXPECT_EQ(hRtc->GetCompositeController()->GetName(), "Data\\Rtc\\Farmer.ahscompositecontroller");

        ASSERT_EQ(hRtc->GetSceneCount(), 3u);
        // One row per scene in file order; a null background means the scene must have no
        // background handle.
        const struct
        {
            const char* m_szAnimation;
            const char* m_szBackground;
            bool m_bLoop;
            bool m_bCleanAtEnd;
        } expected[] = {
            {"Data\\Rtc\\Intro.ahsanimation", "Data\\Rtc\\Sky.ahsmaterial", true, false},
            {"Data\\Rtc\\Walk.ahsanimation", nullptr, false, true},
            {"Data\\Rtc\\Outro.ahsanimation", nullptr, false, false},
        };
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            const Engine::CRtcScene& scene = hRtc->GetScene(i);
            ASSERT_TRUE(scene.m_hAnimation.IsValidHandle()) << i;
            EXPECT_EQ(scene.m_hAnimation->GetName(), expected[i].m_szAnimation) << i;
            EXPECT_EQ(scene.m_hBackground.IsValidHandle(), expected[i].m_szBackground != nullptr) << i;
            // Guarded so a missing handle is not dereferenced after the check above has already
            // failed.
            if (expected[i].m_szBackground && scene.m_hBackground.IsValidHandle())
            {
                EXPECT_EQ(scene.m_hBackground->GetName(), expected[i].m_szBackground) << i;
            }
            // Loop is read from "true" and CleanAtEnd from "TRUE", so both spellings count as
            // true; a scene that omits either key reads it as false.
            EXPECT_EQ(scene.m_bLoop, expected[i].m_bLoop) << i;
            EXPECT_EQ(scene.m_bCleanAtEnd, expected[i].m_bCleanAtEnd) << i;
        }
        EXPECT_TRUE(log.ReadLines().empty());
        // Index 3 is one past the last scene; the getter ends the program instead of returning a
        // scene.
        EXPECT_DEATH(hRtc->GetScene(3), "");
    }

    TEST_F(AhsRtcLoaderTest, SizeAndAutoPlayReplaceTheirDefaults)
    {
        ::Test::CLogFile log;
        // This file uses CRLF line ends where the other tests use bare newlines.
        const RtcHandle hRtc(Manager().LoadResource(
            WriteAhs("small.ahsrtc", "rtc", "ROOT\r\n{\r\n\tSize 640 480\r\n\tAutoPlay false\r\n\tScenes\r\n}\r\n")));
        EXPECT_TRUE(hRtc->IsReady());
        ExpectRect(hRtc->GetRect(), 0, 0, 640, 480);
        EXPECT_FALSE(hRtc->IsAutoPlay());
        EXPECT_FALSE(hRtc->GetCompositeController().IsValidHandle());
        // An empty "Scenes" is no error.
        EXPECT_EQ(hRtc->GetSceneCount(), 0u);
        EXPECT_TRUE(log.ReadLines().empty());
    }

    TEST_F(AhsRtcLoaderTest, TheWindowSizeIsReadWhenTheFileIsLoaded)
    {
        // The size is set before the load, so the expected 800 by 600, rather than 1024 by 768,
        // shows the window is read at load time.
        m_Application.SetWindowSize(800, 600);
        const RtcHandle hRtc(LoadText("ahsrtc", "window.ahsrtc", "ROOT {\n Scenes {\n }\n}\n"));
        ExpectRect(hRtc->GetRect(), 0, 0, 800, 600);
    }

    TEST_F(AhsRtcLoaderTest, AFileWithoutScenesEndsTheProgram)
    {
        ::Test::CLogFile log;
        // EXPECT_DEATH runs the load in a child process; the log checks after it can only pass if
        // the child wrote its lines to the log file before ending.
        EXPECT_DEATH(LoadText("ahsrtc", "noscenes.ahsrtc", "ROOT {\n Size 640 480\n}\n"), "");
        EXPECT_TRUE(log.Contains("pScenesNode failed\n Ahs RTC needs a scene node"));
        EXPECT_TRUE(log.Contains("noscenes.ahsrtc: required key 'Scenes' is missing"));
    }

    TEST_F(AhsRtcLoaderTest, ASceneWithoutAnimationEndsTheProgram)
    {
        ::Test::CLogFile log;
        EXPECT_DEATH(LoadText("ahsrtc", "noanimation.ahsrtc",
                              "ROOT {\n Scenes {\n  First {\n   Animation Data/a.ahsanimation\n  }\n"
                              "  Second {\n   Background Data/b.ahsmaterial\n  }\n }\n}\n"),
                     "");
        EXPECT_TRUE(log.Contains("pNode failed\n Ahs RTC scene needs an Animation Node"));
        // The missing key is reported with its full path, scene name included: the first scene has
        // its Animation, so only the second fails.
        EXPECT_TRUE(log.Contains("required key 'Scenes/Second/Animation' is missing"));
    }
}
