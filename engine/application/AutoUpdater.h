#pragma once

#include "base/Actor.h"

namespace Engine
{
    // The actor that downloads and applies updates; the first child of the
    // main actor, never started by the engine. Its states come with the
    // auto-updater.
    class CAutoUpdater : public Base::CActor
    {
        BASE_DECLARE_TYPE(CAutoUpdater, Base::CActor)
    public:
        CAutoUpdater() = default;
        ~CAutoUpdater() override = default;
    };
}
