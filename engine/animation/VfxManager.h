#pragma once

#include "base/Actor.h"

namespace Engine
{
    // The actor that keeps the running visual effects. The effects come with
    // the visual-effect manager.
    class CVfxManager : public Base::CActor
    {
        BASE_DECLARE_TYPE(CVfxManager, Base::CActor)
    public:
        CVfxManager() = default;
        ~CVfxManager() override = default;
    };
}
