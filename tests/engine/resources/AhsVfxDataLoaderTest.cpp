/*
 * Tests the loader registered for the "ahsvfx" extension, checking the CVfxData it builds. Most
 * tests run the loader on inline text through the fixture's LoadText; one writes a headed file and
 * loads it through the resource manager. The text is a brace-nested key/value tree. The tests show
 * that keys are found at any nesting depth and that the files they name are requested with
 * backslash separators. Flags turn on only for the word true in any letter case, and a number that
 * does not parse reads as 0.
 */
#include "engine/resources/AhsVfxDataLoader.h"

#include "engine/animation/VfxData.h"
#include "engine/resources/DataFileTestSupport.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using VfxHandle = Engine::CTypedResourceHandle<Engine::CVfxData>;
    using AhsVfxDataLoaderTest = ::Test::CDataFileFixture;

    TEST_F(AhsVfxDataLoaderTest, AnEmptyFileKeepsEveryDefault)
    {
        // The text is only an empty ROOT block with CRLF line ends, yet the handle is valid and
        // every getter returns its default: no controller or animation handle, speed 0 and all
        // three flags false.
        const VfxHandle hVfx(LoadText("ahsvfx", "empty.ahsvfx", "ROOT\r\n{\r\n}\r\n"));
        ASSERT_TRUE(hVfx.IsValidHandle());
        EXPECT_FALSE(hVfx->GetCompositeController().IsValidHandle());
        EXPECT_FALSE(hVfx->GetAnimation().IsValidHandle());
        EXPECT_EQ(hVfx->GetRandomSpeed(), 0.0f);
        EXPECT_FALSE(hVfx->IsAutoLaunch());
        EXPECT_FALSE(hVfx->IsRandomLaunch());
        EXPECT_FALSE(hVfx->IsLoop());
    }

    TEST_F(AhsVfxDataLoaderTest, KeysAreFoundAtAnyDepthAndTheirFilesRequested)
    {
        // The controller and animation keys sit inside a nested Vfx block while the flags sit
        // directly in ROOT. LoadText turns deferred loading on, so the two named files are only
        // queued and need not exist.
        const VfxHandle hVfx(LoadText("ahsvfx", "puff.ahsvfx",
                                      "ROOT\n{\n\tVfx\n\t{\n"
                                      "\t\tCompositeController Data/Vfx/Puff.ahscompositecontroller\n"
                                      "\t\tAnimation Data/Vfx/Puff.ahsanimation\n\t}\n\tAutoLaunch true\n"
                                      "\tRandomLaunch TRUE\n\tRandomSpeed 0.25\n}\n"));
        ASSERT_TRUE(hVfx->GetCompositeController().IsValidHandle());
        // The requested resource's name has the forward slashes of the text turned into
        // backslashes.
        EXPECT_EQ(hVfx->GetCompositeController()->GetName(), "Data\\Vfx\\Puff.ahscompositecontroller");
        ASSERT_TRUE(hVfx->GetAnimation().IsValidHandle());
        EXPECT_EQ(hVfx->GetAnimation()->GetName(), "Data\\Vfx\\Puff.ahsanimation");
        EXPECT_TRUE(hVfx->IsAutoLaunch());
        EXPECT_TRUE(hVfx->IsRandomLaunch());
        // No Loop key appears in the text, so the flag keeps its default false.
        EXPECT_FALSE(hVfx->IsLoop());
        EXPECT_FLOAT_EQ(hVfx->GetRandomSpeed(), 0.25f);
    }

    TEST_F(AhsVfxDataLoaderTest, OnlyTrueInAnyLetterCaseSetsAFlag)
    {
        // Each case puts m_szValue after the Loop key and gives the flag expected. The whole word
        // true in any letter case sets it; 1, yes, an empty value and true with a trailing
        // character do not.
        const struct
        {
            const char* m_szValue;
            bool m_bLoop;
        } cases[] = {{"TRUE", true}, {"true", true}, {"tRuE", true}, {"1", false}, {"yes", false}, {"", false},
                     {"true!", false}};
        int iFile = 0;
        for (const auto& testCase : cases)
        {
            // The pre-increment gives each case its own resource name, loop1.ahsvfx to
            // loop7.ahsvfx. The ROOT brace shares the name's line here.
            const VfxHandle hVfx(LoadText("ahsvfx", "loop" + std::to_string(++iFile) + ".ahsvfx",
                                          std::string("ROOT {\n Loop ") + testCase.m_szValue + "\n}\n"));
            EXPECT_EQ(hVfx->IsLoop(), testCase.m_bLoop) << testCase.m_szValue;
        }
    }

    TEST_F(AhsVfxDataLoaderTest, AFileWithItsHeaderLoadsThroughTheResourceManager)
    {
        // WriteAhs prefixes the text with the ahs header of type vfx, so this load goes through
        // the manager's file path. The fixture keeps deferred loading off, so the resource is
        // ready on return.
        const VfxHandle hVfx(Manager().LoadResource(
            WriteAhs("spark.ahsvfx", "vfx", "ROOT\r\n{\r\n\tLoop true\r\n\tRandomSpeed oops\r\n}\r\n")));
        ASSERT_TRUE(hVfx.IsValidHandle());
        EXPECT_TRUE(hVfx->IsReady());
        EXPECT_TRUE(hVfx->IsLoop());
        // A number that does not parse reads as 0.
        EXPECT_EQ(hVfx->GetRandomSpeed(), 0.0f);
    }

    TEST_F(AhsVfxDataLoaderTest, AnAnimationKeyNamingAnotherKindOfFileEndsTheProgram)
    {
        ::Test::CLogFile log;
        // Glow.pssource names no animation, so the typed handle conversion fails and ends the
        // process. That is why the load runs inside a death test, and the log is then checked for
        // the failed cast message.
        EXPECT_DEATH(LoadText("ahsvfx", "wrong.ahsvfx", "ROOT {\n Animation Data/Shaders/Glow.pssource\n}\n"), "");
        EXPECT_TRUE(log.Contains("Invalid handle implicit cast"));
    }
}
