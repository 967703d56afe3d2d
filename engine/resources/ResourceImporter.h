#pragma once

#include "base/CRCString.h"
#include "base/FileName.h"
#include "base/TypeInfo.h"

namespace Engine
{
    class CResourceHandle;

    // What an import is asked to do; the extension of the source file
    // selects the importer. Importers of a format derive their own options.
    class CResourceImporterOptions
    {
        BASE_DECLARE_ROOT_TYPE(CResourceImporterOptions)
    public:
        CResourceImporterOptions() = default;
        CResourceImporterOptions(const CResourceImporterOptions&) = default;
        CResourceImporterOptions& operator=(const CResourceImporterOptions&) = default;
        virtual ~CResourceImporterOptions() = default;

        // The source file to import.
        Base::CFileName m_FileName;
    };

    // Turns a foreign file into a resource of the manager.
    class CResourceImporter
    {
        BASE_DECLARE_ROOT_TYPE(CResourceImporter)
    public:
        CResourceImporter() = default;
        virtual ~CResourceImporter() = default;
        CResourceImporter(const CResourceImporter&) = delete;
        CResourceImporter& operator=(const CResourceImporter&) = delete;

        // Lists the resource the options describe through the resource
        // manager and sets _handle to it.
        virtual void Import(CResourceHandle& _handle, CResourceImporterOptions& _options) = 0;
    };

    // Makes the importer of one extension.
    class CResourceImporterFactory
    {
        BASE_DECLARE_ROOT_TYPE(CResourceImporterFactory)
    public:
        explicit CResourceImporterFactory(const Base::CCRCString& _extension) : m_Extension(_extension) {}
        virtual ~CResourceImporterFactory() = default;
        CResourceImporterFactory(const CResourceImporterFactory&) = delete;
        CResourceImporterFactory& operator=(const CResourceImporterFactory&) = delete;

        virtual CResourceImporter* CreateImporter(const Base::CCRCString& _extension) = 0;
        // Null is ignored.
        virtual void DestroyImporter(CResourceImporter* _pImporter) = 0;

        const Base::CCRCString& GetExtension() const { return m_Extension; }

    private:
        Base::CCRCString m_Extension;
    };
}
