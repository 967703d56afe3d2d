// The game scripts of the generated data, run by the real farm application
// in this process: checked data, a user folder of the test's own, the dummy
// video driver and the null renderer.
#include "base/DirName.h"
#include "base/FileSystem.h"
#include "base/Logger.h"
#include "engine/application/EntryPoint.h"
#include "engine/platform/PlatformTestSetup.h"
#include "engine/platform/SdlSystem.h"
#include "game/GameState.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/core/SystemModule.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Form.h"
#include "gui/widgets/Image.h"
#include "support/TempDir.h"
#include "tools/support/GameRun.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/LevelInfo.h"
#include "veve/levels/Player.h"
#include "veve/levels/Save.h"
#include "veve/levels/SaveManager.h"
#include "veve/support/HaldrunFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
    namespace fs = std::filesystem;

    // The home folder of the running test: its user folder lies below.
    Base::CString s_strHome;
    Base::CString TestHome()
    {
        return s_strHome;
    }
    Base::CString NoDataHome()
    {
        return Base::CString();
    }

    // The game works in the generated folder with an empty user folder of
    // its own while the object lives.
    class CGameFolder
    {
    public:
        CGameFolder()
        {
            m_PreviousLogFile = Base::CLogger::GetLogFileName();
            char szFolder[4096] = {};
            m_strPrevious = getcwd(szFolder, sizeof(szFolder)) ? szFolder : "/";
            s_strHome = Base::CString(m_Home.GetPath());
            Engine::CSdlSystem::SetHomeFolderFunction(&TestHome);
            Engine::CSdlSystem::SetDataHomeFunction(&NoDataHome);
            EXPECT_TRUE(Base::CFileSystem::GetInstance().SetCurrentDirectory(
                Base::CDirName(::Test::GeneratedGameFolder().string() + "/")));
        }
        ~CGameFolder()
        {
            if (!Base::CFileSystem::GetInstance().SetCurrentDirectory(Base::CDirName(m_strPrevious + "/")))
            {
                EXPECT_EQ(chdir("/"), 0);
            }
            ::Test::InstallTestPlatform();
            // The log file lay in the user folder that goes now.
            Base::CLogger::GetLogFileName() = m_PreviousLogFile;
        }
        CGameFolder(const CGameFolder&) = delete;
        CGameFolder& operator=(const CGameFolder&) = delete;

    private:
        ::Test::CTempDir m_Home;
        std::string m_strPrevious;
        Base::CFileName m_PreviousLogFile;
    };

    // Every save file of the save folder, by file name.
    std::vector<std::string> SaveFiles()
    {
        std::string strFolder = Orx::CSaveManager::GetSaveFolder();
        std::replace(strFolder.begin(), strFolder.end(), '\\', '/');
        std::vector<std::string> files;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(strFolder, error))
            files.push_back(entry.path().filename().string());
        return files;
    }

    GUI::CWindow* FindWindow(const char* _szModule, const char* _szForm, const char* _szWindow)
    {
        GUI::CGuiManager* pGui = GUI::GetGuiManager();
        GUI::CGuiModule* pModule = pGui ? pGui->GetModule(_szModule) : nullptr;
        GUI::CForm* pForm = pModule ? pModule->GetForm(_szForm) : nullptr;
        return pForm ? pForm->GetChild(Base::CString(_szWindow)) : nullptr;
    }

    std::string ErrorLines(const ::Test::CLogCapture& _log)
    {
        std::string strErrors;
        for (const std::string& strLine : _log.GetLines())
        {
            if (strLine.find("ERROR: ") != std::string::npos || strLine.find("][Error]") != std::string::npos ||
                strLine.find("][Warning]") != std::string::npos || strLine.find("failed\n") != std::string::npos)
                strErrors += strLine + "\n";
        }
        return strErrors;
    }

    TEST(GameScriptsTest, TheFirstMainMenuHasThePlayersSaveTheFirstStoryLevelAndTheForms)
    {
        ::Test::CNullSoundDevice soundDevice;
        CGameFolder folder;
        ::Test::CFakeClock clock;
        ::Test::CLogCapture log;
        ::Test::CTestApplication<Orx::CHaldrun> application;
        ASSERT_TRUE(application.InitWith(""));
        application.PerformInitActions();
        ASSERT_TRUE(::Test::TickUntilState(application, clock, Game::State::MainMenu, 400));

        // One save, the player's, current and on disk.
        Orx::CSaveManager* pSaves = application.GetSaveManager();
        ASSERT_NE(pSaves, nullptr);
        ASSERT_EQ(pSaves->GetProfileCount(), 1u);
        EXPECT_EQ(pSaves->GetSave(0)->GetName(), "Player");
        EXPECT_EQ(pSaves->GetCurrentProfile(), pSaves->GetSave(0));
        EXPECT_EQ(SaveFiles(), std::vector<std::string>{Orx::CSaveManager::EncodeProfileName("Player") + "." +
                                                        Orx::CSaveManager::s_szExtension});
        // The save's casual mode is off, so time limits count.
        ASSERT_NE(application.GetPlayer(), nullptr);
        EXPECT_FALSE(application.GetPlayer()->IsInCasualMode());

        Orx::CLevelProgression* pStory = application.GetStoryLine();
        ASSERT_EQ(pStory->GetLevelInfoCount(), 2u);
        EXPECT_EQ(pStory->GetCurrentIndex(), 0u);
        EXPECT_EQ(pStory->GetCurrentLevelInfo(), pStory->GetLevelInfo(0));
        EXPECT_FALSE(pStory->GetLevelInfo(0)->IsLocked());
        EXPECT_TRUE(pStory->GetLevelInfo(1)->IsLocked());

        // The display the level fills: the cargo slots Marvin's products fly
        // to and the objectives, in a module that lets clicks through.
        for (int i = 0; i < 4; ++i)
        {
            const std::string strSlot = "CargoImage" + std::to_string(i);
            EXPECT_NE(Base::DynamicCast<GUI::CImage>(FindWindow("InGame", "MarvinCargo", strSlot.c_str())), nullptr)
                << strSlot;
            const std::string strObjective = "ObjectiveImage" + std::to_string(i);
            EXPECT_NE(Base::DynamicCast<GUI::CImage>(FindWindow("InGame", "ObjectivesForm", strObjective.c_str())),
                      nullptr)
                << strObjective;
        }
        GUI::CGuiManager* pGui = application.GetGuiManager();
        ASSERT_NE(pGui->GetModule("InGame"), nullptr);
        EXPECT_FALSE(pGui->GetModule("InGame")->DoesHandleInputs());
        EXPECT_EQ(pGui->GetSystemModule()->GetForm("RewardPopup"), nullptr);
        // The menu takes clicks on its two buttons.
        ASSERT_NE(pGui->GetModule("MainMenu"), nullptr);
        EXPECT_TRUE(pGui->GetModule("MainMenu")->DoesHandleInputs());
        EXPECT_TRUE(pGui->GetModule("MainMenu")->IsVisible());
        ASSERT_NE(pGui->GetModule("MainMenu")->GetForm("MainMenuForm"), nullptr);
        EXPECT_TRUE(pGui->GetModule("MainMenu")->GetForm("MainMenuForm")->IsVisible());
        EXPECT_NE(Base::DynamicCast<GUI::CButton>(FindWindow("MainMenu", "MainMenuForm", "PlayButton")), nullptr);
        EXPECT_NE(Base::DynamicCast<GUI::CButton>(FindWindow("MainMenu", "MainMenuForm", "QuitButton")), nullptr);
        EXPECT_TRUE(pGui->IsStyleAvailable());

        application.Stop();
        EXPECT_EQ(ErrorLines(log), "");
    }

    // The farm application of a whole program run that, once in the main
    // menu, either asks for an ordered end (exit code 0) or clicks the
    // menu's "Quit" as a player does: the platform's mouse events, one a
    // frame (the pointer onto the button, the press, the release).
    bool s_bClickQuit = false;

    class CMenuHaldrun : public Orx::CHaldrun
    {
    public:
        static void CreateInstance() { SetInstance(new CMenuHaldrun()); }

        bool Update(float _fDt) override
        {
            const bool bGoOn = Orx::CHaldrun::Update(_fDt);
            // The menu takes clicks once the screen has faded in.
            const GUI::CGuiManager* pGui = GetGuiManager();
            if (!m_bActed && GetCurrentState() && GetCurrentState()->GetId() == Game::State::MainMenu && pGui &&
                !pGui->IsFading())
            {
                m_bActed = true;
                m_uActedFrame = GetFrameCount();
                if (!s_bClickQuit)
                    RequestQuit(0);
                else
                    EXPECT_TRUE(::Test::ScreenOfWindow("MainMenu", "MainMenuForm", "QuitButton", m_vQuit));
            }
            // Each event is read by the next frame.
            if (m_bActed && s_bClickQuit && m_uClickStep < 3)
            {
                static const std::uint32_t s_auEvents[] = {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP};
                EXPECT_TRUE(::Test::PushMouseEvent(*this, s_auEvents[m_uClickStep++], m_vQuit));
            }
            // A click that does nothing must not keep the test waiting.
            if (m_bActed && GetFrameCount() > m_uActedFrame + 300)
                RequestQuit(1);
            return bGoOn;
        }

    private:
        bool m_bActed = false;
        std::uint64_t m_uActedFrame = 0;
        std::uint32_t m_uClickStep = 0;
        Maths::C2DVector<float> m_vQuit;
    };

    struct CGameProgramTest : public ::testing::Test
    {
        ::Test::CNullSoundDevice m_SoundDevice;
        CGameFolder m_Folder;
        // The real clock: the screen's fade-in takes its time.
        ::Test::CLogCapture m_Log;

        void TearDown() override
        {
            if (Engine::CApplication* pApplication = Engine::CApplication::GetInstance())
            {
                pApplication->Stop();
                Engine::CApplication::DestroyInstance();
            }
        }
        std::int32_t Run(bool _bClickQuit)
        {
            s_bClickQuit = _bClickQuit;
            return Engine::RunEntryPoint("-windowed", &CMenuHaldrun::CreateInstance, &Orx::CHaldrun::DestroyInstance);
        }
    };

    TEST_F(CGameProgramTest, AnOrderedEndReleasesTheScripts)
    {
        EXPECT_EQ(Run(false), 0);
        EXPECT_TRUE(m_Log.HasInOrder({"[Information] Entering MainMenu", "[Information] Game scripts released",
                                      "[System][Information] Stopping Gui Manager"}));
        EXPECT_FALSE(m_Log.HasContaining("Entry point '"));
        EXPECT_EQ(ErrorLines(m_Log), "");
    }

    TEST_F(CGameProgramTest, TheMenusQuitEndsTheProgramWithMinusOne)
    {
        // -1 is what the process reports as 255.
        EXPECT_EQ(static_cast<std::uint8_t>(Run(true)), 255);
        EXPECT_TRUE(m_Log.Has("[Information] Entering MainMenu"));
        // ExitGame leaves at once, without the ordered end.
        EXPECT_FALSE(m_Log.Has("[Information] Game scripts released"));
        EXPECT_EQ(ErrorLines(m_Log), "");
    }
}
