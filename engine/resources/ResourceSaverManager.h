#pragma once

#include "base/CRCString.h"
#include "base/FileName.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"

#include <map>

namespace Engine
{
    class CResourceInfo;

    // The file types that can be saved: saver records by the CRC of the
    // extension text. Separate from the loader records of the same
    // extension. Owns its records.
    class CResourceSaverManager : public Base::IUncopyable
    {
        BASE_DECLARE_ROOT_TYPE(CResourceSaverManager)
    public:
        using InfoMap = std::map<Base::CCRCString, CResourceInfo*>;

        CResourceSaverManager() = default;
        // Deletes nothing: UnregisterAll and the layers' removals do.
        ~CResourceSaverManager() override = default;

        // Stores the engine's own records; returns true.
        virtual bool RegisterDefaults();
        // Deletes the engine's own records; records other layers left are
        // reported and kept.
        virtual void UnregisterAll();

        // Null when the extension is not registered.
        CResourceInfo* FindResourceInfo(const Base::CCRCString& _extension) const;
        CResourceInfo* FindResourceInfo(const Base::CFileName& _fileName) const;
        bool HasResourceInfo(const Base::CFileName& _fileName, bool* _pbHasHeader = nullptr) const;

        // An extension registered already is reported, and the new record
        // replaces the old one, which is not deleted.
        void AddResourceSaverFactory(const Base::CCRCString& _extension, CResourceInfo* _pInfo);
        // An extension that is not registered is reported and ends the program.
        void RemoveResourceSaverFactory(const Base::CCRCString& _extension);
        void AddSaver(const Base::CCRCString& _extension, CResourceInfo* _pInfo)
        {
            AddResourceSaverFactory(_extension, _pInfo);
        }
        void RemoveSaver(const Base::CCRCString& _extension) { RemoveResourceSaverFactory(_extension); }

        const InfoMap& GetResourceInfos() const { return m_ResourceSaverInfo; }

    private:
        InfoMap m_ResourceSaverInfo;
    };
}
