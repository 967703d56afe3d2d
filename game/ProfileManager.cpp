/*
 * Keeps the list of player profiles and the current one for a derived game that makes the profile
 * objects through the NewProfile and LoadProfile hooks. LoadProfiles and CreateProfile append to
 * m_vecProfiles, and DeleteSave moves a profile from it to m_vecDeletedProfiles; the destructor
 * frees both lists. SetAsCurrentSave applies a profile into the game, and SaveCurrentSave stores
 * the game back into it and writes its file. m_pCurrentProfile only points at a profile and is
 * never deleted through that pointer.
 */
#include "game/ProfileManager.h"

#include "base/FileSystem.h"
#include "base/WholeFileWriter.h"
#include "game/Profile.h"

namespace Game
{
    // The current profile is not deleted separately: a listed or deleted one is freed here through
    // its list, and one handed to SetAsCurrentSave from outside the lists is never deleted by the
    // manager.
    CProfileManager::~CProfileManager()
    {
        for (IProfile* pProfile : m_vecProfiles)
            delete pProfile;
        for (IProfile* pProfile : m_vecDeletedProfiles)
            delete pProfile;
    }

    void CProfileManager::LoadProfiles(const Base::CDirName& _dirName, const Base::CExtension& _extension)
    {
        Base::CFileSystem& fileSystem = Base::CFileSystem::GetInstance();
        if (!fileSystem.IsDirectory(_dirName))
            return;
        // Saves killed while being written leave their temporary files;
        // the files themselves are whole, old or new.
        Base::RemoveStaleTemporaries(_dirName, _extension);
        std::vector<Base::CFileSystemFile> vecFiles;
        // The pattern is built from the extension, so an extension "sav" lists "*.sav".
        fileSystem.ListFiles(vecFiles, _dirName, Base::CString("*.") + _extension.GetString(), Base::CString());

        // Newest first; only a strictly newer file passes an earlier one, so
        // equal times keep the listing's order.
        while (!vecFiles.empty())
        {
            // Each pass scans the remaining files for the newest and takes it out, so n files cost
            // about n² comparisons; write times 5, 9, 9 come out as the first 9, the second 9,
            // then 5.
            auto itNewest = vecFiles.begin();
            for (auto it = vecFiles.begin(); it != vecFiles.end(); ++it)
            {
                if (it->GetLastWriteTime() > itNewest->GetLastWriteTime())
                    itNewest = it;
            }
            // The name is copied before the erase, because erasing invalidates itNewest.
            const Base::CFileName fileName = itNewest->GetFileName();
            vecFiles.erase(itNewest);
            // A null from LoadProfile skips that file without a report; the file stays on disk.
            if (IProfile* pProfile = LoadProfile(fileName))
                m_vecProfiles.push_back(pProfile);
        }
    }

    IProfile* CProfileManager::CreateProfile(const Base::CFileName& _fileName, const Base::CString& _strProfileName)
    {
        IProfile* pProfile = NewProfile(_fileName, _strProfileName);
        if (!pProfile)
            return nullptr;
        m_vecProfiles.push_back(pProfile);
        // The profile is listed and made current before it is written, and the CRC from SaveAs is
        // ignored, so a failed write still leaves it listed and current. Store is not called
        // first, so the file holds what NewProfile put in the profile.
        m_pCurrentProfile = pProfile;
        pProfile->SaveAs(_fileName);
        return pProfile;
    }

    void CProfileManager::SetAsCurrentSave(IProfile* _pSave)
    {
        if (!_pSave)
            return;
        m_pCurrentProfile = _pSave;
        _pSave->Apply();
    }

    void CProfileManager::SetAsCurrentSave(const Base::CString& _strSaveName)
    {
        // Linear search; with duplicate names the first listed wins, and with no match the current
        // profile stays as it was.
        for (IProfile* pProfile : m_vecProfiles)
        {
            if (pProfile->GetName() == _strSaveName)
            {
                SetAsCurrentSave(pProfile);
                return;
            }
        }
    }

    void CProfileManager::SaveCurrentSave()
    {
        if (!m_pCurrentProfile)
            return;
        // Store runs before Save so that the file gets the live state; the CRC returned by Save is
        // dropped.
        m_pCurrentProfile->Store();
        m_pCurrentProfile->Save();
    }

    IProfile* CProfileManager::GetSave(std::uint32_t _index) const
    {
        return _index < m_vecProfiles.size() ? m_vecProfiles[_index] : nullptr;
    }

    bool CProfileManager::DoesProfileExist(const Base::CString& _strProfileName) const
    {
        for (const IProfile* pProfile : m_vecProfiles)
        {
            if (pProfile->GetName() == _strProfileName)
                return true;
        }
        return false;
    }

    IProfile* CProfileManager::GetNewestSave() const
    {
        if (m_vecProfiles.empty())
            return nullptr;
        if (m_vecProfiles.size() == 1)
            return m_vecProfiles.front();
        Base::CFileSystem& fileSystem = Base::CFileSystem::GetInstance();
        IProfile* pNewest = nullptr;
        // The comparison is strict and starts at 0, so ties keep the earlier listed profile, and
        // with two or more profiles whose times are all 0 the result is null.
        std::int64_t newestTime = 0;
        for (IProfile* pProfile : m_vecProfiles)
        {
            // A file that cannot be inspected reads as time 0.
            Base::CFileSystemFile file;
            fileSystem.GetFileInfo(file, pProfile->GetFileName());
            if (file.GetLastWriteTime() > newestTime)
            {
                newestTime = file.GetLastWriteTime();
                pNewest = pProfile;
            }
        }
        return pNewest;
    }

    void CProfileManager::DeleteSave(std::uint32_t _index)
    {
        if (_index >= m_vecProfiles.size())
            return;
        IProfile* pProfile = m_vecProfiles[_index];
        // The result of RemoveFile is not checked, so the profile leaves the list even when its
        // file stays. Later profiles then move down one index.
        Base::CFileSystem::GetInstance().RemoveFile(pProfile->GetFileName());
        m_vecProfiles.erase(m_vecProfiles.begin() + _index);
        m_vecDeletedProfiles.push_back(pProfile);
    }
}
