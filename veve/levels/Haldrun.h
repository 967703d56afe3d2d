#pragma once

#include "base/EventSubscriber.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/sound/OpenALSoundPlayer.h"
#include "game/Game.h"
#include "game/WorldData.h"

namespace Base
{
    class CFileName;
}

namespace Engine
{
    class CProgram;
    class CScriptCompiler;
}

namespace Orx
{
    class CLevel;
    class CLevelInfo;
    class CLevelProgression;
    class CPlayer;
    class CSaveManager;

    // The farm application, the one application object of the program: the
    // game application with the farm's start-up steps, flow states, camera,
    // game world and script hooks, the two level progressions and the
    // player. The running level stays null until the farm's levels run.
    class CHaldrun : public Game::CGame
    {
    public:
        CHaldrun();
        // Lets go of a game world still awaited; the player, the
        // progressions and the camera are Stop's to delete.
        ~CHaldrun() override;

        // Creates the farm application and makes it the global instance.
        static void CreateInstance();
        // Deletes the global instance, if any, and nulls the pointer.
        static void DestroyInstance() { Game::CGame::DestroyInstance(); }

        // --- Application -------------------------------------------------
        // The game layer's Init, then the master file (when the data is
        // checked), the farm's four init actions and the application camera.
        // Returns false, doing nothing more, when the game layer's Init failed.
        bool Init(const Base::CString& _strCaption, const Base::CString& _strTitle, std::int32_t _iX, std::int32_t _iY,
                  std::int32_t _iWidth, std::int32_t _iHeight, Base::CBuffer& _commandLine) override;
        // The game layer's frame; then, whatever it returned, the current
        // profile is saved once when a quit was requested, since a quit ends
        // the program without the ordered shut-down. Then: the story line's
        // current step is unlocked when locked, so a fresh profile can always
        // play its first level; the endless collection's current step is
        // only recomputed. False, doing nothing more, when the game layer's
        // frame failed.
        bool Update(float _fDt) override;
        // The farm's part of the ordered shut-down ("ReleaseScripts" first,
        // while everything still exists), then the game layer's.
        void Stop() override;
        // The OpenAL sound player; when it cannot start, its exception's
        // text is logged as an error and the silent player stands in.
        Engine::CSoundPlayer* CreateSoundPlayer() override;
        // The game's states, then the farm's: 6, 13 and 16 replaced in
        // place, 22 to 29 appended.
        void RegisterStates() override;
        // The camera shows the world from the top-left corner, fitted into
        // the window; the application viewport takes the whole window.
        void OnViewportsCreated() override;
        bool OnKeyUp(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _uKey,
                     bool _bHandledByGui) override;
        // Collects the scripts' garbage once a burst of loading has ended;
        // nothing before the scripts are compiled.
        void OnLoadEnded() override;
        // The farm's own script interface, after the engine's.
        void RegisterApplicationScriptInterface(Engine::CScriptCompiler* _pCompiler) override;
        // The farm's profiles: a save manager.
        Game::CProfileManager* CreateProfileManager() override;

        // --- The running level ---------------------------------------------
        // The running level follows the flow: built on "LoadingLevel",
        // started on "Gameplay" (resumed when coming from "Paused"), halted
        // on "Paused" and the win and lose preludes, destroyed on
        // "GoBackToMainMenu" and when a level is loaded after play. A main
        // menu, once its scripts ran, tells of the saves set aside since.
        void OnStateChanged(Base::CState* _pPreviousState, Base::CState* _pNewState) override;
        // Destroys the previous level, then requests the level file of the
        // level to launch and makes the new running level. Without a level
        // to launch, or with a level name that gives no resource, reports
        // and makes no level.
        void LoadLevel() override;
        // Destroys the running level, if any.
        void OnUnloadLevel() override;
        // Best time, story progress and the next launch or the main menu.
        void OnLevelWon() override;
        // An endless level keeps its best cycle count; any other is launched
        // again.
        void OnLevelLost() override;
        // Requests play of the level; a null level info is reported and
        // requests nothing.
        void LaunchLevel(CLevelInfo* _pLevelInfo);
        // Null outside a level.
        CLevel* GetCurrentLevel() const { return m_pCurrentLevel; }
        // The level info of the level last launched; null before any.
        CLevelInfo* GetLevelInfoToLaunch() const { return m_pLevelInfoToLaunch; }

        // --- Requests of the scripts ---------------------------------------
        // Builds the game world from the world file now when its data is
        // ready, else when it becomes ready; the world replaces (and
        // deletes) the current one. A request still waiting is dropped:
        // only the last one builds a world. A name that gives no resource
        // changes nothing.
        void SetGameWorldName(const Base::CFileName& _fileName);
        // Loads the progression file and gives it to the story line or the
        // endless collection, which rebuild their steps once it is ready.
        // Nothing before Init.
        void SetStoryLineFromFile(const Base::CFileName& _fileName);
        void SetEndlessLevelsFromFile(const Base::CFileName& _fileName);

        // Null before Init and after Stop.
        CPlayer* GetPlayer() const { return m_pPlayer; }
        CLevelProgression* GetStoryLine() const { return m_pStoryLine; }
        CLevelProgression* GetEndlessLevels() const { return m_pEndlessLevels; }

        // The profile manager as the farm's; null before Init and after Stop.
        CSaveManager* GetSaveManager() const;
        // A save file that could not be written, told the first time in the
        // session as the damaged-save notice is ("Your progress could not
        // be saved: <the file as it lies on disk>[, a link to <where it
        // points>]: <reason>"); without the box once the game is quitting.
        // Later failures are in the log only, through the failed write's
        // own report.
        void TellFailedSave(const Base::CFileName& _fileName, const Base::CString& _strReason);

        // The game's compiled scripts; null until the start-up compiled them.
        Engine::CProgram* GetScriptProgram() const { return m_pScriptProgram; }

    protected:
        // How the sound player opens its device; null for OpenAL's own.
        void SetSoundDeviceOpener(Engine::COpenALSoundPlayer::DeviceOpener _pOpener) { m_pOpenSoundDevice = _pOpener; }

    private:
        // Unloads and destroys the running level, if any, with the live
        // effects when asked.
        void DestroyLevel(bool _bDeleteEffects);
        // Launches that story step, or requests the main menu past the last.
        void LaunchStoryStepOrMainMenu(std::uint32_t _uIndex);
        void OnGameWorldReady();
        // Each save file the save manager set aside, told once; once the
        // player has closed the notice, the damaged file is let go of
        // (CSaveManager::SettleToldSave).
        void TellDamagedSaves();
        // In the log, on standard error and in the system's box.
        void TellPlayer(const Base::CString& _strText);
        void SetProgressionFromFile(CLevelProgression* _pProgression, const Base::CFileName& _fileName);
        // Leaves the awaited world data's ready event and lets go of it.
        void DropGameWorldRequest();
        // The script function of that name, run with no arguments.
        void RunScriptFunction(const Base::CString& _strName);

        Base::CEventMemberSubscriber<CHaldrun, void()> m_GameWorldReadySubscriber;
        Engine::CTypedResourceHandle<Game::CWorldData> m_GameWorldHandle;
        // Written by the scripts' init action through its address.
        Engine::CProgram* m_pScriptProgram = nullptr;
        CLevelInfo* m_pLevelInfoToLaunch = nullptr;
        CLevel* m_pCurrentLevel = nullptr;
        CPlayer* m_pPlayer = nullptr;
        CLevelProgression* m_pStoryLine = nullptr;
        CLevelProgression* m_pEndlessLevels = nullptr;
        Engine::COpenALSoundPlayer::DeviceOpener m_pOpenSoundDevice = nullptr;
        bool m_bSavedOnQuit = false;
        bool m_bToldFailedSave = false;
    };

    // The global application as the farm application; null before it is
    // created.
    CHaldrun* GetGame();

    // Ends the program after the current frame with exit code -1: the
    // ordered shut-down does not run.
    void ExitGame();
}
