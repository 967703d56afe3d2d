/*
 * Keeps the loadable file types as records keyed by the CRC of the extension text, fills them from
 * the engine's own table, and lets other layers add or remove their own. A record taken off the
 * map by replacement or removal goes through Retire: it is deleted at once, or kept in m_Replaced
 * while queued loads still count it. FreeReplaced, which the resource manager calls after each
 * pump of its queue, and finally the destructor, delete the kept ones. UnregisterAll removes only
 * the table's extensions, so records added by other layers must be removed by those layers first.
 */
#include "engine/resources/ResourceLoaderManager.h"

#include "base/Assert.h"
#include "engine/application/LocalizedTexts.h"
#include "engine/resources/Ahs2DCollisionLoader.h"
#include "engine/resources/AhsAnimationLoader.h"
#include "engine/resources/AhsCompositeControllerDataLoader.h"
#include "engine/resources/AhsFontLoader.h"
#include "engine/resources/AhsMaterialLoader.h"
#include "engine/resources/AhsPatchLoader.h"
#include "engine/resources/AhsRtcLoader.h"
#include "engine/resources/AhsSkinDataLoader.h"
#include "engine/resources/AhsSoundMixDataLoader.h"
#include "engine/resources/AhsTrailLoader.h"
#include "engine/resources/AhsVfxDataLoader.h"
#include "engine/resources/ImageLoaders.h"
#include "engine/resources/MasterFileLoader.h"
#include "engine/resources/PngLoader.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ScriptProjectLoader.h"
#include "engine/resources/ShaderLoaders.h"
#include "engine/resources/SoundLoaders.h"

#include <algorithm>

namespace Engine
{
    namespace
    {
        // One file type of the engine. A type whose loader is not part of
        // the program yet is registered without one: its files are refused
        // as files without a loader.
        struct CDefaultLoader
        {
            // The extension text, without the dot; its CRC is the map key, so "png" and "PNG" are
            // different keys.
            const char* m_szExtension;
            // "ahs", "kvs", or empty for foreign formats.
            const char* m_szFormat;
            const char* m_szTypeName;
            // Copied into the record's m_uBinary: 1 for binary files, 0 for text.
            std::uint32_t m_uBinary;
            // Whether the record expects the resource file header before the data.
            bool m_bHasHeader;
            // Makes the type's loader; RegisterDefaults accepts null here and then stores a record
            // with no loader, which the resource manager refuses to load from.
            CResourceLoader* (*m_pCreateLoader)();
        };

        // Deletes a record taken off the list, or keeps it among the
        // replaced ones while queued loads hold it.
        void Retire(CResourceInfo* _pInfo, std::vector<CResourceInfo*>& _replaced)
        {
            // A queued request still points at the record, so deleting it now would leave that
            // request with a dangling pointer; FreeReplaced deletes it once the count falls to
            // zero.
            if (_pInfo->m_uQueuedLoads > 0)
                _replaced.push_back(_pInfo);
            else
                delete _pInfo;
        }

        // One instantiation per loader class gives each table row a plain function pointer that
        // makes that loader with new.
        template <class TLoader>
        CResourceLoader* CreateLoader()
        {
            return new TLoader();
        }

        // For example, the "ahsmaterial" row becomes a text record of format "ahs" and type
        // "material" that expects a header; the "png" row a binary foreign record without one.
        const CDefaultLoader s_DefaultLoaders[] = {
            {"kvsproj", "kvs", "proj", 0, false, &CreateLoader<CScriptProjectLoader>},
            {"ahsmaterial", "ahs", "material", 0, true, &CreateLoader<CAhsMaterialLoader>},
            {"ahsskin", "ahs", "skin", 0, true, &CreateLoader<CAhsSkinDataLoader>},
            {"ahsanimation", "ahs", "animation", 0, true, &CreateLoader<CAhsAnimationLoader>},
            {"ahscompositecontroller", "ahs", "compositecontroller", 0, true, &CreateLoader<CAhsCompositeControllerDataLoader>},
            {"ahs2dcollision", "ahs", "2dcollision", 0, true, &CreateLoader<CAhs2DCollisionLoader>},
            {"ahsfont", "ahs", "font", 0, true, &CreateLoader<CAhsFontLoader>},
            {"pssource", "", "pssource", 0, false, &CreateLoader<CPixelShaderSourceLoader>},
            {"psobject", "", "psobject", 1, false, &CreateLoader<CPixelShaderObjectLoader>},
            {"vssource", "", "vssource", 0, false, &CreateLoader<CVertexShaderSourceLoader>},
            {"vsobject", "", "vsobject", 1, false, &CreateLoader<CVertexShaderObjectLoader>},
            {"ahssoundmixdata", "ahs", "soundmixdata", 0, true, &CreateLoader<CAhsSoundMixDataLoader>},
            {"ahslocalizedtexts", "ahs", "localizedtexts", 0, true, &CreateLoader<CAhsLocalizedTextLoader>},
            {"ahsvfx", "ahs", "vfx", 0, true, &CreateLoader<CAhsVfxDataLoader>},
            {"ahsrtc", "ahs", "rtc", 0, true, &CreateLoader<CAhsRtcLoader>},
            {"ahstrail", "ahs", "trail", 0, true, &CreateLoader<CAhsTrailLoader>},
            {"ahspatch", "ahs", "patch", 0, true, &CreateLoader<CAhsPatchLoader>},
            {"kvsmasterfile", "kvs", "masterfile", 1, true, &CreateLoader<CKvsMasterFileLoader>},
            {"wav", "", "wav", 1, false, &CreateLoader<CWaveLoader>},
            {"ogg", "", "ogg", 1, false, &CreateLoader<COggLoader>},
            {"bmp", "", "bmp", 1, false, &CreateLoader<CBmpLoader>},
            {"dds", "", "dds", 1, false, &CreateLoader<CDdsLoader>},
            {"jpg", "", "jpg", 1, false, &CreateLoader<CJpgLoader>},
            {"png", "", "png", 1, false, &CreateLoader<CPngLoader>},
            {"tga", "", "tga", 1, false, &CreateLoader<CTgaLoader>},
        };
    }

    // Only the kept replaced records are deleted here; registered ones are deleted by
    // UnregisterAll and RemoveResourceLoaderFactory.
    CResourceLoaderManager::~CResourceLoaderManager()
    {
        for (CResourceInfo* pInfo : m_Replaced)
            delete pInfo;
    }

    bool CResourceLoaderManager::RegisterDefaults()
    {
        // Every default record gets data version 1 and no saver.
        for (const CDefaultLoader& type : s_DefaultLoaders)
        {
            CResourceLoader* pLoader = type.m_pCreateLoader ? type.m_pCreateLoader() : nullptr;
            m_ResourceInfo[Base::CCRCString(type.m_szExtension)] = new CResourceInfo(
                type.m_uBinary, type.m_szFormat, type.m_szTypeName, 1, type.m_bHasHeader, pLoader, nullptr);
        }
        // Always true, so Init never fails on this registry.
        return true;
    }

    // Reports the records other layers did not remove, and keeps them.
    void CResourceLoaderManager::UnregisterAll()
    {
        // Looks up each table extension again, so a default that another layer has removed already
        // is skipped.
        for (const CDefaultLoader& type : s_DefaultLoaders)
        {
            const auto it = m_ResourceInfo.find(Base::CCRCString(type.m_szExtension));
            if (it == m_ResourceInfo.end())
                continue;
            // Retire before erase: after erase the map no longer holds the pointer.
            Retire(it->second, m_Replaced);
            m_ResourceInfo.erase(it);
        }
        // Anything left now was added by another layer; it is reported and stays registered.
        Base::Verify(m_ResourceInfo.empty(), "m_ResourceInfo.IsEmpty()",
                     "someone called AddResourceLoaderFactory without calling RemoveResourceLoaderFactory");
    }

    CResourceInfo* CResourceLoaderManager::FindResourceInfo(const Base::CCRCString& _extension) const
    {
        const auto it = m_ResourceInfo.find(_extension);
        return it == m_ResourceInfo.end() ? nullptr : it->second;
    }

    CResourceInfo* CResourceLoaderManager::FindResourceInfo(const Base::CFileName& _fileName) const
    {
        // The extension text of the file name is hashed, so "Textures/a.png" looks up the key of
        // "png".
        return FindResourceInfo(Base::CCRCString(_fileName.GetExtension().GetString()));
    }

    bool CResourceLoaderManager::HasResourceInfo(const Base::CFileName& _fileName, bool* _pbHasHeader) const
    {
        const CResourceInfo* pInfo = FindResourceInfo(_fileName);
        // Writes false when there is no record, so the caller needs no separate check of the
        // return value.
        if (_pbHasHeader)
            *_pbHasHeader = pInfo && pInfo->m_bHasHeader;
        return pInfo != nullptr;
    }

    // Reports a second registration and uses the new record.
    void CResourceLoaderManager::AddResourceLoaderFactory(const Base::CCRCString& _extension, CResourceInfo* _pInfo)
    {
        // The duplicate is reported but does not stop the registration.
        const auto it = m_ResourceInfo.find(_extension);
        Base::Verify(it == m_ResourceInfo.end(), "m_ResourceInfo.Find(_extension) == m_ResourceInfo.End()",
                     "Loader for this extension already exists!");
        // Re-adding the very same record skips Retire, which would otherwise delete the record
        // that is about to be stored again.
        if (it != m_ResourceInfo.end() && it->second != _pInfo)
        {
            Retire(it->second, m_Replaced);
            it->second = _pInfo;
            return;
        }
        m_ResourceInfo[_extension] = _pInfo;
    }

    // Keeps the records queued loads still count and deletes the rest.
    void CResourceLoaderManager::FreeReplaced()
    {
        // Moves the held records to the front, in their order; for [A(2 loads), B(0), C(1)] the
        // result is [A, C, B] with itUnused at B.
        const auto itUnused = std::stable_partition(m_Replaced.begin(), m_Replaced.end(),
                                                    [](const CResourceInfo* _pInfo) { return _pInfo->m_uQueuedLoads > 0; });
        // In that example only B is deleted.
        for (auto it = itUnused; it != m_Replaced.end(); ++it)
            delete *it;
        // Drops the deleted pointers, so the vector keeps only the held records.
        m_Replaced.erase(itUnused, m_Replaced.end());
    }

    // Ends the program when the extension is not registered.
    void CResourceLoaderManager::RemoveResourceLoaderFactory(const Base::CCRCString& _extension)
    {
        const auto it = m_ResourceInfo.find(_extension);
        Base::VerifyFatal(it != m_ResourceInfo.end(), "it != m_ResourceInfo.End()",
                          "No loader registered for this extension");
        // Retired through the same rule as a replacement, so a record still counted by queued
        // loads lives on in m_Replaced.
        Retire(it->second, m_Replaced);
        m_ResourceInfo.erase(it);
    }
}
