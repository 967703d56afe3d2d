#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/animation/PatchData.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameDataLoaders.h"
#include "game/GameObjectData.h"

namespace Orx
{
    // A kind of product: products are of one kind exactly when their data
    // handles name the same resource.
    class CProductData : public Game::CGameObjectData
    {
        BASE_DECLARE_TYPE(CProductData, Game::CGameObjectData)
    public:
        static CProductData* Create() { return new CProductData(); }
        CProductData() = default;
        ~CProductData() override = default;

        // As written in the file; the product itself does not use it.
        Base::CString m_strName;
        // The product's picture; invalid for a product without one.
        Engine::CTypedResourceHandle<Engine::CPatchData> m_hPatch;
    };

    // "ahsproduct": "Name" and "Patch", direct children of the root. A
    // "Patch" that is no valid file name, names a type without loader or a
    // resource that is not patch data is reported with the file and the key,
    // and the patch stays invalid.
    class CAhsProductLoader : public Game::CAhsGameObjectLoader
    {
        BASE_DECLARE_TYPE(CAhsProductLoader, Game::CAhsGameObjectLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // "Name" always, "Patch" only when the data has one. Data of another
    // class is reported and nothing is written.
    class CAhsProductSaver : public Game::CAhsGameObjectSaver
    {
        BASE_DECLARE_TYPE(CAhsProductSaver, Game::CAhsGameObjectSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };
}
