#include "game/GameObjectFactoryRegistry.h"

#include "base/Assert.h"
#include "game/GameActor.h"
#include "game/GameVfx.h"
#include "game/GameObjectInstanceInfo.h"
#include "game/GameResource.h"

namespace Game
{
    CGameObjectFactoryRegistry::CGameObjectFactoryRegistry()
    {
        AddFactory(new CGameObjectFactory<CGameActor, CGameActorData>(Base::CCRCString("Actor")));
        AddFactory(new CGameObjectFactory<CGameResource<Engine::CRtc>, CGameResourceData>(Base::CCRCString("Rtc")));
        AddFactory(new CGameObjectFactory<CGameResource<Engine::CSkin>, CGameResourceData>(Base::CCRCString("Skin")));
        AddFactory(new CGameObjectFactory<CGameResource<Engine::CPatch>, CGameResourceData>(Base::CCRCString("Patch")));
        AddFactory(new CGameObjectFactory<CGameVfx, CGameResourceData>(Base::CCRCString("Vfx")));
    }

    CGameObjectFactoryRegistry::~CGameObjectFactoryRegistry()
    {
        for (auto& entry : m_Factories)
            delete entry.second;
        m_Factories.clear();
    }

    CGameObject* CGameObjectFactoryRegistry::CreateGameObject(const CGameObjectInstanceInfo& _info) const
    {
        const auto oIter = m_Factories.find(Base::CCRCString(_info.m_strTypeName));
        if (!Base::Verify(oIter != m_Factories.end(), "oIter != m_Factories.End()", "Factory not found for gameObject"))
            return nullptr;
        return oIter->second->Create(_info);
    }

    void CGameObjectFactoryRegistry::AddFactory(CGameObjectBaseFactory* _pFactory)
    {
        if (!_pFactory)
            return;
        CGameObjectBaseFactory*& pStored = m_Factories[_pFactory->GetKey()];
        if (pStored != _pFactory)
            delete pStored;
        pStored = _pFactory;
    }

    const CGameObjectBaseFactory* CGameObjectFactoryRegistry::FindFactory(const Base::CCRCString& _key) const
    {
        const auto oIter = m_Factories.find(_key);
        return oIter != m_Factories.end() ? oIter->second : nullptr;
    }
}
