/*
 * Keeps one owned factory per type-name CRC and turns a placed instance into a game object by
 * finding the factory for its type name. The constructor registers the built-in types through
 * AddFactory, which replaces and deletes any factory already under the same key, so a later
 * registration of a name overrides the built-in one. CreateGameObject and ConstructGameObject both
 * go through Find, which reports a missing name, then call the factory's Create or Construct.
 * FindFactory looks up by key without reporting.
 */
#include "game/GameObjectFactoryRegistry.h"

#include "base/Assert.h"
#include "game/Dummy.h"
#include "game/GameActor.h"
#include "game/GameVfx.h"
#include "game/GameObjectInstanceInfo.h"
#include "game/GameResource.h"
#include "game/GameText.h"
#include "game/GameZone.h"
#include "game/Trigger.h"
#include "game/WorldContainer.h"

namespace Game
{
    CGameObjectFactoryRegistry::CGameObjectFactoryRegistry()
    {
        // Several types share a data class (Trigger and Zone, or Rtc, Skin, Patch and Vfx), so
        // only the type name tells their factories apart.
        AddFactory(new CGameObjectFactory<CGameActor, CGameActorData>(Base::CCRCString("Actor")));
        AddFactory(new CGameObjectFactory<CDummy, CGameObjectData>(Base::CCRCString("Dummy")));
        AddFactory(new CGameObjectFactory<CTrigger, CGameZoneData>(Base::CCRCString("Trigger")));
        AddFactory(new CGameObjectFactory<CGameZone, CGameZoneData>(Base::CCRCString("Zone")));
        AddFactory(new CGameObjectFactory<CGameResource<Engine::CRtc>, CGameResourceData>(Base::CCRCString("Rtc")));
        AddFactory(new CGameObjectFactory<CGameResource<Engine::CSkin>, CGameResourceData>(Base::CCRCString("Skin")));
        AddFactory(new CGameObjectFactory<CGameResource<Engine::CPatch>, CGameResourceData>(Base::CCRCString("Patch")));
        AddFactory(new CGameObjectFactory<CGameVfx, CGameResourceData>(Base::CCRCString("Vfx")));
        AddFactory(new CGameObjectFactory<CGameText, CGameTextData>(Base::CCRCString("Text")));
        AddFactory(new CGameObjectFactory<CWorldContainer, CGameObjectData>(Base::CCRCString("WorldContainer")));
    }

    CGameObjectFactoryRegistry::~CGameObjectFactoryRegistry()
    {
        // The registry owns every stored factory, so each value is deleted here before the map
        // goes away.
        for (auto& entry : m_Factories)
            delete entry.second;
        m_Factories.clear();
    }

    CGameObjectBaseFactory* CGameObjectFactoryRegistry::Find(const CGameObjectInstanceInfo& _info) const
    {
        // The key is rebuilt from the instance's type name, so only the exact spelling a factory
        // was registered under matches, e.g. "Actor" but not "actor".
        const auto oIter = m_Factories.find(Base::CCRCString(_info.m_strTypeName));
        // Verify reports and returns false when nothing is registered, so the caller gets null
        // instead of reading through end().
        if (!Base::Verify(oIter != m_Factories.end(), "oIter != m_Factories.End()", "Factory not found for gameObject"))
            return nullptr;
        return oIter->second;
    }

    CGameObject* CGameObjectFactoryRegistry::CreateGameObject(const CGameObjectInstanceInfo& _info) const
    {
        CGameObjectBaseFactory* pFactory = Find(_info);
        // Create both constructs and calls Init on the new object, unlike Construct below, which
        // only runs the constructor.
        return pFactory ? pFactory->Create(_info) : nullptr;
    }

    CGameObject* CGameObjectFactoryRegistry::ConstructGameObject(const CGameObjectInstanceInfo& _info) const
    {
        CGameObjectBaseFactory* pFactory = Find(_info);
        return pFactory ? pFactory->Construct(_info) : nullptr;
    }

    void CGameObjectFactoryRegistry::AddFactory(CGameObjectBaseFactory* _pFactory)
    {
        // A null factory is ignored, since its key could not be read.
        if (!_pFactory)
            return;
        // For a new key operator[] inserts a null slot, so the delete below then acts on null and
        // does nothing.
        CGameObjectBaseFactory*& pStored = m_Factories[_pFactory->GetKey()];
        // Adding the same pointer again must not delete it, or the slot would keep pointing at
        // freed memory.
        if (pStored != _pFactory)
            delete pStored;
        pStored = _pFactory;
    }

    const CGameObjectBaseFactory* CGameObjectFactoryRegistry::FindFactory(const Base::CCRCString& _key) const
    {
        const auto oIter = m_Factories.find(_key);
        // Unlike Find, a missing key is not reported, so callers can probe for an optional type
        // quietly.
        return oIter != m_Factories.end() ? oIter->second : nullptr;
    }
}
