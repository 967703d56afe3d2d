/*
 * Checks loading progression data from text through a fixture that registers loaders for
 * progression, progression step and game object files. A progression file names its steps as
 * children of a Steps node, each child's value a file path; the tests expect the first Steps node
 * in the text, nested or not, to give one typed step handle per child in order, zero steps when
 * there are none, and the whole file refused when any step is not step data or not a valid file
 * name. Reports about long step names are expected to be shortened.
 */
#include "game/ProgressionData.h"

#include "base/Exception.h"
#include "game/GameDataFixture.h"
#include "game/GameDataLoaders.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using ProgressionHandle = Engine::CTypedResourceHandle<Game::CProgressionData>;

    class ProgressionDataTest : public ::Test::CGameDataFixture
    {
    protected:
        ProgressionDataTest()
        {
            // Registering each loader by extension lets step paths in a progression file be
            // resolved to typed resources.
            Add("progression", new Game::CAhsProgressionDataLoader());
            Add("progressionstep", new Game::CAhsProgressionStepLoader());
            Add("gameobject", new Game::CAhsGameObjectLoader());
        }

        // Resource names come back with backslashes, as the expected lists show.
        static std::vector<std::string> StepNames(const Game::CProgressionData& _data)
        {
            std::vector<std::string> names;
            for (std::uint32_t i = 0; i < _data.GetStepCount(); ++i)
                names.push_back(Engine::GetResourceName(_data.GetStep(i)));
            return names;
        }
    };

    TEST_F(ProgressionDataTest, TheFirstStepsNodeAnywhereGivesOneHandlePerChildInOrder)
    {
        // Child names such as Step, Anything or Later are not checked; only the path value counts,
        // and the root Steps node after the nested one is ignored.
        const ProgressionHandle hStory(LoadText("ahsprogression", "Story.ahsprogression",
                                                "ROOT\n{\n\tChapter\n\t{\n\t\tSteps\n\t\t{\n"
                                                "\t\t\tStep Data/Levels/One.ahsprogressionstep\n"
                                                "\t\t\tAnything Data/Levels/Two.ahsprogressionstep\n"
                                                "\t\t\tStep Data/Levels/Three.ahsprogressionstep\n"
                                                "\t\t}\n\t}\n\tSteps\n\t{\n\t\tLater Data/Levels/Four.ahsprogressionstep\n\t}\n}\n"));
        EXPECT_EQ(StepNames(*hStory), (std::vector<std::string>{"Data\\Levels\\One.ahsprogressionstep",
                                                                 "Data\\Levels\\Two.ahsprogressionstep",
                                                                 "Data\\Levels\\Three.ahsprogressionstep"}));
        for (std::uint32_t i = 0; i < hStory->GetStepCount(); ++i)
            EXPECT_NE(hStory->GetStep(i).Get(), nullptr) << "typed as step data";

        // Data that holds steps is not read again.
        LoadText("ahsprogression", "Story.ahsprogression", "ROOT\n{\n\tSteps\n\t{\n\t\tS Data/Levels/Five.ahsprogressionstep\n\t}\n}\n");
        EXPECT_EQ(hStory->GetStepCount(), 3u);
        EXPECT_FALSE(Manager().GetResource("Data\\Levels\\Five.ahsprogressionstep").IsValidHandle());

        ::Test::CLogFile log;
        // Index 3 is one past the last step: an invalid handle comes back and the bound error is
        // logged, not thrown.
        EXPECT_FALSE(hStory->GetStep(3).IsValidHandle());
        EXPECT_TRUE(log.Contains("Index out of bounds"));
    }

    TEST_F(ProgressionDataTest, NoStepsGiveAnEmptyProgression)
    {
        // A Steps node without children, a root without a Steps node and empty text each give zero
        // steps.
        for (const char* szText : {"ROOT\n{\n\tSteps\n}\n", "ROOT\n{\n}\n", ""})
        {
            const ProgressionHandle hEmpty(LoadText("ahsprogression", "Empty.ahsprogression", szText));
            EXPECT_EQ(hEmpty->GetStepCount(), 0u) << szText;
        }
    }

    TEST_F(ProgressionDataTest, AStepThatIsNoStepDataOrNoFileNameRefusesTheWholeFile)
    {
        // Each case pairs a bad step value with the expected log text: a game object file fails
        // the typed cast, a path with a question mark fails as a file name.
        const struct
        {
            const char* m_szStep;
            const char* m_szReport;
        } cases[] = {{"Data/Rock.ahsgameobject", "Invalid handle implicit cast"},
                     {"Data/Le?el.ahsprogressionstep", "is not a valid file name"}};
        for (const auto& testCase : cases)
        {
            ::Test::CLogFile log;
            // The handle is taken before loading so the test can see afterwards that no step was
            // kept.
            const ProgressionHandle hStory(Manager().GetOrCreateResource<Game::CProgressionData>("Bad.ahsprogression"));
            try
            {
                LoadText("ahsprogression", "Bad.ahsprogression",
                         std::string("ROOT\n{\n\tSteps\n\t{\n\t\tA Data/Levels/One.ahsprogressionstep\n\t\tB ") +
                             testCase.m_szStep + "\n\t}\n}\n");
                ADD_FAILURE() << testCase.m_szStep << " was accepted";
            }
            catch (const Base::CException& exception)
            {
                // The message names the file and, quoted, the failing child B, though child A
                // before it was valid.
                EXPECT_NE(exception.GetMessage().find("Bad.ahsprogression"), std::string::npos);
                EXPECT_NE(exception.GetMessage().find("'B'"), std::string::npos) << exception.GetMessage();
            }
            EXPECT_TRUE(log.Contains(testCase.m_szReport)) << testCase.m_szStep;
            // A was valid but is not kept: a refused file adds no steps at all.
            EXPECT_EQ(hStory->GetStepCount(), 0u) << "none of the file's steps";
        }

        // A long step name is given by its start.
        const std::string strLong(5000, 'L');
        ::Test::CLogFile log;
        try
        {
            LoadText("ahsprogression", "Long.ahsprogression",
                     "ROOT\n{\n\tSteps\n\t{\n\t\t" + strLong + " Data/Rock.ahsgameobject\n\t}\n}\n");
            ADD_FAILURE() << "the step was accepted";
        }
        catch (const Base::CException& exception)
        {
            EXPECT_NE(exception.GetMessage().find("step \"" + strLong.substr(0, 200) +
                                                  "\" (5000 characters) is not progression step data"),
                      std::string::npos)
                << exception.GetMessage().substr(0, 1000);
            EXPECT_LT(exception.GetMessage().size(), 1000u);
        }
        EXPECT_TRUE(log.Contains("\"" + strLong.substr(0, 200) + "\" (5000 characters) names a file of another class"));
        for (const std::string& strLine : log.ReadLines())
            EXPECT_LT(strLine.size(), 1000u);
    }
}
