/*
 * Tests the level-info resource and the CLevelInfo and CLevelProgression wrappers built on it.
 * Info files are either parsed from text through LoadText or written with a version 2 header and
 * loaded as the steps of a progression file. Loading a progression needs the progression and
 * progression-step loaders the fixture registers. The tests check which keys are read and where,
 * that the type has no saver, how results keep bests and wrap counts in their packed words, and
 * how a progression walks its infos.
 */
#include "veve/levels/LevelInfo.h"

#include "game/ProgressionData.h"
#include "support/LogFile.h"
#include "veve/support/VeveDataFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    using InfoHandle = Engine::CTypedResourceHandle<Orx::CLevelInfoData>;

    class LevelInfoTest : public ::Test::CVeveDataFixture
    {
    protected:
        LevelInfoTest()
        {
            // Registers loaders for the two progression extensions so that LoadProgression and the
            // step test can read those files.
            Add("progression", new Game::CAhsProgressionDataLoader());
            Add("progressionstep", new Game::CAhsProgressionStepLoader());
        }

        // A level-info file of the level file, as the farm's version writes it.
        Base::CFileName WriteInfo(const std::string& _strName, const std::string& _strLevel)
        {
            return Write(_strName, ::Test::MakeHeaderFile('A', "ahs", "levelinfo", 2,
                                                          "ROOT\n{\n\tStepFileName " + _strLevel + "\n}\n"));
        }

        // A progression file naming the step files, in order.
        Engine::CTypedResourceHandle<Game::CProgressionData> LoadProgression(const std::vector<Base::CFileName>& _steps)
        {
            // Each step becomes one Step line inside a Steps block, in the order given; the text
            // goes through WriteAhs and is loaded through the manager.
            std::string strText = "ROOT\n{\n\tSteps\n\t{\n";
            for (const Base::CFileName& step : _steps)
                strText += "\t\tStep " + std::string(step.GetFullFileName()) + "\n";
            strText += "\t}\n}\n";
            return Manager().LoadResource(WriteAhs("Story.ahsprogression", "progression", strText));
        }
    };

    TEST_F(LevelInfoTest, TheFileGivesTheStepAndItsOwnKeys)
    {
        // Category and WinRtcIdentifier are found inside Menu, and LevelUnlocked inside Deep, so
        // these keys are searched below the top level. LevelUnlocked keeps its entries in file
        // order, Z before A, and drops the one whose name is not valid.
        InfoHandle hInfo = LoadText("ahslevelinfo", "One.ahslevelinfo",
                                    "ROOT\n{\n\tStepFileName Data/Levels/One.ahslevel\n"
                                    "\tMenu\n\t{\n\t\tCategory Farm\n\t\tWinRtcIdentifier Won\n\t}\n"
                                    "\tLoseRtcIdentifier Lost\n"
                                    "\tDeep\n\t{\n\t\tLevelUnlocked\n\t\t{\n"
                                    "\t\t\tZ Data/Levels/Endless2.ahslevel\n\t\t\tA Data/Levels/Endless1.ahslevel\n"
                                    "\t\t\tBad Data/Le?vels.ahslevel\n\t\t}\n\t}\n}\n");
        ASSERT_NE(hInfo.Get(), nullptr);
        // CLevelInfo wraps the handle; ShowGoldMedal is true when the file does not set it.
        Orx::CLevelInfo info(hInfo);
        EXPECT_EQ(info.GetLevelName().GetFullFileName(), "Data\\Levels\\One.ahslevel");
        EXPECT_TRUE(info.ShowGoldMedal());
        EXPECT_EQ(info.GetCategory(), "Farm");
        EXPECT_EQ(info.GetWinRtcIdentifier(), "Won");
        EXPECT_EQ(info.GetLoseRtcIdentifier(), "Lost");
        ASSERT_EQ(info.GetLevelUnlockedCount(), 2u);
        EXPECT_EQ(info.GetLevelUnlocked(0).GetFullFileName(), "Data\\Levels\\Endless2.ahslevel");
        EXPECT_EQ(info.GetLevelUnlocked(1).GetFullFileName(), "Data\\Levels\\Endless1.ahslevel");
        ::Test::CLogCapture log;
        // An index past the end logs a report and returns an invalid name instead of failing.
        EXPECT_FALSE(info.GetLevelUnlocked(2).IsValid());
        EXPECT_TRUE(log.HasContaining("Index out of bounds"));

        // The value no reads as false.
        InfoHandle hHidden = LoadText("ahslevelinfo", "Two.ahslevelinfo", "ROOT\n{\n\tShowGoldMedal no\n}\n");
        EXPECT_FALSE(Orx::CLevelInfo(hHidden).ShowGoldMedal());
    }

    TEST_F(LevelInfoTest, LevelInfoFilesCannotBeSaved)
    {
        InfoHandle hInfo = Manager().GetOrCreateResource<Orx::CLevelInfoData>("Kept.ahslevelinfo");
        // Level infos are only read: asking the manager to save one ends the program.
        EXPECT_DEATH(Manager().Save(hInfo, Base::CFileName(m_Dir.File("Kept.ahslevelinfo"))),
                     "No Saver for this type of file");
    }

    TEST_F(LevelInfoTest, ResultsKeepTheBestAndCountsWrap)
    {
        // An info with no data still keeps results. The best score starts at the largest 32-bit
        // value so any first score is lower, counts start at zero, and the level starts locked.
        Orx::CLevelInfo info{InfoHandle()};
        EXPECT_EQ(info.GetBestScore(), 4294967295u);
        EXPECT_EQ(info.GetPlayCount() + info.GetWonCount() + info.GetGoldCount() + info.GetBestCycleCount(), 0u);
        EXPECT_TRUE(info.IsLocked());
        // Lower scores are better, so 6000 after 5000 leaves 5000. Cycle counts go the other way
        // and keep the highest, 3 over 2.
        info.SubmitScore(5000);
        info.SubmitScore(6000);
        EXPECT_EQ(info.GetBestScore(), 5000u);
        info.SubmitCycleCount(3);
        info.SubmitCycleCount(2);
        EXPECT_EQ(info.GetBestCycleCount(), 3u);
        // 65536 increments bring the play count back to 0, so it holds 16 bits.
        for (int i = 0; i < 65536; ++i)
            info.IncrementPlayCount();
        EXPECT_EQ(info.GetPlayCount(), 0u);

        // The six words a save copies: play and lost counts share the first.
        info.IncrementPlayCount();
        info.IncrementLostCount();
        info.IncrementLostCount();
        info.IncrementWonCount();
        // Word 0 packs play count 1 in its low half and lost count 2 shifted by 16. Word 1 is the
        // won count, and words 4 and 5 are the best score and best cycle count. Words 2 and 3 are
        // not checked here.
        std::uint32_t auWords[6];
        std::memcpy(auWords, &info.GetResults(), sizeof(auWords));
        EXPECT_EQ(auWords[0], 1u | (2u << 16));
        EXPECT_EQ(auWords[1], 1u);
        EXPECT_EQ(auWords[4], 5000u);
        EXPECT_EQ(auWords[5], 3u);
    }

    TEST_F(LevelInfoTest, AProgressionOfLevelInfos)
    {
        const Base::CFileName one = WriteInfo("One.ahslevelinfo", "Data/One.ahslevel");
        const Base::CFileName two = WriteInfo("Two.ahslevelinfo", "Data/Two.ahslevel");
        const Base::CFileName three = WriteInfo("Three.ahslevelinfo", "Data/Three.ahslevel");
        // Before SetData there are no infos, so both previous and current are null.
        Orx::CLevelProgression progression;
        EXPECT_EQ(progression.GetPreviousLevelInfo(), nullptr);
        EXPECT_EQ(progression.GetCurrentLevelInfo(), nullptr);
        progression.SetData(LoadProgression({one, two, three}));
        ASSERT_EQ(progression.GetLevelInfoCount(), 3u);
        Orx::CLevelInfo* pFirst = progression.GetLevelInfo(0);
        ASSERT_NE(pFirst, nullptr);
        EXPECT_EQ(pFirst->GetLevelName().GetFullFileName(), "Data\\One.ahslevel");
        // At index 0 the previous info is the current one, since there is none before it.
        EXPECT_EQ(progression.GetPreviousLevelInfo(), pFirst);
        EXPECT_EQ(progression.GetCurrentLevelInfo(), pFirst);
        progression.SetCurrent(2);
        EXPECT_EQ(progression.GetPreviousLevelInfo(), progression.GetLevelInfo(1));
        // Moving to index 3, one past the last, leaves no current info; reading index 3 directly
        // logs an out-of-bounds report and returns null.
        progression.SetCurrent(3);
        EXPECT_EQ(progression.GetCurrentLevelInfo(), nullptr);
        ::Test::CLogCapture log;
        EXPECT_EQ(progression.GetLevelInfo(3), nullptr);
        EXPECT_TRUE(log.HasContaining("Index out of bounds"));
    }

    TEST_F(LevelInfoTest, AStepThatIsNoLevelInfoEndsTheProgram)
    {
        // A step file of the plain step type, not a level info. The progression's cast of it to a
        // level info ends the program.
        const Base::CFileName plain =
            WriteAhs("Plain.ahsprogressionstep", "progressionstep", "ROOT\n{\n\tStepFileName Data/One.ahslevel\n}\n");
        EXPECT_DEATH(
            {
                Orx::CLevelProgression progression;
                progression.SetData(LoadProgression({plain}));
            },
            "Invalid handle explicit cast");
    }
}
