#pragma once

#include "engine/application/InitAction.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ScriptProject.h"

namespace Engine
{
    class CProgram;
    class CResourceManager;
}

namespace Game
{
    // The game framework's init actions. Until the scripts and the game data
    // types exist, the others only complete their step.

    // Creates and starts the GUI manager, the application's interface
    // handler, under the active actor; a manager that cannot start is
    // deleted and the action tries again at the next frame.
    class CCreateGuiManagerState : public Engine::CInitAction
    {
        BASE_DECLARE_TYPE(CCreateGuiManagerState, Engine::CInitAction)
    public:
        CCreateGuiManagerState() = default;
        ~CCreateGuiManagerState() override = default;

        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 4; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 21; }
    };

    // Removes the file types CAddGuiResourceLoadersState adds, those it
    // added only: a start-up that stopped before them has none.
    void RemoveGameFileTypes(Engine::CResourceManager& _manager);

    // What CAddGuiResourceLoadersState adds, in its order: the script
    // loaders, the game data loaders, then the game data savers (when the
    // manager has a saver manager). Programs without a start-up (the data
    // generator) register the same types through it.
    void AddScriptLoaders(Engine::CResourceManager& _manager);
    void AddGameLoaders(Engine::CResourceManager& _manager);
    void AddGameSavers(Engine::CResourceManager& _manager);

    // Registers the game framework's file types with the resource manager:
    // the script sources ("kvass") and compiled scripts ("kvaso"), then the
    // game's data types with their loaders, then the savers of the seven
    // types that can be saved. The game's Stop removes them again.
    class CAddGuiResourceLoadersState : public Engine::CInitAction
    {
        BASE_DECLARE_TYPE(CAddGuiResourceLoadersState, Engine::CInitAction)
    public:
        CAddGuiResourceLoadersState() = default;
        ~CAddGuiResourceLoadersState() override = default;

        // Registers the types once and pops; an extension registered
        // already is reported by the loader registry.
        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 5; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 20; }
    };

    // Creates the script engine and hands it to the game, which registers
    // the engine's script interface with it; the application's own
    // interface follows. Queued by the farm layer.
    class CCreateScriptCompiler : public Engine::CInitAction
    {
        BASE_DECLARE_TYPE(CCreateScriptCompiler, Engine::CInitAction)
    public:
        CCreateScriptCompiler() = default;
        ~CCreateScriptCompiler() override = default;

        // A compiler whose Init fails is deleted, nothing is logged and the
        // action stays for another try at the next frame.
        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 3; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 23; }
    };

    // Loads the game's script project "Data/Scripts/Game.kvsproj",
    // compiles it into the application member its parameters name and runs
    // the scripts' "InitScripts"; queued by the farm layer, whose project
    // must define "InitScripts" (_bInitScriptsRequired).
    class CExecScriptInit : public Engine::CInitAction
    {
        BASE_DECLARE_TYPE(CExecScriptInit, Engine::CInitAction)
    public:
        explicit CExecScriptInit(bool _bInitScriptsRequired = false) : m_bInitScriptsRequired(_bInitScriptsRequired)
        {
        }
        ~CExecScriptInit() override = default;

        // Requests the project; it loads through the deferred queue.
        void Enter(Base::CState* _pPreviousState) override;
        // Waits, one look a frame, until the project is ready. A project
        // that does not compile throws (the start-up ends the program with
        // "Cannot compile scripts"); scripts without "InitScripts" are
        // reported and the action is done all the same, unless they are
        // required: then a Base::CException naming the project's file as it
        // lies on disk is thrown. What "InitScripts" throws goes on
        // (ExecuteContext).
        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 3; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 24; }

    private:
        Engine::CTypedResourceHandle<Engine::CScriptProject> m_hProject;
        bool m_bInitScriptsRequired;
    };

    // Writes the documentation of the script interface: queued by the
    // "ScriptDoc" tool. Without the script interface's writer it only pops.
    class CRunScriptDoc : public Engine::CInitAction
    {
        BASE_DECLARE_TYPE(CRunScriptDoc, Engine::CInitAction)
    public:
        CRunScriptDoc() = default;
        ~CRunScriptDoc() override = default;

        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 2; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 25; }
    };
}
