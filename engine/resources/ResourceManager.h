#pragma once

#include "base/DirName.h"
#include "base/FileName.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"

namespace Engine
{
    // How loaded data is checked.
    namespace ResourceCheck
    {
        enum Type
        {
            None = 0,
            DataCRC = 1,
            UseMasterFile = 2
        };
    }

    // Owner of every resource of the running program. Here only the settings
    // the application makes before any load; loading comes with the resources.
    class CResourceManager : public Base::IUncopyable
    {
        BASE_DECLARE_ROOT_TYPE(CResourceManager)
    public:
        CResourceManager() = default;
        ~CResourceManager() override = default;

        // Starts the manager; false when it cannot start yet.
        virtual bool Init() { return true; }
        virtual void Release() {}
        // The deferred-load pump, once per frame.
        void Update(float _fDt) { (void)_fDt; }

        void SetCheckLevel(ResourceCheck::Type _eLevel) { m_eCheckLevel = _eLevel; }
        ResourceCheck::Type GetCheckLevel() const { return m_eCheckLevel; }
        // The folder that replaces the first folder of every data path; empty
        // for none.
        void SetDataDirectory(const Base::CDirName& _dirName) { m_DataDirectory = _dirName; }
        const Base::CDirName& GetDataDirectory() const { return m_DataDirectory; }
        void SetMasterFileName(const Base::CFileName& _fileName) { m_MasterFileName = _fileName; }
        const Base::CFileName& GetMasterFileName() const { return m_MasterFileName; }

    private:
        Base::CDirName m_DataDirectory;
        ResourceCheck::Type m_eCheckLevel = ResourceCheck::None;
        Base::CFileName m_MasterFileName;
    };
}
