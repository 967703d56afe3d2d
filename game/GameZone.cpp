/*
 * Gives a zone the size of its zone data once, at construction; later changes to the data do not
 * reach the zone.
 */
#include "game/GameZone.h"

namespace Game
{
    CGameZone::CGameZone(const CGameObjectInstanceInfo& _info) : CGameObject(_info)
    {
        const Engine::CTypedResourceHandle<CGameZoneData> hZoneData = CastGameData<CGameZoneData>(_info.m_hData);
        if (hZoneData.Get())
            m_Size = hZoneData->m_Size;
    }
}
