#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"

#include <map>

namespace Engine
{
    class CResourceImporter;
    class CResourceImporterFactory;
    class CResourceImporterOptions;

    // The importers of foreign files, by the CRC of the source file's
    // extension: a factory per extension, and the one importer each factory
    // made, created on first use. Owns both.
    class CResourceImporterManager : public Base::IUncopyable
    {
        BASE_DECLARE_ROOT_TYPE(CResourceImporterManager)
    public:
        CResourceImporterManager() = default;
        // Deletes nothing: UnregisterAll and the layers' removals do.
        ~CResourceImporterManager() override = default;

        // Registers the SWF importer factory under "swf"; returns true.
        virtual bool RegisterDefaults();
        // Deletes the "swf" factory and every importer made; factories
        // other layers left are reported and kept.
        virtual void UnregisterAll();

        // Takes the factory; an extension registered already is reported,
        // and the new factory replaces the old one, which is not deleted.
        void AddResourceImporterFactory(const Base::CCRCString& _extension, CResourceImporterFactory* _pFactory);
        // Deletes the factory of the extension and the importer it made.
        // An extension that is not registered is reported and ends the
        // program.
        void RemoveResourceImporterFactory(const Base::CCRCString& _extension);

        // The importer of the extension of the options' file, made on first
        // use. An extension without a factory is reported and ends the
        // program.
        CResourceImporter* GetImporter(const CResourceImporterOptions& _options);

    private:
        std::map<Base::CCRCString, CResourceImporterFactory*> m_ResourceImporterFactories;
        std::map<Base::CCRCString, CResourceImporter*> m_ResourceImporters;
    };
}
