#pragma once

#include "base/CRC32.h"
#include "base/CRCString.h"
#include "base/DirName.h"
#include "base/FileName.h"
#include "base/StreamReader.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/resources/MasterFileData.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceCheck.h"
#include "engine/resources/ResourceHandle.h"

#include <cstdint>
#include <deque>
#include <map>
#include <unordered_set>
#include <vector>

namespace Base
{
    class CFile;
}

namespace Engine
{
    class CLoadResourceCommandFactory;
    class CResourceImporterManager;
    class CResourceImporterOptions;
    class CResourceInfo;
    class CResourceLoaderManager;
    class CResourceSaverManager;

    // Owner of every resource of the running program and the only way to
    // one. It finds resources by name (upper-cased full file name), creates
    // them through the loader registered for the extension, and loads them
    // at once or through a queue that Update works through for about 16 ms
    // per frame. Loaded data is checked at the check level (header CRC,
    // data CRC, master file).
    class CResourceManager : public Base::IUncopyable
    {
        BASE_DECLARE_ROOT_TYPE(CResourceManager)
    public:
        // Reads a millisecond clock; the pump measures its budget with it.
        using ClockFunction = std::uint64_t (*)();
        // Milliseconds of loading per frame; the request during which they
        // run out is finished.
        static constexpr std::uint64_t LoadBudgetMs = 16;

        // Registers the log system "Resources".
        CResourceManager();
        // Deletes no resource and no file: Release must have emptied it.
        ~CResourceManager() override;

        // Creates the three registries with their defaults and the
        // "LoadResource" command, then requests the master file when its
        // name is set. False when a registry cannot register its defaults;
        // a later call finishes what is missing.
        virtual bool Init();
        // Drops the manager's own references (master file, pending loads);
        // a resource still listed afterwards is reported ("Some resources
        // haven't been released!!") and ends the program. Then removes the
        // command and empties and deletes the registries.
        virtual void Release();

        // The resource of the file, created through the loader of its
        // extension and loaded unless its load started before: queued under
        // deferred loading (at the queue's front while the pump runs a
        // loader), else at once. An invalid name gives an invalid handle; an
        // extension without a loader is reported and ends the program, as
        // do the file and header failures of the load itself.
        CResourceHandle LoadResource(const Base::CFileName& _fileName);
        // LoadResource at once, for files whose damage must never end the
        // program (the player's own files). Every failure (invalid name, no
        // loader, missing or unreadable file, bad header, version or CRC,
        // an exception of the loader) is reported with the file's name and
        // gives an invalid handle, with the message in _pstrError; a
        // resource this call created is removed again.
        CResourceHandle TryLoadResource(const Base::CFileName& _fileName, Base::CString* _pstrError = nullptr);
        // A resource named _strName made from _uSize bytes of the reader.
        // Under deferred loading a copy of the reader waits in the queue, so
        // the bytes it reads must stay until the pump has loaded them. An
        // extension without a loader is reported and ends the program.
        CResourceHandle LoadFromStream(const Base::CString& _strName, Base::CStreamReader& _reader,
                                       const Base::CCRCString& _extension, std::uint32_t _uSize);
        // A resource that keeps reading its file, opened once per path and
        // shared. It is loaded but never declared ready. An invalid name
        // gives an invalid handle; an extension without a loader, a loader
        // that cannot stream and a file that cannot be opened end the program.
        CResourceHandle LoadStreamed(const Base::CFileName& _fileName);

        // The resource listed under the upper-cased text, else an invalid
        // handle; creates nothing.
        CResourceHandle GetResource(const Base::CString& _strName);
        // The resource listed under the upper-cased name, else a new one made
        // by T::Create, named as passed and listed (not loaded, not ready).
        // A listed resource of another class is reported and ends the program.
        template <class T>
        CTypedResourceHandle<T> GetOrCreateResource(const Base::CString& _strName);
        template <class T>
        CTypedResourceHandle<T> GetResource(const Base::CString& _strName)
        {
            return GetOrCreateResource<T>(_strName);
        }

        // Lists the resource under the new name. A name taken by another
        // resource is reported (while a file is read, ten times, see
        // Base::VerifyEntry) and refused (false); an invalid handle is
        // refused silently. Names equal but for letter case change nothing.
        bool RenameResource(const CResourceHandle& _handle, const Base::CString& _strNewName);
        // Unlists and deletes the resource at the position; handles call it
        // when they drop the last reference. A streamed resource's file is
        // closed once no reader uses it any more.
        void ReleaseResource(ResourceList::iterator _oIter);
        void ReleaseHandle(CResourceHandle& _handle) { _handle.Release(); }

        // The resource the importer of the options' file makes. An extension
        // without an importer is reported and ends the program.
        CResourceHandle Import(CResourceImporterOptions& _options);
        // Writes the resource through the saver of the file's extension and
        // returns the data CRC; the master file's entry for the file follows
        // it, unless the file is in the user's folder. An extension without a saver, and a file that cannot be
        // created, are reported and end the program.
        Base::CCRC32 Save(const CResourceHandle& _handle, const Base::CFileName& _fileName);
        // Save for files whose loss must not end the program (the player's
        // own): an extension without a saver, or a file that cannot be
        // written, is reported with the file's name and gives the null CRC,
        // with the message in _pstrError; the old file is then left as it was.
        Base::CCRC32 TrySave(const CResourceHandle& _handle, const Base::CFileName& _fileName,
                             Base::CString* _pstrError = nullptr);
        // Saves the master file under its name; the null CRC when none is loaded.
        Base::CCRC32 SaveMasterFile();

        // The pump: loads queued requests until about 16 ms have passed, at
        // least one. A loader's further requests are loaded first, and the
        // requester is declared ready only after them.
        void Update(float _fDt);
        // Deferred loading is on and requests are waiting.
        bool IsLoading() const { return m_bDeferredLoading && !m_LoadQueue.empty(); }

        bool HasLoader(const Base::CFileName& _fileName) const;
        bool HasSaver(const Base::CFileName& _fileName) const;
        CResourceLoaderManager* GetLoaderManager() const { return m_pLoaderManager; }
        CResourceSaverManager* GetSaverManager() const { return m_pSaverManager; }
        CResourceImporterManager* GetImporterManager() const { return m_pImporterManager; }
        // Appends every saver record, in the order of the extension CRCs.
        void GetSaverInfos(std::vector<CResourceInfo*>& _vecInfos) const;

        void SetDeferredLoading(bool _bDeferred) { m_bDeferredLoading = _bDeferred; }
        bool IsDeferredLoading() const { return m_bDeferredLoading; }
        void SetCheckLevel(ResourceCheck::Type _eLevel) { m_eCheckLevel = _eLevel; }
        ResourceCheck::Type GetCheckLevel() const { return m_eCheckLevel; }
        // The folder that replaces the first folder of every relative data
        // path; empty for none.
        void SetDataDirectory(const Base::CDirName& _dirName) { m_DataDirectory = _dirName; }
        const Base::CDirName& GetDataDirectory() const { return m_DataDirectory; }
        void SetMasterFileName(const Base::CFileName& _fileName) { m_MasterFileName = _fileName; }
        const Base::CFileName& GetMasterFileName() const { return m_MasterFileName; }
        const CTypedResourceHandle<CMasterFileData>& GetMasterFile() const { return m_MasterFile; }

        // With a data directory, a valid relative folder has its first
        // component replaced by the data directory's last and the data
        // directory's others put in front: with ..\MyData\ the folder
        // Data\Levels\ becomes ..\MyData\Levels\ (anything else is
        // returned unchanged).
        Base::CDirName ResolveDataDirectory(const Base::CDirName& _dirName) const;
        Base::CFileName ResolveDataPath(const Base::CFileName& _fileName) const;
        // The inverse: back to a folder under "Data".
        Base::CDirName ToDataRelativeDirectory(const Base::CDirName& _dirName) const;
        Base::CFileName ToDataRelativePath(const Base::CFileName& _fileName) const;

        // Null restores the application's clock, the one its frames are
        // timed with.
        void SetClockFunction(ClockFunction _pClock) { m_pClock = _pClock; }

        const ResourceList& GetResourceList() const { return m_Resources; }
        ResourceList& GetResourceList() { return m_Resources; }
        std::size_t GetQueueSize() const { return m_LoadQueue.size(); }
        std::uint32_t GetLogSystemsMask() const { return m_uLogSystemsMask; }

    private:
        // One queued load: the reader of a load from a stream (unattached
        // for files), the queue's own handle, the data size of a stream and
        // the record of the file type.
        struct CLoadRequest
        {
            Base::CStreamReader m_Reader;
            CResourceHandle m_Handle;
            std::uint32_t m_uSize = 0;
            CResourceInfo* m_pInfo = nullptr;
            // What the program was doing when the load was asked for
            // (innermost first): a report of the load names the style or
            // material that named the file.
            std::vector<Base::CString> m_vecContexts;
        };

        // The loader record of the extension; null without one (or before Init).
        CResourceInfo* FindLoaderInfo(const Base::CCRCString& _extension) const;
        CResourceInfo* FindLoaderInfo(const Base::CFileName& _fileName) const;
        // Queues the request unless one for its resource waits already
        // (found through the index of queued positions, not a scan).
        void Queue(CLoadRequest&& _request);
        // Every request leaves the queue through one of these, which give
        // back its hold on the loader record (CResourceInfo::m_uQueuedLoads)
        // and its place in the index.
        void PopFront();
        void ClearQueue();
        // The key of the handle's resource in the index: its position in
        // the resource list, which handle equality compares.
        static const IResource* const* QueuedPosition(const CResourceHandle& _handle) { return &*_handle.m_oIter; }
        // Runs the loader of a request whose load has not started.
        void RunRequest(CLoadRequest& _request);
        // What the master file lists for the file; null without a master
        // file and for a file of the user's folder, which it never lists.
        Base::CCRC32 GetMasterFileCRC(const Base::CFileName& _fileName) const;
        // Whether the file lies in the application's user folder (letter case
        // aside); false without an application or user folder.
        static bool IsInUserFolder(const Base::CFileName& _fileName);
        // What both saves do once the file is written: the resource takes the
        // file's name, and the master file, unless the file is the user's,
        // lists its CRC.
        void OnSaved(const CResourceHandle& _handle, const Base::CFileName& _fileName, const Base::CCRC32& _crc);
        std::uint64_t ReadClock() const;

        CResourceLoaderManager* m_pLoaderManager = nullptr;
        CResourceSaverManager* m_pSaverManager = nullptr;
        CResourceImporterManager* m_pImporterManager = nullptr;
        std::uint32_t m_uLogSystemsMask = 0;
        std::map<Base::CString, ResourceList::iterator> m_ResourceMap;
        ResourceList m_Resources;
        std::map<Base::CString, Base::CFile*> m_StreamMap;
        std::deque<CLoadRequest> m_LoadQueue;
        // The list position of every queued request's resource.
        std::unordered_set<const IResource* const*> m_QueuedPositions;
        Base::CDirName m_DataDirectory;
        ResourceCheck::Type m_eCheckLevel = ResourceCheck::None;
        CTypedResourceHandle<CMasterFileData> m_MasterFile;
        Base::CFileName m_MasterFileName;
        bool m_bDeferredLoading = true;
        bool m_bPumping = false;
        CLoadResourceCommandFactory* m_pLoadCommandFactory = nullptr;
        ClockFunction m_pClock = nullptr;
    };

    template <class T>
    CTypedResourceHandle<T> CResourceManager::GetOrCreateResource(const Base::CString& _strName)
    {
        const Base::CString strKey = _strName.ToUpper();
        const auto it = m_ResourceMap.find(strKey);
        if (it != m_ResourceMap.end())
            return CTypedResourceHandle<T>(CResourceHandle(this, it->second));

        T* pResource = T::Create();
        const ResourceList::iterator oIter = m_Resources.insert(m_Resources.end(), pResource);
        pResource->SetName(_strName);
        m_ResourceMap[strKey] = oIter;
        return CTypedResourceHandle<T>(CResourceHandle(this, oIter));
    }

    // LoadResource with deferred loading off for this one call, through the
    // application's resource manager; an invalid handle when there is none.
    CResourceHandle LoadResourceNow(const Base::CString& _strPath);
}
