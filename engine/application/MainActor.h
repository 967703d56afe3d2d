#pragma once

#include "base/Actor.h"

namespace Engine
{
    // The root of the actor tree once the application has started. It never
    // gets a state: each of its updates runs its children in the order they
    // were added.
    class CMainActor : public Base::CActor
    {
        BASE_DECLARE_TYPE(CMainActor, Base::CActor)
    public:
        CMainActor() = default;
        ~CMainActor() override = default;
    };

    // The actor whose states are the init actions; the active actor of the
    // application during start-up.
    class CAppInitializer : public CMainActor
    {
        BASE_DECLARE_TYPE(CAppInitializer, CMainActor)
    public:
        CAppInitializer() = default;
        ~CAppInitializer() override = default;
    };
}
