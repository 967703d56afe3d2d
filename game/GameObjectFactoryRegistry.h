#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "game/GameObject.h"

#include <map>

namespace Game
{
    class CGameObject;
    class CGameObjectInstanceInfo;

    // Creates the objects of one type name, the key it is registered under.
    class CGameObjectBaseFactory
    {
        BASE_DECLARE_ROOT_TYPE(CGameObjectBaseFactory)
    public:
        explicit CGameObjectBaseFactory(const Base::CCRCString& _key) : m_Key(_key) {}
        virtual ~CGameObjectBaseFactory() = default;

        // A new, initialised object the caller owns; not yet in a world.
        virtual CGameObject* Create(const CGameObjectInstanceInfo& _info) = 0;
        // A new object that is only constructed: it neither copies the
        // instance nor waits for or acts on its data. For asking a type
        // about itself (its instance-info class) without starting it.
        virtual CGameObject* Construct(const CGameObjectInstanceInfo& _info) = 0;
        // Deletes the object; null is ignored.
        virtual void Destroy(CGameObject* _pObject) = 0;

        const Base::CCRCString& GetKey() const { return m_Key; }

    private:
        Base::CCRCString m_Key;
    };

    // The factory of TObject, whose data class is TData.
    template <class TObject, class TData>
    class CGameObjectFactory : public CGameObjectBaseFactory
    {
        BASE_DECLARE_TYPE(CGameObjectFactory, CGameObjectBaseFactory)
    public:
        explicit CGameObjectFactory(const Base::CCRCString& _key) : CGameObjectBaseFactory(_key) {}

        CGameObject* Create(const CGameObjectInstanceInfo& _info) override
        {
            TObject* pObject = new TObject(_info);
            pObject->Init(_info);
            return pObject;
        }
        CGameObject* Construct(const CGameObjectInstanceInfo& _info) override { return new TObject(_info); }
        void Destroy(CGameObject* _pObject) override { delete _pObject; }
    };

    // The factories of the game-object types by the CRC of the type name,
    // owned by the game application for the whole run.
    class CGameObjectFactoryRegistry : public Base::IUncopyable
    {
    public:
        // Registers the generic object types.
        CGameObjectFactoryRegistry();
        // Deletes every factory.
        ~CGameObjectFactoryRegistry() override;

        // A type name without factory (exact, case-sensitive bytes) is
        // reported ("Factory not found for gameObject") and gives null.
        CGameObject* CreateGameObject(const CGameObjectInstanceInfo& _info) const;
        // The same lookup and report, through the factory's Construct.
        CGameObject* ConstructGameObject(const CGameObjectInstanceInfo& _info) const;
        // Stores the factory under its key and owns it; a factory already
        // stored there is deleted. Adding the stored factory again changes
        // nothing.
        void AddFactory(CGameObjectBaseFactory* _pFactory);
        const CGameObjectBaseFactory* FindFactory(const Base::CCRCString& _key) const;

    private:
        // The factory of the instance's type; a missing one is reported.
        CGameObjectBaseFactory* Find(const CGameObjectInstanceInfo& _info) const;

        std::map<Base::CCRCString, CGameObjectBaseFactory*> m_Factories;
    };
}
