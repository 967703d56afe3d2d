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
    // What Marvin may do at a stock pad: a bit set.
    namespace StockPadWays
    {
        enum Type : std::uint32_t
        {
            InOnly = 1,
            OutOnly = 2,
            InOut = 3
        };
    }

    // A kind of stock pad: its picture, its ways and how many products it
    // stores.
    class CStockPadData : public Game::CGameObjectData
    {
        BASE_DECLARE_TYPE(CStockPadData, Game::CGameObjectData)
    public:
        static CStockPadData* Create() { return new CStockPadData(); }
        CStockPadData() = default;
        ~CStockPadData() override = default;

        Engine::CTypedResourceHandle<Engine::CPatchData> m_hPatch;
        StockPadWays::Type m_eWays = StockPadWays::InOut;
        std::uint32_t m_uSize = 1;
    };

    // "ahsstockpad": "Patch", "Ways" (exactly "InOut", "OutOnly" or
    // "InOnly"; another text is reported as not a way and reads as "InOut")
    // and "Size", direct children of the root, each optional. A "Patch"
    // that is no valid file name, names a type without loader or a resource
    // that is not patch data is reported with the file and the key and
    // leaves the patch empty.
    class CAhsStockPadLoader : public Game::CAhsGameObjectLoader
    {
        BASE_DECLARE_TYPE(CAhsStockPadLoader, Game::CAhsGameObjectLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // "Patch" (only with one), "Ways" (a value outside the three is
    // reported and not written) and "Size". Data of another class is
    // reported and nothing is written.
    class CAhsStockPadSaver : public Game::CAhsGameObjectSaver
    {
        BASE_DECLARE_TYPE(CAhsStockPadSaver, Game::CAhsGameObjectSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };
}
