#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "game/ProgressionStepData.h"

#include <vector>

namespace Game
{
    // The steps of a progression, in the order the player unlocks them.
    class CProgressionData : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CProgressionData, Engine::IResource)
    public:
        static CProgressionData* Create() { return new CProgressionData(); }
        CProgressionData() = default;
        ~CProgressionData() override = default;

        std::vector<Engine::CTypedResourceHandle<CProgressionStepData>> m_Steps;
    };
}
