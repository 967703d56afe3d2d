#pragma once

#include "base/TypeInfo.h"
#include "game/GameDataLoaders.h"
#include "game/GameObjectData.h"

namespace Orx
{
    // The buyer: an actor's skin, animations and sounds, nothing more.
    class CTobrinData : public Game::CGameActorData
    {
        BASE_DECLARE_TYPE(CTobrinData, Game::CGameActorData)
    public:
        static CTobrinData* Create() { return new CTobrinData(); }
        CTobrinData() = default;
        ~CTobrinData() override = default;
    };

    // "ahstobrin": the actor keys only.
    class CAhsTobrinLoader : public Game::CAhsGameActorLoader
    {
        BASE_DECLARE_TYPE(CAhsTobrinLoader, Game::CAhsGameActorLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
    };

    // The actor keys only.
    class CAhsTobrinSaver : public Game::CAhsGameActorSaver
    {
        BASE_DECLARE_TYPE(CAhsTobrinSaver, Game::CAhsGameActorSaver)
    };
}
