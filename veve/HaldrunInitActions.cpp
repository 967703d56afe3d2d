/*
 * Two init actions that finish on the first update their base allows. CAddGameObjectFactories
 * lists id 13 as its dependency, which is the id CAddResourceFactories reports.
 */
#include "veve/HaldrunInitActions.h"

namespace Orx
{
    const Engine::CInitAction::Dependencies& CAddResourceFactories::GetDependencies() const
    {
        static const Dependencies s_Dependencies{6};
        return s_Dependencies;
    }

    bool CAddResourceFactories::Update(float _fDt)
    {
        // When the base update refuses, the action does not finish this frame.
        if (!CInitAction::Update(_fDt))
            return false;
        Finish();
        return true;
    }

    const Engine::CInitAction::Dependencies& CAddGameObjectFactories::GetDependencies() const
    {
        static const Dependencies s_Dependencies{13};
        return s_Dependencies;
    }

    bool CAddGameObjectFactories::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        Finish();
        return true;
    }
}
