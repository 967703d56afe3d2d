/*
 * Keeps the table of saver records that decides which file types can be written, keyed by the CRC
 * string of the extension. RegisterDefaults fills it from the static list of engine types, giving
 * each record a newly created saver. Other layers add and remove their own records through
 * AddResourceSaverFactory and RemoveResourceSaverFactory. Lookups answer by extension or by file
 * name, and UnregisterAll tears down only the engine's entries, so every layer must remove its own
 * before it runs.
 */
#include "engine/resources/ResourceSaverManager.h"

#include "base/Assert.h"
#include "engine/resources/Ahs2DCollisionSaver.h"
#include "engine/resources/AhsAnimationSaver.h"
#include "engine/resources/AhsCompositeControllerDataSaver.h"
#include "engine/resources/AhsFontSaver.h"
#include "engine/resources/AhsMaterialSaver.h"
#include "engine/resources/AhsPatchSaver.h"
#include "engine/resources/AhsSkinDataSaver.h"
#include "engine/resources/AhsSoundMixDataSaver.h"
#include "engine/resources/MasterFileLoader.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceSaver.h"

namespace Engine
{
    namespace
    {
        // One file type the engine writes, always with the resource file
        // header. A type whose saver is not part of the program yet is
        // registered without one: saving it is refused as having no saver.
        struct CDefaultSaver
        {
            // Both here and in FindResourceInfo, this text becomes the map key through CCRCString,
            // so a file only finds this record when its extension text gives the same key.
            const char* m_szExtension;
            const char* m_szFormat;
            const char* m_szTypeName;
            // Passed unchanged as the record's first argument: 0 for every AHS row and 1 for the
            // master file.
            std::uint32_t m_uBinary;
            CResourceSaver* (*m_pCreateSaver)();
        };

        const CDefaultSaver s_DefaultSavers[] = {
            {"ahsmaterial", "ahs", "material", 0, []() -> CResourceSaver* { return new CAhsMaterialSaver(); }},
            {"ahsskin", "ahs", "skin", 0, []() -> CResourceSaver* { return new CAhsSkinDataSaver(); }},
            {"ahsanimation", "ahs", "animation", 0, []() -> CResourceSaver* { return new CAhsAnimationSaver(); }},
            {"ahscompositecontroller", "ahs", "compositecontroller", 0,
             []() -> CResourceSaver* { return new CAhsCompositeControllerDataSaver(); }},
            {"ahs2dcollision", "ahs", "2dcollision", 0, []() -> CResourceSaver* { return new CAhs2DCollisionSaver(); }},
            {"ahsfont", "ahs", "font", 0, []() -> CResourceSaver* { return new CAhsFontSaver(); }},
            {"ahssoundmixdata", "ahs", "soundmixdata", 0, []() -> CResourceSaver* { return new CAhsSoundMixDataSaver(); }},
            {"ahspatch", "ahs", "patch", 0, []() -> CResourceSaver* { return new CAhsPatchSaver(); }},
            {"kvsmasterfile", "kvs", "masterfile", 1, []() -> CResourceSaver* { return new CKvsMasterFileSaver(); }},
        };
    }

    bool CResourceSaverManager::RegisterDefaults()
    {
        for (const CDefaultSaver& type : s_DefaultSavers)
        {
            // A null creator still yields a record, only without a saver, so HasResourceInfo still
            // counts the extension as known.
            CResourceSaver* pSaver = type.m_pCreateSaver ? type.m_pCreateSaver() : nullptr;
            m_ResourceSaverInfo[Base::CCRCString(type.m_szExtension)] =
                new CResourceInfo(type.m_uBinary, type.m_szFormat, type.m_szTypeName, 1, true, nullptr, pSaver);
        }
        return true;
    }

    // Reports the records other layers did not remove, and keeps them.
    void CResourceSaverManager::UnregisterAll()
    {
        // Walks the default list, not the map, so only the engine's extensions are removed, and
        // one already gone from the map is skipped. If a layer registered over a default
        // extension, its record is the one deleted here.
        for (const CDefaultSaver& type : s_DefaultSavers)
        {
            const auto it = m_ResourceSaverInfo.find(Base::CCRCString(type.m_szExtension));
            if (it == m_ResourceSaverInfo.end())
                continue;
            delete it->second;
            m_ResourceSaverInfo.erase(it);
        }
        // Anything still in the map was added under an extension outside the default list; it is
        // reported but neither deleted nor removed.
        Base::Verify(m_ResourceSaverInfo.empty(), "m_ResourceSaverInfo.IsEmpty()",
                     "someone called AddResourceSaverFactory without calling RemoveResourceSaverFactory");
    }

    CResourceInfo* CResourceSaverManager::FindResourceInfo(const Base::CCRCString& _extension) const
    {
        const auto it = m_ResourceSaverInfo.find(_extension);
        return it == m_ResourceSaverInfo.end() ? nullptr : it->second;
    }

    CResourceInfo* CResourceSaverManager::FindResourceInfo(const Base::CFileName& _fileName) const
    {
        // Builds the key from the extension text the same way RegisterDefaults builds it from
        // m_szExtension.
        return FindResourceInfo(Base::CCRCString(_fileName.GetExtension().GetString()));
    }

    bool CResourceSaverManager::HasResourceInfo(const Base::CFileName& _fileName, bool* _pbHasHeader) const
    {
        const CResourceInfo* pInfo = FindResourceInfo(_fileName);
        // Written as false when no record exists, so callers may read the flag without checking
        // the result first.
        if (_pbHasHeader)
            *_pbHasHeader = pInfo && pInfo->m_bHasHeader;
        return pInfo != nullptr;
    }

    // Reports a second registration and uses the new record.
    void CResourceSaverManager::AddResourceSaverFactory(const Base::CCRCString& _extension, CResourceInfo* _pInfo)
    {
        Base::Verify(m_ResourceSaverInfo.find(_extension) == m_ResourceSaverInfo.end(),
                     "m_ResourceSaverInfo.Find(_extension) == m_ResourceSaverInfo.End()",
                     "Saver for this extension already exists!");
        m_ResourceSaverInfo[_extension] = _pInfo;
    }

    // Ends the program when the extension is not registered.
    void CResourceSaverManager::RemoveResourceSaverFactory(const Base::CCRCString& _extension)
    {
        const auto it = m_ResourceSaverInfo.find(_extension);
        Base::VerifyFatal(it != m_ResourceSaverInfo.end(), "it != m_ResourceSaverInfo.End()",
                          "No saver registered for this extension");
        // The record is deleted while the iterator still points at it, before erase invalidates
        // it.
        delete it->second;
        m_ResourceSaverInfo.erase(it);
    }
}
