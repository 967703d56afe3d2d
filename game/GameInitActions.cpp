#include "game/GameInitActions.h"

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
