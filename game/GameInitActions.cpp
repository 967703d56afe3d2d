#include "game/GameInitActions.h"

#include "engine/application/Application.h"
#include "engine/render/Viewport.h"
#include "gui/core/GuiManager.h"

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
}
