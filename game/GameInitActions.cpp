#include "game/GameInitActions.h"

#include "base/CRCString.h"
#include "engine/application/Application.h"
#include "engine/render/Viewport.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceSaverManager.h"
#include "game/GameDataLoaders.h"
#include "engine/resources/ResourceManager.h"
#include "game/ScriptInterfaceHooks.h"
#include "gui/core/GuiManager.h"
#include "scripting/AngelScriptLoaders.h"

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
        Finish();
        return true;
    }

    const Engine::CInitAction::Dependencies& CExecScriptInit::GetDependencies() const
    {
        static const Dependencies s_Dependencies{23, 3};
        return s_Dependencies;
    }

    bool CExecScriptInit::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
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
