#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/animation/PatchData.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameDataLoaders.h"
#include "game/GameObjectData.h"

#include <cstdint>

namespace Orx
{
    // A tool lying in the world: its name, which other objects compare with
    // their own data, how many tool actions use it up, its picture and
    // clickable area, the resource it applies and the animations Marvin
    // plays instead of his own while he carries it (empty: his own).
    class CMarvinToolData : public Game::CGameObjectData
    {
        BASE_DECLARE_TYPE(CMarvinToolData, Game::CGameObjectData)
    public:
        static CMarvinToolData* Create() { return new CMarvinToolData(); }
        CMarvinToolData() = default;
        ~CMarvinToolData() override = default;

        std::uint32_t m_uUsesCount = 1;
        // For a seeding tool, the seed data Marvin plants.
        Engine::CResourceHandle m_hResource;
        Engine::CTypedResourceHandle<Engine::CPatchData> m_hPatch;
        Base::CString m_strName;
        Base::CString m_strMarvinIdleAnim;
        Base::CString m_strMarvinMoveAnim;
        Base::CString m_strMarvinPickUpAnim;
    };

    // "ahsmarvintool": "Name", "UsesCount", "Patch", "MarvinPickUpAnim",
    // "MarvinMoveAnim", "MarvinIdleAnim" and "Resource", direct children of
    // the root, each optional. A "UsesCount" that is not a number gives 0.
    // A "Patch" or "Resource" that is no valid file name or names a type
    // without loader, and a "Patch" that is not patch data, is reported with
    // the file and the key and leaves its handle empty.
    class CAhsMarvinToolLoader : public Game::CAhsGameObjectLoader
    {
        BASE_DECLARE_TYPE(CAhsMarvinToolLoader, Game::CAhsGameObjectLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // "Name", "UsesCount", "Patch" (only with a patch), the three animation
    // names (always, empty ones too) and "Resource" (only with one). Data of
    // another class is reported and nothing is written.
    class CAhsMarvinToolSaver : public Game::CAhsGameObjectSaver
    {
        BASE_DECLARE_TYPE(CAhsMarvinToolSaver, Game::CAhsGameObjectSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };
}
