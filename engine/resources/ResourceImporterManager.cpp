/*
 * Maps file extensions to importer factories and to the importers made from them. A factory is
 * registered per extension, either the built-in swf one by RegisterDefaults or others through
 * AddResourceImporterFactory. GetImporter creates an importer on the first request for an
 * extension and caches it, so later imports with that extension share one instance. Removing a
 * factory also deletes its cached importer, and UnregisterAll deletes the built-in factory and
 * every cached importer.
 */
#include "engine/resources/ResourceImporterManager.h"

#include "base/Assert.h"
#include "engine/resources/ResourceImporter.h"
#include "engine/swf/SwfImporter.h"

namespace Engine
{
    namespace
    {
        constexpr const char* s_szSwf = "swf";
    }

    bool CResourceImporterManager::RegisterDefaults()
    {
        // Assigned without the duplicate check that AddResourceImporterFactory makes; the result
        // is always true.
        m_ResourceImporterFactories[Base::CCRCString(s_szSwf)] = new CSwfImporterFactory(Base::CCRCString(s_szSwf));
        return true;
    }

    // Reports the factories other layers did not remove, and keeps them.
    void CResourceImporterManager::UnregisterAll()
    {
        // Only the factory that RegisterDefaults created is removed here; factories of other
        // extensions are left for the check below.
        const auto itSwf = m_ResourceImporterFactories.find(Base::CCRCString(s_szSwf));
        if (itSwf != m_ResourceImporterFactories.end())
        {
            delete itSwf->second;
            m_ResourceImporterFactories.erase(itSwf);
        }
        // Importers are deleted directly, not through their factory's DestroyImporter.
        for (auto& entry : m_ResourceImporters)
            delete entry.second;
        Base::Verify(m_ResourceImporterFactories.empty(), "m_ResourceImporterFactories.IsEmpty()",
                     "someone called AddResourceImporterFactory without calling RemoveResourceImporterFactory");
        m_ResourceImporters.clear();
    }

    // Reports a second registration and uses the new factory.
    void CResourceImporterManager::AddResourceImporterFactory(const Base::CCRCString& _extension,
                                                              CResourceImporterFactory* _pFactory)
    {
        Base::Verify(m_ResourceImporterFactories.find(_extension) == m_ResourceImporterFactories.end(),
                     "m_ResourceImporterFactories.Find(_extension) == m_ResourceImporterFactories.End()",
                     "Importer for this extension already exists!");
        m_ResourceImporterFactories[_extension] = _pFactory;
    }

    // Ends the program when the extension is not registered.
    void CResourceImporterManager::RemoveResourceImporterFactory(const Base::CCRCString& _extension)
    {
        const auto it = m_ResourceImporterFactories.find(_extension);
        Base::VerifyFatal(it != m_ResourceImporterFactories.end(), "it != m_ResourceImporterFactories.End()",
                          "No importer registered for this extension");
        delete it->second;
        m_ResourceImporterFactories.erase(it);
        // The cached importer goes with its factory, so a later GetImporter for this extension
        // ends the program instead of returning the importer.
        const auto itImporter = m_ResourceImporters.find(_extension);
        if (itImporter != m_ResourceImporters.end())
        {
            delete itImporter->second;
            m_ResourceImporters.erase(itImporter);
        }
    }

    // Ends the program when no factory serves the extension.
    CResourceImporter* CResourceImporterManager::GetImporter(const CResourceImporterOptions& _options)
    {
        const Base::CCRCString extension(_options.m_FileName.GetExtension().GetString());
        const auto itImporter = m_ResourceImporters.find(extension);
        if (itImporter != m_ResourceImporters.end())
            return itImporter->second;

        const auto factoryIter = m_ResourceImporterFactories.find(extension);
        Base::VerifyFatal(factoryIter != m_ResourceImporterFactories.end(),
                          "factoryIter != m_ResourceImporterFactories.End()",
                          "No ImporterFactory found for file with this extension");
        // Made only on a cache miss, so CreateImporter runs once per extension until that
        // extension's factory is removed.
        CResourceImporter* pImporter = factoryIter->second->CreateImporter(extension);
        m_ResourceImporters[extension] = pImporter;
        return pImporter;
    }
}
