/*
 * Game object data that holds a typed handle to a world resource, naming the world file this
 * container nests; Create returns a new heap instance.
 */
#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameObjectData.h"
#include "game/WorldData.h"

namespace Game
{
    // The data of a world container: the world file it nests.
    class CWorldContainerData : public CGameObjectData
    {
        BASE_DECLARE_TYPE(CWorldContainerData, CGameObjectData)
    public:
        static CWorldContainerData* Create() { return new CWorldContainerData(); }
        CWorldContainerData() = default;
        ~CWorldContainerData() override = default;

        // Empty here; being virtual, a derived data type can override it.
        virtual void OnDataHook() {}

        Engine::CTypedResourceHandle<CWorldData> m_hWorld;
    };
}
