#include "game/GameInitActions.h"

#include "base/CRCString.h"
#include "engine/application/Application.h"
#include "engine/render/Viewport.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceSaverManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ScriptCompiler.h"
#include "engine/resources/Program.h"
#include "game/Game.h"
#include "game/GameDataLoaders.h"
#include "game/ScriptInterfaceHooks.h"
#include "gui/core/GuiManager.h"
#include "scripting/AngelScriptCompiler.h"
#include "scripting/AngelScriptLoaders.h"

#include <utility>

namespace Game
{
    const Engine::CInitAction::Dependencies& CCreateGuiManagerState::GetDependencies() const
    {
        static const Dependencies s_Dependencies{6};
        return s_Dependencies;
    }

    bool CCreateGuiManagerState::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        auto* pParams = Base::DynamicCast<Engine::CTypedInitActionParams<Engine::IGuiManager*>>(GetParams(), true);
        Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
        Log("Starting GuiManager");
        GUI::CGuiManager* pManager = new GUI::CGuiManager();
        *pParams->GetTarget() = pManager;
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

    bool CAddGuiResourceLoadersState::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        Engine::CResourceManager* pResourceManager = Engine::CApplication::GetInstance()->GetResourceManager();
        Engine::CResourceLoaderManager* pLoaders = pResourceManager->GetLoaderManager();

        Log("Adding GUI LoadersFactory");
        pLoaders->AddLoader(Base::CCRCString("kvass"),
                            new Engine::CResourceInfo(0, "", "kvass", 1, false,
                                                      new Scripting::CAngelScriptSourceLoader(), nullptr));
        pLoaders->AddLoader(Base::CCRCString("kvaso"),
                            new Engine::CResourceInfo(0, "", "kvaso", 1, false,
                                                      new Scripting::CAngelScriptObjectLoader(), nullptr));
        Log("Adding Game LoadersFactory");
        const auto addLoader = [pLoaders](const char* _szExtension, const char* _szType, Engine::CResourceLoader* _pLoader) {
            pLoaders->AddLoader(Base::CCRCString(_szExtension),
                                new Engine::CResourceInfo(0, "ahs", _szType, 1, true, _pLoader, nullptr));
        };
        addLoader("ahsprogressionstep", "progressionstep", new CAhsProgressionStepLoader());
        addLoader("ahsgameactor", "gameactor", new CAhsGameActorLoader());
        addLoader("ahsgameobject", "gameobject", new CAhsGameObjectLoader());
        addLoader("ahsworldcontainer", "worldcontainer", new CAhsWorldContainerLoader());
        Log("Adding Game SaverFactory");
        if (Engine::CResourceSaverManager* pSavers = pResourceManager->GetSaverManager())
        {
            pSavers->AddSaver(Base::CCRCString("ahsgameobject"),
                              new Engine::CResourceInfo(0, "ahs", "gameobject", 1, true, nullptr, new CAhsGameObjectSaver()));
            pSavers->AddSaver(Base::CCRCString("ahsworldcontainer"),
                              new Engine::CResourceInfo(0, "ahs", "worldcontainer", 1, true, nullptr,
                                                        new CAhsWorldContainerSaver()));
        }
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
        pGame->SetScriptCompiler(pCompiler);
        pGame->RegisterApplicationScriptInterface(pCompiler);
        Finish();
        return true;
    }

    const Engine::CInitAction::Dependencies& CExecScriptInit::GetDependencies() const
    {
        static const Dependencies s_Dependencies{23, 3};
        return s_Dependencies;
    }

    void CExecScriptInit::Enter(Base::CState* _pPreviousState)
    {
        CInitAction::Enter(_pPreviousState);
        Log("Loading Game Scripts");
        Engine::CResourceManager* pResourceManager = Engine::CApplication::GetInstance()->GetResourceManager();
        m_hProject = Engine::CTypedResourceHandle<Engine::CScriptProject>(
            pResourceManager->LoadResource(Base::CFileName("Data/Scripts/Game.kvsproj")));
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
        Engine::CProgram** ppProgram = GetTarget<Engine::CProgram>();
        Log("Calling init Game Scripts");
        // The action lets go of the project before the compile, which may
        // throw past it: a start-up that ends there leaves it to nobody.
        Engine::CTypedResourceHandle<Engine::CScriptProject> hProject;
        std::swap(hProject, m_hProject);
        Engine::CProgram* pProgram = CGame::GetInstance()->GetScriptCompiler()->CompileProject(hProject);
        *ppProgram = pProgram;
        pProgram->SetEntryPoint("InitScripts");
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
        if (ScriptDocWriter pWriter = GetScriptDocWriter())
            pWriter();
        Finish();
        return true;
    }
}
