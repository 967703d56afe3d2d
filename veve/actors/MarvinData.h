#pragma once

#include "base/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameDataLoaders.h"
#include "game/GameObjectData.h"

#include <cstdint>

namespace Orx
{
    // Marvin's data: the actor's skin, animations and sounds, his walking
    // speed in world units per second, how many products he carries and the
    // pictures of his order markers.
    class CMarvinData : public Game::CGameActorData
    {
        BASE_DECLARE_TYPE(CMarvinData, Game::CGameActorData)
    public:
        static CMarvinData* Create() { return new CMarvinData(); }
        CMarvinData() = default;
        ~CMarvinData() override = default;

        float m_fSpeed = 50.0f;
        std::uint32_t m_uCargoSize = 4;
        // The marker of an order with a target; its pixel size is the size
        // of every marker. Without it no marker is drawn.
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hTickMaterial;
        // The marker of a walk order.
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hInactiveTickMaterial;
    };

    // "ahsmarvin": the actor keys, then "Speed", "CargoSize",
    // "TickMaterial" and "InactiveTickMaterial", direct children of the
    // root, each optional. Numbers that are not numbers give 0. A material
    // key that is no valid file name, names a type without loader or a
    // resource that is not a material is reported with the file and the key
    // and leaves its handle empty.
    class CAhsMarvinLoader : public Game::CAhsGameActorLoader
    {
        BASE_DECLARE_TYPE(CAhsMarvinLoader, Game::CAhsGameActorLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // The actor keys, then "Speed", "CargoSize" and both material keys
    // always (empty without a material). Data of another class is reported
    // and nothing of its own is written.
    class CAhsMarvinSaver : public Game::CAhsGameActorSaver
    {
        BASE_DECLARE_TYPE(CAhsMarvinSaver, Game::CAhsGameActorSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };
}
