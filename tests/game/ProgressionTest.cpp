/*
 * Checks the progression that walks a list of level steps built from progression data. The fixture
 * gives the test application a fresh resource manager and builds progression data in code, one
 * step resource per level file, marking it ready unless told not to; its destructor clears the
 * localizer and releases the data handle before releasing and detaching the manager. Tests cover
 * unlocking and progressing to the end, finding the current step from unlocked ones, looking up a
 * level's index, steps appearing only once data is ready, and localized names.
 */
#include "game/Progression.h"

#include "engine/application/Localizer.h"
#include "engine/resources/ResourceManager.h"
#include "engine/support/AppTestSupport.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    class ProgressionTest : public ::testing::Test
    {
    protected:
        ProgressionTest()
        {
            // The manager is handed to the application before Init, so this one serves the whole
            // test.
            m_pManager = new Engine::CResourceManager();
            m_Application.ReplaceResourceManager(m_pManager);
            m_pManager->Init();
        }
        ~ProgressionTest() override
        {
            m_Application.SetLocalizer(nullptr);
            m_hData.Release();
            m_pManager->Release();
            m_Application.ReplaceResourceManager(nullptr);
        }

        // A progression data of steps with these level files.
        Engine::CTypedResourceHandle<Game::CProgressionData> Data(const std::vector<std::string>& _levels,
                                                                  bool _bReady = true)
        {
            // Steps are named Step0, Step1 and so on by their index in the list.
            m_hData = m_pManager->GetOrCreateResource<Game::CProgressionData>("Story.ahsprogression");
            // The handle gives const access, so the cast is how the test fills in what a loader
            // would set.
            auto* pData = const_cast<Game::CProgressionData*>(m_hData.Get());
            for (std::size_t i = 0; i < _levels.size(); ++i)
            {
                Engine::CTypedResourceHandle<Game::CProgressionStepData> hStep =
                    m_pManager->GetOrCreateResource<Game::CProgressionStepData>("Step" + std::to_string(i));
                const_cast<Game::CProgressionStepData*>(hStep.Get())->m_StepFileName =
                    Base::CFileName(_levels[i].c_str());
                pData->AddStep(hStep);
            }
            // Left not ready, the data gives the progression no steps until SetReady is called.
            if (_bReady)
                pData->SetReady();
            return m_hData;
        }

        ::Test::CTestApplication<> m_Application;
        Engine::CResourceManager* m_pManager = nullptr;
        Engine::CTypedResourceHandle<Game::CProgressionData> m_hData;
    };

    TEST_F(ProgressionTest, ProgressUnlocksStepByStepAndEndsOverOnTheLast)
    {
        Game::CProgression progression;
        progression.SetData(Data({"A.lvl", "B.lvl", "C.lvl"}));
        ASSERT_EQ(progression.GetLevelInfoCount(), 3u);
        EXPECT_TRUE(progression.AreAllLocked());
        // UnlockFirst opens step 0; each Progress unlocks the next and moves to it, so two calls
        // reach index 2 with all three unlocked.
        progression.UnlockFirst();
        progression.Progress();
        progression.Progress();
        EXPECT_EQ(progression.GetCurrentIndex(), 2u);
        for (std::uint32_t i = 0; i < 3; ++i)
            EXPECT_FALSE(progression.GetStep(i)->IsLocked()) << i;
        EXPECT_FALSE(progression.IsOver());
        // Progressing from the last step keeps the index and marks the progression over.
        progression.Progress();
        EXPECT_TRUE(progression.IsOver());
        EXPECT_EQ(progression.GetCurrentIndex(), 2u);
        EXPECT_EQ(progression.GetCurrentStep(), progression.GetStep(2));

        progression.LockAll();
        EXPECT_TRUE(progression.AreAllLocked());
        // With all locked, SetCurrent refuses step 1 but accepts the last step, and refuses index
        // 5, after which the current step is null.
        EXPECT_FALSE(progression.SetCurrent(1));
        EXPECT_TRUE(progression.SetCurrent(2));
        EXPECT_FALSE(progression.SetCurrent(5));
        EXPECT_EQ(progression.GetCurrentStep(), nullptr);
        // SetOver keeps index 2 and marks the progression over.
        progression.SetOver();
        EXPECT_EQ(progression.GetCurrentIndex(), 2u);
        EXPECT_TRUE(progression.IsOver());
    }

    TEST_F(ProgressionTest, RefreshCurrentFindsTheLastUnlockedStep)
    {
        Game::CProgression progression;
        progression.SetData(Data({"A.lvl", "B.lvl", "C.lvl"}));
        // RefreshCurrent returns the step count; with nothing unlocked the index falls back to 0.
        EXPECT_EQ(progression.RefreshCurrent(), 3u);
        EXPECT_EQ(progression.GetCurrentIndex(), 0u) << "none unlocked";
        EXPECT_FALSE(progression.IsOver());
        progression.GetStep(0)->Unlock();
        progression.GetStep(2)->Unlock();
        // With steps 0 and 2 unlocked the index is the last unlocked one, 2, and as that is the
        // last step the progression is over.
        EXPECT_EQ(progression.RefreshCurrent(), 3u);
        EXPECT_EQ(progression.GetCurrentIndex(), 2u);
        EXPECT_TRUE(progression.IsOver());

        // With no steps the count is 0, nothing is over, all count as locked, and UnlockFirst must
        // still run without a step to unlock.
        progression.ClearSteps();
        EXPECT_EQ(progression.RefreshCurrent(), 0u);
        EXPECT_FALSE(progression.IsOver()) << "no steps";
        EXPECT_TRUE(progression.AreAllLocked());
        progression.UnlockFirst();
    }

    TEST_F(ProgressionTest, LevelIndexIsTheFirstStepOfTheFile)
    {
        Game::CProgression progression;
        // A.lvl appears at 0 and 2: the lookup gives the first, 0, and -1 for a file not listed.
        progression.SetData(Data({"A.lvl", "B.lvl", "A.lvl"}));
        EXPECT_EQ(progression.GetLevelIndex(Base::CFileName("B.lvl")), 1);
        EXPECT_EQ(progression.GetLevelIndex(Base::CFileName("A.lvl")), 0);
        EXPECT_EQ(progression.GetLevelIndex(Base::CFileName("Z.lvl")), -1);
    }

    TEST_F(ProgressionTest, StepsAppearOnlyOnceTheDataIsReady)
    {
        Game::CProgression progression;
        auto hData = Data({"A.lvl", "B.lvl"}, false);
        progression.SetData(hData);
        EXPECT_EQ(progression.GetLevelInfoCount(), 0u);
        // The index is set while there are no steps and is kept once they appear, without marking
        // the progression over.
        progression.SetCurrent(1);
        const_cast<Game::CProgressionData*>(hData.Get())->SetReady();
        ASSERT_EQ(progression.GetLevelInfoCount(), 2u);
        EXPECT_EQ(progression.GetStep(1)->GetLevelName(), Base::CFileName("B.lvl"));
        EXPECT_EQ(progression.GetCurrentIndex(), 1u) << "the current index stays";
        EXPECT_FALSE(progression.IsOver()) << "set while there were no steps, and loading keeps it";
    }

    TEST_F(ProgressionTest, AnEmptyNameIdentifierGivesEmptyTextWithoutAskingTheLocalizer)
    {
        Engine::CLocalizer localizer;
        m_Application.SetLocalizer(&localizer);
        Game::CProgression progression;
        auto hData = Data({"A.lvl"});
        progression.SetData(hData);
        ::Test::CLogFile log;
        const Game::CProgressionStep& step = *progression.GetStep(0);
        // An unchanged number of log lines is taken as sign that the localizer was not asked.
        const std::size_t uLines = log.ReadLines().size();
        EXPECT_EQ(step.GetLocalizedName(), "");
        EXPECT_EQ(step.GetLocalizedDescription(), "");
        EXPECT_EQ(log.ReadLines().size(), uLines) << "the localizer was not asked";
        // The localizer has a non-empty text for this identifier, so the comparison below cannot
        // pass on empty strings.
        EXPECT_NE(localizer.LocalizeText("LVL_A"), "");
        auto* pStepData = const_cast<Game::CProgressionStepData*>(step.GetData().Get());
        // Once the step data has an identifier, the step's name is the localizer's text for it,
        // read at call time.
        pStepData->m_strNameIdentifier = "LVL_A";
        EXPECT_EQ(step.GetLocalizedName(), localizer.LocalizeText("LVL_A"));
        // A step with no preview set gives an invalid handle.
        EXPECT_FALSE(step.GetPreview().IsValidHandle());
    }
}
