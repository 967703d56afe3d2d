#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameObjectData.h"

namespace Game
{
    // The data of an object that shows one engine resource: the handle of
    // the engine data it shows (cut-scene, skin, patch or effect data).
    class CGameResourceData : public CGameObjectData
    {
        BASE_DECLARE_TYPE(CGameResourceData, CGameObjectData)
    public:
        static CGameResourceData* Create() { return new CGameResourceData(); }
        CGameResourceData() = default;
        ~CGameResourceData() override = default;

        Engine::CResourceHandle m_hResource;
    };
}
