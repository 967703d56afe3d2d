/*
 * Sets up the farm application on top of the game layer. The constructor installs the script API,
 * and Init runs the game layer's start-up, then queues the farm's init actions. CreateSoundPlayer
 * falls back to a silent player. The script-exec action is handed the address of m_pProgram, which
 * is where GetScriptProgram later reads the compiled program from.
 */
#include "veve/Haldrun.h"

#include "base/Exception.h"
#include "base/Logger.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/DummySoundPlayer.h"
#include "game/GameInitActions.h"
#include "scriptapi/ScriptApi.h"
#include "veve/HaldrunInitActions.h"
#include "veve/ScriptInterface.h"

namespace Orx
{
    CHaldrun::CHaldrun()
    {
        Scripting::InstallScriptApi();
    }

    void CHaldrun::CreateInstance()
    {
        SetInstance(new CHaldrun());
    }

    CHaldrun* GetGame()
    {
        // The static_cast assumes the global instance is a CHaldrun, as CreateInstance makes it;
        // with no instance it yields null.
        return static_cast<CHaldrun*>(Engine::CApplication::GetInstance());
    }

    bool CHaldrun::Init(const Base::CString& _strCaption, const Base::CString& _strTitle, std::int32_t _iX,
                        std::int32_t _iY, std::int32_t _iWidth, std::int32_t _iHeight, Base::CBuffer& _commandLine)
    {
        if (!Game::CGame::Init(_strCaption, _strTitle, _iX, _iY, _iWidth, _iHeight, _commandLine))
            return false;

        if (GetResourceCheckLevel() == Engine::ResourceCheck::UseMasterFile)
            m_pResourceManager->SetMasterFileName(Base::CFileName("Data/MasterFile.kvsmasterfile"));

        const std::uint32_t uMask = GetLogSystemsMask();
        // Each action is initialised with its params before it is queued.
        auto queue = [this](Engine::CInitAction* _pAction, Engine::CInitActionParams* _pParams) {
            _pAction->Init(_pParams);
            AddInitAction(_pAction);
        };
        queue(new Game::CCreateScriptCompiler(), new Engine::CInitActionParams(uMask));
        // Receives the address of m_pProgram so it can store the compiled program there.
        queue(new Game::CExecScriptInit(), new Engine::CTypedInitActionParams<Engine::CProgram*>(uMask, &m_pProgram));
        queue(new CAddResourceFactories(), new Engine::CInitActionParams(uMask));
        queue(new CAddGameObjectFactories(), new Engine::CInitActionParams(uMask));
        return true;
    }

    void CHaldrun::RegisterApplicationScriptInterface(Engine::CScriptCompiler* _pCompiler)
    {
        RegisterScriptInterface(_pCompiler);
    }

    void CHaldrun::Stop()
    {
        Game::CGame::Stop();
    }

    // Never null: without a sound device, the silent player.
    Engine::CSoundPlayer* CHaldrun::CreateSoundPlayer()
    {
        try
        {
            // Only Base::CException is caught; any other exception leaves this method.
            return new Engine::COpenALSoundPlayer(m_pOpenSoundDevice);
        }
        catch (const Base::CException& _exception)
        {
            Base::CLogger::GetInstance().Log(_exception.GetMessage(), 2, 0);
            return new Engine::CDummySoundPlayer();
        }
    }
}
