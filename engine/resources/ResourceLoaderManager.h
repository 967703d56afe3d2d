#pragma once

#include "base/CRCString.h"
#include "base/FileName.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"

#include <map>
#include <vector>

namespace Engine
{
    class CResourceInfo;

    // The file types that can be loaded: loader records by the CRC of the
    // extension text (case-sensitive, without the dot). Owns its records.
    class CResourceLoaderManager : public Base::IUncopyable
    {
        BASE_DECLARE_ROOT_TYPE(CResourceLoaderManager)
    public:
        using InfoMap = std::map<Base::CCRCString, CResourceInfo*>;

        CResourceLoaderManager() = default;
        // Deletes only the replaced records still kept: UnregisterAll and the
        // layers' removals delete the registered ones.
        ~CResourceLoaderManager() override;

        // Stores the engine's own records; returns true.
        virtual bool RegisterDefaults();
        // Deletes the engine's own records; records other layers left are
        // reported and kept.
        virtual void UnregisterAll();

        // Null when the extension is not registered.
        CResourceInfo* FindResourceInfo(const Base::CCRCString& _extension) const;
        CResourceInfo* FindResourceInfo(const Base::CFileName& _fileName) const;
        // Whether a record exists; its has-header flag goes to
        // _pbHasHeader (false without a record).
        bool HasResourceInfo(const Base::CFileName& _fileName, bool* _pbHasHeader = nullptr) const;

        // Takes the record. An extension registered already is reported,
        // and the new record replaces the old one, which is deleted at once
        // when no queued load holds it, else by FreeReplaced once none does.
        // Resources made through it do not need it.
        void AddResourceLoaderFactory(const Base::CCRCString& _extension, CResourceInfo* _pInfo);
        // Deletes the replaced records that no queued load holds any more.
        void FreeReplaced();
        // Deletes the record of the extension. An extension that is not
        // registered is reported and ends the program.
        void RemoveResourceLoaderFactory(const Base::CCRCString& _extension);
        void AddLoader(const Base::CCRCString& _extension, CResourceInfo* _pInfo)
        {
            AddResourceLoaderFactory(_extension, _pInfo);
        }
        void RemoveLoader(const Base::CCRCString& _extension) { RemoveResourceLoaderFactory(_extension); }

        const InfoMap& GetResourceInfos() const { return m_ResourceInfo; }

    private:
        InfoMap m_ResourceInfo;
        // Replaced records that queued loads still hold.
        std::vector<CResourceInfo*> m_Replaced;
    };
}
