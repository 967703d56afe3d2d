/*
 * Owns the loader, saver and importer registries and the resources themselves: every resource sits
 * in a list, is indexed by its upper-cased name, and is handed out through handles into that list.
 * A load either runs at once or, with deferred loading on, becomes a request in a queue that
 * Update works through within a time budget per call; requests queued while a request is running
 * go to the front, so a resource's dependencies load first. File names are resolved against the
 * data directory before lookup, and a master file, loaded in Init, supplies the expected data CRCs
 * and is updated on each save. Init must run before any load, and Release needs every resource to
 * be released already.
 */
#include "engine/resources/ResourceManager.h"

#include "base/Assert.h"
#include "base/CommandInterpreter.h"
#include "base/File.h"
#include "base/Logger.h"
#include "base/PosixPath.h"
#include "engine/application/Application.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/LoadResourceCommand.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceImporter.h"
#include "engine/resources/ResourceImporterManager.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceSaver.h"
#include "engine/resources/ResourceSaverManager.h"

#include <deque>
#include <list>
#include <utility>

namespace Engine
{
    namespace
    {
        // Release removes the command by this name only while the factory registered under it is
        // still this manager's.
        constexpr const char* s_szLoadResourceCommand = "LoadResource";

        // Clears the pumping flag however the loader leaves.
        struct CPumpingScope
        {
            // Sets the flag that makes Queue put new requests at the front.
            explicit CPumpingScope(bool& _bPumping) : m_bPumping(_bPumping) { m_bPumping = true; }
            ~CPumpingScope() { m_bPumping = false; }
            CPumpingScope(const CPumpingScope&) = delete;
            CPumpingScope& operator=(const CPumpingScope&) = delete;

            // Refers to the manager's flag, so the scope must end before the manager does.
            bool& m_bPumping;
        };
    }

    // The logger system for this manager's messages, registered once per manager.
    CResourceManager::CResourceManager()
        : m_uLogSystemsMask(Base::CLogger::GetInstance().AddSystem("Resources"))
    {
    }

    // The registries are not touched here; Release deletes them.
    CResourceManager::~CResourceManager()
    {
        // Their handles reach back into the lists below while those exist.
        m_MasterFile.Release();
        // The queued requests hold handles and records' queued-load counts; clearing drops both
        // before the members are destroyed.
        ClearQueue();
    }

    // Returns false, keeping what was made, when a registry refuses its defaults.
    bool CResourceManager::Init()
    {
        // Each registry is made only when missing, so calling Init again after a failure keeps the
        // registries already made and retries only the missing ones.
        if (!m_pLoaderManager)
        {
            m_pLoaderManager = new CResourceLoaderManager();
            if (!m_pLoaderManager->RegisterDefaults())
            {
                // A registry that refused its defaults is deleted and left null.
                delete m_pLoaderManager;
                m_pLoaderManager = nullptr;
                return false;
            }
        }
        if (!m_pSaverManager)
        {
            m_pSaverManager = new CResourceSaverManager();
            if (!m_pSaverManager->RegisterDefaults())
            {
                delete m_pSaverManager;
                m_pSaverManager = nullptr;
                return false;
            }
        }
        if (!m_pImporterManager)
        {
            m_pImporterManager = new CResourceImporterManager();
            if (!m_pImporterManager->RegisterDefaults())
            {
                delete m_pImporterManager;
                m_pImporterManager = nullptr;
                return false;
            }
        }
        if (!m_pLoadCommandFactory)
        {
            // Registers the command through which the command interpreter can load resources
            // through this manager.
            m_pLoadCommandFactory = new CLoadResourceCommandFactory(s_szLoadResourceCommand, this);
            Base::CCommandInterpreter::AddCommandFactory(m_pLoadCommandFactory);
        }
        // Goes through LoadResource, so with deferred loading on, the master file is only queued
        // and its CRCs are not available until Update has loaded it.
        if (m_MasterFileName.IsValid())
            m_MasterFile = LoadResource(m_MasterFileName);
        return true;
    }

    // Ends the program when a resource is still listed.
    void CResourceManager::Release()
    {
        // The command goes first, so no command can load a resource while the manager is being
        // taken down.
        if (m_pLoadCommandFactory)
        {
            // Only our own factory: another may have taken the name since.
            Base::CCommandInterpreter::FactoryMap& factories = Base::CCommandInterpreter::CommandsFactories();
            const auto it = factories.find(Base::CCRCString(s_szLoadResourceCommand));
            if (it != factories.end() && it->second == m_pLoadCommandFactory)
                Base::CCommandInterpreter::RemoveCommandFactory(Base::CCRCString(s_szLoadResourceCommand));
            m_pLoadCommandFactory = nullptr;
        }

        // The master file handle and the queued requests hold resources; they must be dropped
        // before the check that no resource is left.
        m_MasterFile.Release();
        ClearQueue();
        // Any resource still listed ends the program here.
        Base::VerifyFatal(m_ResourceMap.empty(), "m_ResourceMap.IsEmpty()", "Some resources haven't been released!!");

        // Each registry has its entries removed before it is deleted, since the registries'
        // destructors do not delete registered entries; they go in the reverse of Init's order.
        if (m_pImporterManager)
            m_pImporterManager->UnregisterAll();
        delete m_pImporterManager;
        m_pImporterManager = nullptr;
        if (m_pSaverManager)
            m_pSaverManager->UnregisterAll();
        delete m_pSaverManager;
        m_pSaverManager = nullptr;
        if (m_pLoaderManager)
            m_pLoaderManager->UnregisterAll();
        delete m_pLoaderManager;
        m_pLoaderManager = nullptr;
    }

    // Ends the program for an extension without a loader; the load's own
    // failures end it or throw Base::CException.
    CResourceHandle CResourceManager::LoadResource(const Base::CFileName& _fileName)
    {
        // An invalid name gives an invalid handle without any report.
        if (!_fileName.IsValid())
            return CResourceHandle();

        // The resolved path finds the loader and the file; the name as given becomes the
        // resource's name and the key into the master file.
        const Base::CFileName resolved = ResolveDataPath(_fileName);
        CResourceInfo* pInfo = FindLoaderInfo(resolved);
        Base::VerifyFatal(pInfo && pInfo->m_pLoader, "pInfo && pInfo->m_pLoader",
                          "No loader Found for file " + Base::ReportedPath(resolved.GetFullFileName()));

        CResourceHandle handle;
        // CreateResource may return a resource that already exists under that name; one already
        // loaded is simply shared.
        pInfo->m_pLoader->CreateResource(handle, _fileName.GetFullFileName());
        IResource* pResource = handle.GetResource();
        pResource->SetFileName(_fileName);
        if (pResource->IsLoaded())
            return handle;

        if (m_bDeferredLoading)
        {
            // A file request carries an empty reader and size 0; RunRequest sees the valid file
            // name and loads the file instead.
            Queue(CLoadRequest{Base::CStreamReader(), handle, 0, pInfo, {}});
            return handle;
        }
        // Marked loaded before the load, so a nested load of the same name during LoadFile finds
        // it loaded and returns at once instead of starting again.
        pResource->SetLoaded();
        pInfo->m_pLoader->LoadFile(handle, resolved, *pInfo, m_eCheckLevel, GetMasterFileCRC(_fileName));
        // Reached only when LoadFile returned; a throwing load leaves the resource loaded but not
        // ready.
        pResource->SetReady();
        return handle;
    }

    // Reports every failure and returns an invalid handle.
    CResourceHandle CResourceManager::TryLoadResource(const Base::CFileName& _fileName, Base::CString* _pstrError)
    {
        Base::CString strError;
        CResourceHandle handle;
        // An invalid name is neither resolved nor looked up; it falls into the first report below.
        const Base::CFileName resolved = _fileName.IsValid() ? ResolveDataPath(_fileName) : _fileName;
        CResourceInfo* pInfo = _fileName.IsValid() ? FindLoaderInfo(resolved) : nullptr;
        if (!_fileName.IsValid())
        {
            strError = "Cannot load the file \"" + _fileName.GetFullFileName() + "\": it is not a valid file name";
            Base::Verify(false, "_fileName.IsValid()", strError);
        }
        else if (!pInfo || !pInfo->m_pLoader)
        {
            strError = "No loader Found for file " + Base::ReportedPath(resolved.GetFullFileName());
            Base::Verify(false, "pInfo && pInfo->m_pLoader", strError);
        }
        else
        {
            pInfo->m_pLoader->CreateResource(handle, _fileName.GetFullFileName());
            IResource* pResource = handle.GetResource();
            // A resource loaded already is returned as it is.
            if (pResource->IsLoaded())
                return handle;
            pResource->SetFileName(_fileName);
            // TryLoadFile marks the resource loaded only once the file has passed its checks, and
            // reports every failure itself.
            if (pInfo->m_pLoader->TryLoadFile(handle, resolved, *pInfo, m_eCheckLevel, GetMasterFileCRC(_fileName),
                                              strError))
            {
                pResource->SetReady();
                return handle;
            }
            // The failed resource's handle is dropped so this call does not keep it.
            handle.Release();
        }
        // The caller gets the message only when it asked for it; every failure path ends here with
        // an invalid handle.
        if (_pstrError)
            *_pstrError = strError;
        return CResourceHandle();
    }

    // Ends the program for an extension without a loader.
    CResourceHandle CResourceManager::LoadFromStream(const Base::CString& _strName, Base::CStreamReader& _reader,
                                                     const Base::CCRCString& _extension, std::uint32_t _uSize)
    {
        // A stream has no file name, so the caller names the type by its extension.
        CResourceInfo* pInfo = FindLoaderInfo(_extension);
        Base::VerifyFatal(pInfo && pInfo->m_pLoader, "pInfo && pInfo->m_pLoader",
                          "No loader found for this stream (trying to load " + _strName + ")");

        CResourceHandle handle;
        pInfo->m_pLoader->CreateResource(handle, _strName);
        IResource* pResource = handle.GetResource();
        if (pResource->IsLoaded())
            return handle;

        if (m_bDeferredLoading)
        {
            // The request keeps a reader made from _reader, not the caller's reader itself; its
            // valid-less file name makes RunRequest read from it.
            Queue(CLoadRequest{_reader, handle, _uSize, pInfo, {}});
            return handle;
        }
        pResource->SetLoaded();
        {
            // The loader's data errors are reported for this resource.
            const CDataErrorBound bound(pResource);
            pInfo->m_pLoader->Load(handle, _reader, _uSize);
        }
        pResource->SetReady();
        return handle;
    }

    // Ends the program for an extension without a loader, a loader that
    // cannot stream, and a file that cannot be opened.
    CResourceHandle CResourceManager::LoadStreamed(const Base::CFileName& _fileName)
    {
        if (!_fileName.IsValid())
            return CResourceHandle();

        const Base::CFileName resolved = ResolveDataPath(_fileName);
        CResourceInfo* pInfo = FindLoaderInfo(resolved);
        Base::VerifyFatal(pInfo && pInfo->m_pLoader, "!pInfo || pInfo->m_pLoader != NULL",
                          "No loader for this type of file");

        // Upper-cased, so two spellings of the same path share one open file.
        const Base::CString strKey = resolved.GetFullFileName().ToUpper();
        auto itFile = m_StreamMap.find(strKey);
        if (itFile == m_StreamMap.end())
        {
            // Each path is opened once and kept for every resource streamed from it; a file that
            // cannot be opened ends the program, named by this context.
            Base::CFile* pFile = new Base::CFile();
            const Base::CFatalContext context(LoadingText(resolved.GetFullFileName()), resolved.GetFullFileName());
            pFile->OpenForRead(resolved);
            itFile = m_StreamMap.emplace(strKey, pFile).first;
        }

        CResourceHandle handle;
        pInfo->m_pLoader->CreateResource(handle, _fileName.GetFullFileName());
        IResource* pResource = handle.GetResource();
        // The loader keeps reading the shared file after this call, so the file must stay open
        // while the resource exists.
        if (!pResource->IsLoaded())
        {
            const Base::CFatalContext context(LoadingText(resolved.GetFullFileName()), resolved.GetFullFileName());
            pInfo->m_pLoader->LoadFromStream(handle, *itFile->second);
            // Marked streamed so ReleaseResource looks the shared file up again.
            pResource->SetStreamed();
            pResource->SetFileName(_fileName);
            pResource->SetLoaded();
        }
        return handle;
    }

    CResourceHandle CResourceManager::GetResource(const Base::CString& _strName)
    {
        // Names match without regard to case, so "ui/Font.ahsfont" and "UI/FONT.AHSFONT" give the
        // same resource.
        const auto it = m_ResourceMap.find(_strName.ToUpper());
        return it == m_ResourceMap.end() ? CResourceHandle() : CResourceHandle(this, it->second);
    }

    // Reports and refuses a name that another resource holds.
    bool CResourceManager::RenameResource(const CResourceHandle& _handle, const Base::CString& _strNewName)
    {
        if (!_handle.IsValidHandle())
            return false;
        IResource* pResource = _handle.GetResource();
        const Base::CString strOldKey = pResource->GetName().ToUpper();
        const Base::CString strNewKey = _strNewName.ToUpper();
        // A new name that differs only in case has the same key; the call succeeds and the
        // resource keeps its name.
        if (strOldKey == strNewKey)
            return true;
        if (m_ResourceMap.find(strNewKey) != m_ResourceMap.end())
        {
            // A style names its fonts in each of its entries.
            static const Base::CEntryCheck s_Taken{"m_ResourceMap.Find(newKey) == m_ResourceMap.End()",
                                                   "Renames to names other resources have"};
            Base::VerifyEntry(false, s_Taken,
                              "Cannot rename the resource " + Base::ReportedPath(pResource->GetName()) + " to " +
                                  Base::ReportedPath(_strNewName) + ": another resource has that name");
            return false;
        }

        // The new key goes in before the old one is taken out, and the old entry is erased only
        // while it still points at this resource.
        m_ResourceMap[strNewKey] = _handle.m_oIter;
        pResource->SetName(_strNewName);
        const auto itOld = m_ResourceMap.find(strOldKey);
        if (itOld != m_ResourceMap.end() && itOld->second == _handle.m_oIter)
            m_ResourceMap.erase(itOld);
        return true;
    }

    void CResourceManager::ReleaseResource(ResourceList::iterator _oIter)
    {
        IResource* pResource = *_oIter;
        // An entry that names another resource stays.
        const auto itName = m_ResourceMap.find(pResource->GetName().ToUpper());
        // Another resource may own the key now, after a rename or import; its entry must not be
        // removed.
        if (itName != m_ResourceMap.end() && itName->second == _oIter)
            m_ResourceMap.erase(itName);
        m_Resources.erase(_oIter);

        // The shared file is keyed by the resolved path, as LoadStreamed opened it.
        Base::CString strFileKey;
        // The key is computed before the resource is deleted, since it needs the resource's file
        // name.
        if (pResource->IsStreamed())
            strFileKey = ResolveDataPath(pResource->GetFileName()).GetFullFileName().ToUpper();
        delete pResource;

        if (strFileKey.IsEmpty())
            return;
        const auto itFile = m_StreamMap.find(strFileKey);
        // The shared file is closed only when no reader refers to it any more.
        if (itFile != m_StreamMap.end() && !itFile->second->IsReferenced())
        {
            delete itFile->second;
            m_StreamMap.erase(itFile);
        }
    }

    // Ends the program for an extension without an importer.
    CResourceHandle CResourceManager::Import(CResourceImporterOptions& _options)
    {
        CResourceImporter* pResourceImporter = m_pImporterManager ? m_pImporterManager->GetImporter(_options) : nullptr;
        // Also reached when Init has not made the importer registry.
        Base::VerifyFatal(pResourceImporter != nullptr, "pResourceImporter", "No Importer for this type of file");

        CResourceHandle handle;
        pResourceImporter->Import(handle, _options);
        // The importer's resource is indexed here by its upper-cased name, so GetResource finds it
        // afterwards.
        if (handle.IsValidHandle())
            m_ResourceMap[handle.GetResource()->GetName().ToUpper()] = handle.m_oIter;
        return handle;
    }

    // Ends the program for an extension without a saver or a file that
    // cannot be created.
    Base::CCRC32 CResourceManager::Save(const CResourceHandle& _handle, const Base::CFileName& _fileName)
    {
        const Base::CFileName resolved = ResolveDataPath(_fileName);
        CResourceInfo* pResourceInfo = m_pSaverManager ? m_pSaverManager->FindResourceInfo(resolved) : nullptr;
        Base::VerifyFatal(pResourceInfo && pResourceInfo->m_pSaver,
                          "!pResourceInfo || pResourceInfo->m_pSaver != NULL", "No Saver for this type of file");

        Base::CCRC32 crc;
        // The saver writes the file and fills in the CRC of the data it wrote.
        pResourceInfo->m_pSaver->WriteResourceFile(crc, _handle, resolved, *pResourceInfo);
        // Called with the name as given, not the resolved path, so the resource and the master
        // file keep the data-relative name.
        OnSaved(_handle, _fileName, crc);
        return crc;
    }

    // Reports every failure and returns the null CRC.
    Base::CCRC32 CResourceManager::TrySave(const CResourceHandle& _handle, const Base::CFileName& _fileName,
                                           Base::CString* _pstrError)
    {
        Base::CString strError;
        const Base::CFileName resolved = ResolveDataPath(_fileName);
        CResourceInfo* pResourceInfo = m_pSaverManager ? m_pSaverManager->FindResourceInfo(resolved) : nullptr;
        Base::CCRC32 crc;
        // A missing saver registry counts the same as a missing saver.
        if (!pResourceInfo || !pResourceInfo->m_pSaver)
        {
            strError = "Cannot save the file " + Base::ToOsPath(resolved.GetFullFileName()) +
                       ": no saver for this type of file";
            Base::Verify(false, "pResourceInfo && pResourceInfo->m_pSaver", strError);
        }
        else if (!pResourceInfo->m_pSaver->TryWriteResourceFile(crc, _handle, resolved, *pResourceInfo, strError))
        {
            Base::Verify(false, "m_pFile", strError);
        }
        else
        {
            OnSaved(_handle, _fileName, crc);
            return crc;
        }
        if (_pstrError)
            *_pstrError = strError;
        // The null CRC is what a caller can test for failure.
        return Base::CCRC32();
    }

    void CResourceManager::OnSaved(const CResourceHandle& _handle, const Base::CFileName& _fileName,
                                   const Base::CCRC32& _crc)
    {
        // The resource now names the file it was saved to.
        if (_handle.IsValidHandle())
            _handle.GetResource()->SetFileName(_fileName);
        // The master file records the CRC of every file saved through the manager except itself
        // and files in the user's folder; saving "Data/a.ahsmaterial" with CRC c makes later
        // checked loads of it expect c.
        if (m_MasterFile.IsValidHandle() && _fileName != m_MasterFileName && !IsInUserFolder(_fileName))
            m_MasterFile->Set(_fileName, _crc);
    }

    Base::CCRC32 CResourceManager::SaveMasterFile()
    {
        // Without a master file there is nothing to save, and the null CRC is returned.
        if (!m_MasterFile.IsValidHandle())
            return Base::CCRC32();
        return Save(m_MasterFile, m_MasterFileName);
    }

    // A loader's Base::CException passes through; the request stays queued.
    void CResourceManager::Update(float _fDt)
    {
        (void)_fDt;
        if (m_LoadQueue.empty())
            return;
        // The budget is measured from here, and the do-while always runs at least one request per
        // call.
        const std::uint64_t uStart = ReadClock();
        std::size_t uQueued = m_LoadQueue.size();
        do
        {
            CLoadRequest& request = m_LoadQueue.front();
            IResource* pResource = request.m_Handle.GetResource();
            // A request whose resource is loaded already, by another request or a direct load, or
            // from an earlier run of this one, is only marked ready and dropped.
            if (pResource->IsLoaded())
            {
                if (!pResource->IsReady())
                    pResource->SetReady();
                PopFront();
            }
            else
            {
                // Marked loaded before running, so a nested request for the same resource finds it
                // loaded.
                pResource->SetLoaded();
                RunRequest(request);
                // Files the loader asked for went in front: the request
                // waits behind them and comes back once they are done.
                if (m_LoadQueue.size() == uQueued)
                {
                    pResource->SetReady();
                    PopFront();
                }
            }
            // Counted again each time, so the comparison above sees only the requests the current
            // loader added.
            uQueued = m_LoadQueue.size();
        } while (!m_LoadQueue.empty() && ReadClock() - uStart < LoadBudgetMs);
        // Replaced loader records that no request counts any more are deleted after the pump.
        if (m_pLoaderManager)
            m_pLoaderManager->FreeReplaced();
    }

    void CResourceManager::RunRequest(CLoadRequest& _request)
    {
        // Copies: the queue grows at its front while the loader runs.
        const CResourceHandle handle = _request.m_Handle;
        CResourceInfo* pInfo = _request.m_pInfo;
        IResource* pResource = handle.GetResource();

        // While this scope lives, every request the loader queues goes in front of this one.
        CPumpingScope pumping(m_bPumping);
        std::deque<Base::CFatalContext> contexts;
        // The fatal contexts taken when the request was queued are set up again, so a failure
        // names the load that asked for this resource.
        for (auto it = _request.m_vecContexts.rbegin(); it != _request.m_vecContexts.rend(); ++it)
            contexts.emplace_back(*it);
        // A request without a file name came from LoadFromStream and reads its own reader.
        if (!pResource->GetFileName().IsValid())
        {
            const CDataErrorBound bound(pResource);
            pInfo->m_pLoader->Load(handle, _request.m_Reader, _request.m_uSize);
            return;
        }
        const Base::CFileName& fileName = pResource->GetFileName();
        // The master file CRC is looked up only at the check level that uses it; otherwise the
        // null CRC is passed.
        const Base::CCRC32 crc =
            m_eCheckLevel == ResourceCheck::UseMasterFile ? GetMasterFileCRC(fileName) : Base::CCRC32();
        pInfo->m_pLoader->LoadFile(handle, ResolveDataPath(fileName), *pInfo, m_eCheckLevel, crc);
    }

    // Handle equality: only a valid handle can match a queued request, so
    // only valid handles are indexed. The index learns of a request last:
    // should that fail, a later request for the resource is queued again
    // and finds it loaded, where an index entry without its request would
    // keep the resource from ever loading.
    void CResourceManager::Queue(CLoadRequest&& _request)
    {
        const IResource* const* pPosition = _request.m_Handle.m_bValid ? QueuedPosition(_request.m_Handle) : nullptr;
        // A resource already waiting is not queued a second time.
        if (pPosition && m_QueuedPositions.count(pPosition) != 0)
            return;
        // The record's count keeps it alive if its extension is re-registered before this request
        // runs.
        if (_request.m_pInfo)
            ++_request.m_pInfo->m_uQueuedLoads;
        // Remembers where the load was asked for, for RunRequest.
        _request.m_vecContexts = Base::GetFatalContexts();
        // During a pump the request goes in front of the one running, so a resource's dependencies
        // load before the queue moves on.
        if (m_bPumping)
            m_LoadQueue.push_front(std::move(_request));
        else
            m_LoadQueue.push_back(std::move(_request));
        if (pPosition)
            m_QueuedPositions.insert(pPosition);
    }

    void CResourceManager::PopFront()
    {
        // Undoes what Queue counted and indexed for the front request.
        CLoadRequest& request = m_LoadQueue.front();
        if (request.m_pInfo)
            --request.m_pInfo->m_uQueuedLoads;
        if (request.m_Handle.m_bValid)
            m_QueuedPositions.erase(QueuedPosition(request.m_Handle));
        m_LoadQueue.pop_front();
    }

    void CResourceManager::ClearQueue()
    {
        // Every remaining request gives back its record's count, so replaced records can be freed.
        for (const CLoadRequest& request : m_LoadQueue)
            if (request.m_pInfo)
                --request.m_pInfo->m_uQueuedLoads;
        m_QueuedPositions.clear();
        m_LoadQueue.clear();
    }

    bool CResourceManager::HasLoader(const Base::CFileName& _fileName) const
    {
        return FindLoaderInfo(ResolveDataPath(_fileName)) != nullptr;
    }

    bool CResourceManager::HasSaver(const Base::CFileName& _fileName) const
    {
        return m_pSaverManager && m_pSaverManager->FindResourceInfo(ResolveDataPath(_fileName)) != nullptr;
    }

    void CResourceManager::GetSaverInfos(std::vector<CResourceInfo*>& _vecInfos) const
    {
        if (!m_pSaverManager)
            return;
        for (const auto& entry : m_pSaverManager->GetResourceInfos())
            _vecInfos.push_back(entry.second);
    }

    Base::CDirName CResourceManager::ResolveDataDirectory(const Base::CDirName& _dirName) const
    {
        // Only a relative, non-empty directory is resolved, and only when a data directory is set.
        if (m_DataDirectory.IsEmpty() || !_dirName.IsValid() || !_dirName.IsRelative() || _dirName.IsEmpty())
            return _dirName;
        std::list<Base::CString> lstComponents;
        _dirName.Split(lstComponents);
        std::list<Base::CString> lstData;
        m_DataDirectory.Split(lstData);
        if (lstComponents.empty() || lstData.empty())
            return _dirName;

        // The first component is replaced by the data directory whatever it is: with data
        // directory "Game/Build/Data", "Data/Textures" becomes "Game/Build/Data/Textures".
        lstComponents.front() = lstData.back();
        lstData.pop_back();
        lstComponents.splice(lstComponents.begin(), lstData);
        Base::CDirName result;
        result.Join(lstComponents);
        return result;
    }

    Base::CFileName CResourceManager::ResolveDataPath(const Base::CFileName& _fileName) const
    {
        if (!_fileName.IsValid())
            return _fileName;
        // Only the directory is resolved; the file name part is kept as it is.
        return Base::CFileName::Combine(ResolveDataDirectory(_fileName.GetDirName()),
                                        Base::CFileName(_fileName.GetFileName()));
    }

    Base::CDirName CResourceManager::ToDataRelativeDirectory(const Base::CDirName& _dirName) const
    {
        // The reverse of ResolveDataDirectory; a directory with fewer components than the data
        // directory is left as it is.
        if (m_DataDirectory.IsEmpty() || !_dirName.IsValid() || _dirName.IsEmpty())
            return _dirName;
        std::list<Base::CString> lstComponents;
        _dirName.Split(lstComponents);
        std::list<Base::CString> lstData;
        m_DataDirectory.Split(lstData);
        if (lstData.empty() || lstComponents.size() < lstData.size())
            return _dirName;

        // Drops one fewer leading components than the data directory has and names the first
        // remaining one "Data": with data directory "Game/Build/Data", "Game/Build/Data/Textures"
        // becomes "Data/Textures".
        for (std::size_t i = 1; i < lstData.size(); ++i)
            lstComponents.pop_front();
        lstComponents.front() = "Data";
        Base::CDirName result;
        result.Join(lstComponents);
        return result;
    }

    Base::CFileName CResourceManager::ToDataRelativePath(const Base::CFileName& _fileName) const
    {
        if (!_fileName.IsValid())
            return _fileName;
        return Base::CFileName::Combine(ToDataRelativeDirectory(_fileName.GetDirName()),
                                        Base::CFileName(_fileName.GetFileName()));
    }

    CResourceInfo* CResourceManager::FindLoaderInfo(const Base::CCRCString& _extension) const
    {
        // Null before Init has made the loader registry, so lookups then find nothing.
        return m_pLoaderManager ? m_pLoaderManager->FindResourceInfo(_extension) : nullptr;
    }

    CResourceInfo* CResourceManager::FindLoaderInfo(const Base::CFileName& _fileName) const
    {
        return m_pLoaderManager ? m_pLoaderManager->FindResourceInfo(_fileName) : nullptr;
    }

    Base::CCRC32 CResourceManager::GetMasterFileCRC(const Base::CFileName& _fileName) const
    {
        // The null CRC tells the loader to skip the master file check, for files in the user's
        // folder as for loads without a master file.
        if (!m_MasterFile.IsValidHandle() || IsInUserFolder(_fileName))
            return Base::CCRC32();
        return m_MasterFile->GetDataCRC(_fileName);
    }

    bool CResourceManager::IsInUserFolder(const Base::CFileName& _fileName)
    {
        const CApplication* pApplication = CApplication::GetInstance();
        // Without an application or a set app data folder, no file counts as the user's.
        if (!pApplication || pApplication->GetAppDataFolder().empty())
            return false;
        const Base::CString strFolder = pApplication->GetAppDataFolder().ToUpper();
        // A case-insensitive prefix test of the file's directory against the app data folder.
        return _fileName.GetDirName().ToUpper().compare(0, strFolder.size(), strFolder) == 0;
    }

    std::uint64_t CResourceManager::ReadClock() const
    {
        // The application's clock, not the system's: a loading pump timed
        // apart from the frames would spread a load over a varying number
        // of them whenever the machine is slow, even under a clock a
        // caller holds still.
        return m_pClock ? m_pClock() : CApplication::ReadClock() / 1000;
    }

    CResourceHandle LoadResourceNow(const Base::CString& _strPath)
    {
        CApplication* pApplication = CApplication::GetInstance();
        CResourceManager* pManager = pApplication ? pApplication->GetResourceManager() : nullptr;
        // Without an application or resource manager the result is an invalid handle.
        if (!pManager)
            return CResourceHandle();
        // Puts the flag back also when the load throws.
        struct CRestoreDeferred
        {
            CResourceManager& m_Manager;
            bool m_bDeferred;
            // Restores the caller's setting, so a deferred-loading manager goes back to queuing
            // after this load.
            ~CRestoreDeferred() { m_Manager.SetDeferredLoading(m_bDeferred); }
        } restore{*pManager, pManager->IsDeferredLoading()};
        // With deferred loading off, LoadResource loads the file before returning.
        pManager->SetDeferredLoading(false);
        return pManager->LoadResource(Base::CFileName(_strPath));
    }
}
