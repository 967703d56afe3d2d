#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameDataLoaders.h"
#include "game/GameObjectData.h"

namespace Game
{
    // The data of an object that shows one engine resource: the handle of
    // the engine data it shows (cut-scene, skin, patch or effect data) and,
    // when the file names it through the localizer, the identifier it gave.
    class CGameResourceData : public CGameObjectData
    {
        BASE_DECLARE_TYPE(CGameResourceData, CGameObjectData)
    public:
        static CGameResourceData* Create() { return new CGameResourceData(); }
        CGameResourceData() = default;
        ~CGameResourceData() override = default;

        Engine::CResourceHandle m_hResource;
        Base::CString m_strLocalizationKey;
        bool m_bLocalized = false;
    };

    // "ahsgameresource": "Localized" (read first wherever it stands) and
    // "Resource", direct children of the root. A localized "Resource" is an
    // identifier the localizer maps to the file of the current language;
    // without localized texts it is reported and gives no resource. A plain
    // "Resource" that is no valid file name fails the load, naming the
    // entry, and the data keeps nothing of the file.
    class CAhsGameResourceLoader : public CAhsGameObjectLoader
    {
        BASE_DECLARE_TYPE(CAhsGameResourceLoader, CAhsGameObjectLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // Writes "Localized" and "Resource": the identifier when localized, else
    // the resource's file name, empty without a resource. A handle of
    // another class is reported ("Invalid handle explicit cast") and writes
    // nothing.
    class CAhsGameResourceSaver : public CAhsGameObjectSaver
    {
        BASE_DECLARE_TYPE(CAhsGameResourceSaver, CAhsGameObjectSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };
}
