/*
 * Start-up actions of the game, plus the tables of its file types. Each Update returns false while
 * the base action says not yet, then does its work and calls Finish. CAddGuiResourceLoadersState
 * registers the script loaders, the game loaders and the game savers from these tables.
 * RemoveGameFileTypes takes the same extensions away, reading the same tables. The GUI manager and
 * the script compiler are made here and handed to the action's target or to the game.
 * CExecScriptInit requests the script project on entry, then compiles and runs it once it is
 * ready.
 */
#include "game/GameInitActions.h"

#include "base/CRCString.h"
#include "base/Exception.h"
#include "engine/application/Application.h"
#include "engine/render/Viewport.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceSaverManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ScriptCompiler.h"
#include "engine/resources/Program.h"
#include "game/AhsModifierLoader.h"
#include "game/AhsWorldLoader.h"
#include "game/Game.h"
#include "game/GameDataLoaders.h"
#include "game/GameResourceData.h"
#include "game/GameTextData.h"
#include "game/ProgressionData.h"
#include "game/TutorialData.h"
#include "game/ScriptInterfaceHooks.h"
#include "gui/core/GuiManager.h"
#include "scripting/AngelScriptCompiler.h"
#include "scripting/AngelScriptLoaders.h"
#include "scripting/AngelScriptProgram.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

namespace Game
{
    const Engine::CInitAction::Dependencies& CCreateGuiManagerState::GetDependencies() const
    {
        // Built on the first call; the reference returned stays valid for the rest of the run.
        static const Dependencies s_Dependencies{6};
        return s_Dependencies;
    }

    bool CCreateGuiManagerState::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        // The params must carry a pointer to an IGuiManager pointer; the new manager is written
        // through it.
        auto* pParams = Base::DynamicCast<Engine::CTypedInitActionParams<Engine::IGuiManager*>>(GetParams(), true);
        Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
        Log("Starting GuiManager");
        GUI::CGuiManager* pManager = new GUI::CGuiManager();
        *pParams->GetTarget() = pManager;
        // Without an application there is no default render target, and the same null check skips
        // the active actor below.
        pManager->SetDefaultRenderTarget(pApplication ? pApplication->GetInterfaceViewport() : nullptr);
        if (!pManager->Init())
        {
            Log("Cannot start gui manager", 3);
            // The next try starts from a new manager; this one goes now,
            // with whatever its Init made.
            *pParams->GetTarget() = nullptr;
            delete pManager;
            return false;
        }
        pManager->Activate();
        // The manager becomes a child of the active actor only when there is one.
        if (Base::CActor* pActive = pApplication ? pApplication->GetActiveActor() : nullptr)
            pActive->AddChild(pManager);
        Finish();
        return true;
    }

    const Engine::CInitAction::Dependencies& CAddGuiResourceLoadersState::GetDependencies() const
    {
        static const Dependencies s_Dependencies{6};
        return s_Dependencies;
    }

    namespace
    {
        // One file type: its record's leading flag is always false and its
        // extension is the format prefix followed by the type name.
        struct CFileType
        {
            // Joined with the type name to form the extension, e.g. "ahs" and "gamezone" give
            // "ahsgamezone"; the script rows have an empty prefix, so their extension is the type
            // name alone.
            const char* m_szPrefix;
            const char* m_szTypeName;
            // Stored in the resource info; the world type is the only row with 2.
            std::uint32_t m_uVersion;
            // True for every game row and false for both script rows.
            bool m_bHasHeader;
        };

        template <class T>
        Engine::CResourceLoader* MakeLoader()
        {
            // Each call makes a new instance, which the resource info built from the row receives.
            return new T();
        }
        template <class T>
        Engine::CResourceSaver* MakeSaver()
        {
            return new T();
        }

        struct CLoaderRow
        {
            CFileType m_Type;
            // Called once per registration, so adding a table twice makes new loaders each time.
            Engine::CResourceLoader* (*m_pMake)();
        };
        struct CSaverRow
        {
            CFileType m_Type;
            Engine::CResourceSaver* (*m_pMake)();
        };

        // The script types, then the game's data types, in registration order.
        const CLoaderRow s_aScriptLoaders[] = {
            {{"", "kvass", 1, false}, &MakeLoader<Scripting::CAngelScriptSourceLoader>},
            {{"", "kvaso", 1, false}, &MakeLoader<Scripting::CAngelScriptObjectLoader>},
        };
        // Six of these types (gameparams, gameresourcepaths, progression, progressionstep,
        // gameactor, tutorial) have no saver row below, so they are registered for loading only.
        const CLoaderRow s_aGameLoaders[] = {
            {{"ahs", "modifier", 1, true}, &MakeLoader<CAhsModifierLoader>},
            {{"ahs", "gameparams", 1, true}, &MakeLoader<CAhsGameParamsLoader>},
            {{"ahs", "gameresourcepaths", 1, true}, &MakeLoader<CAhsGameResourcePathsLoader>},
            {{"ahs", "progression", 1, true}, &MakeLoader<CAhsProgressionDataLoader>},
            {{"ahs", "progressionstep", 1, true}, &MakeLoader<CAhsProgressionStepLoader>},
            {{"ahs", "world", 2, true}, &MakeLoader<CAhsWorldLoader>},
            {{"ahs", "gamezone", 1, true}, &MakeLoader<CAhsGameZoneLoader>},
            {{"ahs", "gameactor", 1, true}, &MakeLoader<CAhsGameActorLoader>},
            {{"ahs", "gameobject", 1, true}, &MakeLoader<CAhsGameObjectLoader>},
            {{"ahs", "gameresource", 1, true}, &MakeLoader<CAhsGameResourceLoader>},
            {{"ahs", "gametext", 1, true}, &MakeLoader<CAhsGameTextLoader>},
            {{"ahs", "worldcontainer", 1, true}, &MakeLoader<CAhsWorldContainerLoader>},
            {{"ahs", "tutorial", 1, true}, &MakeLoader<CAhsTutorialLoader>},
        };
        const CSaverRow s_aGameSavers[] = {
            {{"ahs", "modifier", 1, true}, &MakeSaver<CAhsModifierSaver>},
            {{"ahs", "gamezone", 1, true}, &MakeSaver<CAhsGameZoneSaver>},
            {{"ahs", "world", 2, true}, &MakeSaver<CAhsWorldSaver>},
            {{"ahs", "gameobject", 1, true}, &MakeSaver<CAhsGameObjectSaver>},
            {{"ahs", "gameresource", 1, true}, &MakeSaver<CAhsGameResourceSaver>},
            {{"ahs", "gametext", 1, true}, &MakeSaver<CAhsGameTextSaver>},
            {{"ahs", "worldcontainer", 1, true}, &MakeSaver<CAhsWorldContainerSaver>},
        };

        Base::CCRCString ExtensionOf(const CFileType& _type)
        {
            // Registration and removal both build the extension here, so the keys they use match.
            return Base::CCRCString(Base::CString(_type.m_szPrefix) + _type.m_szTypeName);
        }

        // The loader manager reports an extension registered twice.
        void AddLoaders(Engine::CResourceLoaderManager& _loaders, const CLoaderRow* _pBegin, const CLoaderRow* _pEnd)
        {
            // Rows are added in table order, each as one CResourceInfo with the loader set and no
            // saver.
            for (const CLoaderRow* pRow = _pBegin; pRow != _pEnd; ++pRow)
            {
                const CFileType& type = pRow->m_Type;
                _loaders.AddLoader(ExtensionOf(type),
                                   new Engine::CResourceInfo(0, type.m_szPrefix, type.m_szTypeName, type.m_uVersion,
                                                             type.m_bHasHeader, pRow->m_pMake(), nullptr));
            }
        }
    }

    void RemoveGameFileTypes(Engine::CResourceManager& _manager)
    {
        // Either manager may be absent; each one is cleared only if it exists.
        if (Engine::CResourceLoaderManager* pLoaders = _manager.GetLoaderManager())
        {
            auto remove = [pLoaders](const CLoaderRow& _row) {
                // Only extensions still registered are removed, so a second call or a partial
                // registration causes no removal of missing types.
                if (pLoaders->FindResourceInfo(ExtensionOf(_row.m_Type)))
                    pLoaders->RemoveLoader(ExtensionOf(_row.m_Type));
            };
            std::for_each(std::begin(s_aScriptLoaders), std::end(s_aScriptLoaders), remove);
            std::for_each(std::begin(s_aGameLoaders), std::end(s_aGameLoaders), remove);
        }
        if (Engine::CResourceSaverManager* pSavers = _manager.GetSaverManager())
        {
            for (const CSaverRow& row : s_aGameSavers)
            {
                if (pSavers->FindResourceInfo(ExtensionOf(row.m_Type)))
                    pSavers->RemoveSaver(ExtensionOf(row.m_Type));
            }
        }
    }

    void AddScriptLoaders(Engine::CResourceManager& _manager)
    {
        // The loader manager must exist here; unlike the saver manager it is not checked for null.
        AddLoaders(*_manager.GetLoaderManager(), std::begin(s_aScriptLoaders), std::end(s_aScriptLoaders));
    }

    void AddGameLoaders(Engine::CResourceManager& _manager)
    {
        AddLoaders(*_manager.GetLoaderManager(), std::begin(s_aGameLoaders), std::end(s_aGameLoaders));
    }

    void AddGameSavers(Engine::CResourceManager& _manager)
    {
        Engine::CResourceSaverManager* pSavers = _manager.GetSaverManager();
        // Without a saver manager no saver is registered and nothing is reported.
        if (!pSavers)
            return;
        for (const CSaverRow& row : s_aGameSavers)
        {
            const CFileType& type = row.m_Type;
            // The mirror of AddLoaders: the loader slot is null and the saver takes the last slot.
            pSavers->AddSaver(ExtensionOf(type), new Engine::CResourceInfo(0, type.m_szPrefix, type.m_szTypeName,
                                                                           type.m_uVersion, type.m_bHasHeader,
                                                                           nullptr, row.m_pMake()));
        }
    }

    bool CAddGuiResourceLoadersState::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        // Both the application and its resource manager must exist here; neither is checked.
        Engine::CResourceManager* pResourceManager = Engine::CApplication::GetInstance()->GetResourceManager();

        Log("Adding GUI LoadersFactory");
        // Script types are registered first, then the game's loaders, then its savers.
        AddScriptLoaders(*pResourceManager);
        Log("Adding Game LoadersFactory");
        AddGameLoaders(*pResourceManager);
        Log("Adding Game SaverFactory");
        AddGameSavers(*pResourceManager);
        Finish();
        return true;
    }

    const Engine::CInitAction::Dependencies& CCreateScriptCompiler::GetDependencies() const
    {
        static const Dependencies s_Dependencies{6};
        return s_Dependencies;
    }

    bool CCreateScriptCompiler::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        Log("Starting Angel Script Compiler");
        Scripting::CAngelScriptCompiler* pCompiler = new Scripting::CAngelScriptCompiler();
        if (!pCompiler->Init())
        {
            // The next try starts from a new compiler; this one goes now,
            // with whatever its Init made.
            pCompiler->Shutdown();
            delete pCompiler;
            return false;
        }
        CGame* pGame = CGame::GetInstance();
        // The game takes the compiler before the application's script interface is registered on
        // it.
        pGame->SetScriptCompiler(pCompiler);
        pGame->RegisterApplicationScriptInterface(pCompiler);
        Finish();
        return true;
    }

    namespace
    {
        // Loaded on Enter and named, as a resolved path, in the missing-entry-point error.
        constexpr const char* s_szProjectFile = "Data/Scripts/Game.kvsproj";
    }

    const Engine::CInitAction::Dependencies& CExecScriptInit::GetDependencies() const
    {
        static const Dependencies s_Dependencies{23, 3};
        return s_Dependencies;
    }

    void CExecScriptInit::Enter(Base::CState* _pPreviousState)
    {
        CInitAction::Enter(_pPreviousState);
        Engine::CResourceManager* pResourceManager = Engine::CApplication::GetInstance()->GetResourceManager();
        // A stop that unwinds the queued actions enters this one after the
        // managers are gone: there is nothing to load then.
        if (!pResourceManager)
            return;
        Log("Loading Game Scripts");
        // Only the load request is made here; Update waits for the project to be ready.
        m_hProject = Engine::CTypedResourceHandle<Engine::CScriptProject>(
            pResourceManager->LoadResource(Base::CFileName(s_szProjectFile)));
    }

    bool CExecScriptInit::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        // A handle that is not a project's was reported by its cast; the
        // compile below reports it again and ends the program rather than
        // leaving the start-up waiting for ever.
        if (m_hProject.IsValidHandle() && !m_hProject->IsReady())
            return true;
        Log("Compiling Game Scripts");
        // The program is written through the action's target once it is compiled.
        Engine::CProgram** ppProgram = GetTarget<Engine::CProgram>();
        Log("Calling init Game Scripts");
        // The action lets go of the project before the compile, which may
        // throw past it: a start-up that ends there leaves it to nobody.
        Engine::CTypedResourceHandle<Engine::CScriptProject> hProject;
        std::swap(hProject, m_hProject);
        Engine::CProgram* pProgram = CGame::GetInstance()->GetScriptCompiler()->CompileProject(hProject);
        *ppProgram = pProgram;
        // Set before the check below, which reads the function id that the entry point gives.
        pProgram->SetEntryPoint("InitScripts");
        const auto* pScriptProgram = Base::DynamicCast<Scripting::CAngelScriptProgram>(pProgram);
        // The check applies only when it is required and the program is an AngelScript one; a
        // negative id means InitScripts was not found.
        if (m_bInitScriptsRequired && pScriptProgram && pScriptProgram->GetFunctionID() < 0)
        {
            const Engine::CResourceManager* pManager = Engine::CApplication::GetInstance()->GetResourceManager();
            throw Base::CException("m_FunctionID >= 0",
                                   "Entry point 'InitScripts' not found in " +
                                       pManager->ResolveDataPath(Base::CFileName(s_szProjectFile)).GetFullFileName());
        }
        // Runs the entry point once; Finish is reached only if Execute returns.
        pProgram->Execute(nullptr, false, false);
        Finish();
        return true;
    }

    const Engine::CInitAction::Dependencies& CRunScriptDoc::GetDependencies() const
    {
        static const Dependencies s_Dependencies{6};
        return s_Dependencies;
    }

    bool CRunScriptDoc::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        // The doc writer is optional; without one the action finishes at once.
        if (ScriptDocWriter pWriter = GetScriptDocWriter())
            pWriter();
        Finish();
        return true;
    }
}
