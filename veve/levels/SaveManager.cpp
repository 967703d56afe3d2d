#include "veve/levels/SaveManager.h"

#include "base/Assert.h"
#include "base/CodingTable.h"
#include "base/Extension.h"
#include "base/FileSystem.h"
#include "base/PosixPath.h"
#include "base/WholeFileWriter.h"
#include "engine/resources/ResourceManager.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/LevelInfo.h"
#include "veve/levels/Save.h"
#include "veve/levels/SaveData.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Orx
{
    namespace
    {
        // The developer's profile name, in upper case.
        constexpr const char* s_szDeveloperName = "PONDERASK";
        // How many numbered names a damaged file may try.
        constexpr int s_iMaxDamagedNumbers = 1000;

        void Report(const char* _szExpression, const Base::CString& _strMessage)
        {
            Base::Verify(false, _szExpression, _strMessage);
        }

        // The file as it lies on disk, for what a person reads.
        Base::CString DiskPath(const Base::CFileName& _fileName)
        {
            return Base::ToOsPath(_fileName.GetFullFileName());
        }

        // A folder as it lies on disk, without a final "/".
        Base::CString FolderOnDisk(const Base::CDirName& _folder)
        {
            std::string strFolder = Base::ToOsPath(_folder);
            while (strFolder.size() > 1 && strFolder.back() == '/')
                strFolder.pop_back();
            return Base::CString(strFolder);
        }

        // The profile a save file is told under: its coded name decoded, or
        // the name itself when it is not a coded name.
        Base::CString ToldProfileName(const Base::CFileName& _fileName)
        {
            const Base::CString strDecoded = CSaveManager::DecodeProfileName(_fileName.GetFileNameNoExt());
            return strDecoded.empty() ? _fileName.GetFileNameNoExt() : strDecoded;
        }

        // The kept name of that number: "<name>.damaged", "<name>1.damaged"...
        Base::CFileName KeptName(const Base::CFileName& _fileName, int _iNumber)
        {
            const Base::CString strNumber = _iNumber == 0 ? Base::CString() : Base::CString(std::to_string(_iNumber));
            return Base::CFileName::Combine(
                _fileName.GetDirName(),
                Base::CFileName(_fileName.GetFileNameNoExt() + strNumber + "." + CSaveManager::s_szDamagedExtension));
        }

        void UnlockAndWinAll(CLevelProgression* _pProgression)
        {
            if (!_pProgression)
                return;
            for (std::uint32_t i = 0; i < _pProgression->GetLevelInfoCount(); ++i)
            {
                if (CLevelInfo* pInfo = _pProgression->GetLevelInfo(i))
                {
                    pInfo->Unlock();
                    pInfo->IncrementWonCount();
                    pInfo->IncrementPlayCount();
                }
            }
        }
    }

    Base::CDirName CSaveManager::GetSaveFolder()
    {
        const CHaldrun* pGame = GetGame();
        const Base::CDirName folder = pGame ? pGame->GetAppDataFolder() : Base::CDirName();
        return folder + "Saves";
    }

    Base::CString CSaveManager::EncodeProfileName(const Base::CString& _strProfileName)
    {
        if (_strProfileName.empty())
            return Base::CString();
        Base::CCodingTable table;
        table.SetCodingTable(s_szAlphabet);
        const std::uint32_t uCount = static_cast<std::uint32_t>(_strProfileName.size());
        std::vector<char> text(table.GetEncodedSize(uCount, 1) + 1, '\0');
        table.Encode(text.data(), _strProfileName.data(), uCount);
        return Base::CString(text.data());
    }

    Base::CString CSaveManager::DecodeProfileName(const Base::CString& _strCoded)
    {
        // Only a text the encoding gives back exactly is a coded name; the
        // check also keeps the decoding from reporting foreign characters.
        if (_strCoded.empty() || _strCoded.find_first_not_of(s_szAlphabet) != std::string::npos)
            return Base::CString();
        Base::CCodingTable table;
        table.SetCodingTable(s_szAlphabet);
        const std::uint32_t uCount = table.GetDecodedSize(_strCoded.c_str(), 1);
        std::vector<char> bytes(uCount + 2, '\0');
        if (!table.Decode(bytes.data(), static_cast<std::uint32_t>(bytes.size()), _strCoded.c_str()))
            return Base::CString();
        const Base::CString strName(std::string(bytes.data(), uCount));
        for (const char c : strName)
        {
            if (static_cast<unsigned char>(c) < 0x20)
                return Base::CString();
        }
        return EncodeProfileName(strName) == _strCoded ? strName : Base::CString();
    }

    Base::CString CSaveManager::ToldFileName(const Base::CFileName& _fileName, const Base::CString& _strLinkTarget)
    {
        return DiskPath(_fileName) + (_strLinkTarget.empty() ? Base::CString() : ", a link to " + _strLinkTarget);
    }

    void CSaveManager::ParseDirForSaves()
    {
        const Base::CDirName folder = GetSaveFolder();
        // Kept copies are written as saves are: a kill leaves their
        // temporary files too.
        Base::RemoveStaleTemporaries(folder, Base::CExtension(s_szDamagedExtension));
        // The listing itself says nothing of a folder it cannot read, and
        // the player would lose the session's progress without a word.
        const Base::CString strReason = Base::FolderListingFailure(folder);
        if (!strReason.empty())
            LeaveFolder(folder, strReason);
        LoadProfiles(folder, Base::CExtension(s_szExtension));
    }

    // Null, after a report, for the refusals the header lists.
    CSave* CSaveManager::CreateNewSave(const Base::CString& _strProfileName)
    {
        if (_strProfileName.empty())
        {
            Report("!_strSaveName.IsEmpty()", "Cannot create a profile without a name");
            return nullptr;
        }
        if (DoesProfileExist(_strProfileName))
        {
            Report("!DoesProfileExist(_strSaveName)",
                   "Cannot create the profile \"" + _strProfileName + "\": a profile of that name exists already");
            return nullptr;
        }
        const Base::CString strFileName = EncodeProfileName(_strProfileName) + "." + s_szExtension;
        if (strFileName.size() > s_uMaxFileNameLength)
        {
            Report("strFileName.GetLength() <= 255", "Cannot create the profile \"" + _strProfileName +
                                                         "\": its file name would be " +
                                                         Base::CString(std::to_string(strFileName.size())) +
                                                         " bytes long, more than 255");
            return nullptr;
        }
        const Base::CFileName fileName = Base::CFileName::Combine(GetSaveFolder(), Base::CFileName(strFileName));
        // A damaged save that no profile goes on with stays only until its
        // notice is closed; the new game takes its place then. Over a save
        // left as it is the new game writes nothing.
        const SAwaitingNotice* pAwaiting = FindAwaitingNotice(fileName);
        const bool bTakesItsPlace = (pAwaiting && !pAwaiting->m_Save.m_bCarriedOn) || FindLeftFile(fileName);
        if (!bTakesItsPlace && Base::IsNameTaken(fileName))
        {
            // Only a file that was read may be replaced: what cannot be
            // opened may be the player's save all the same.
            Base::CBuffer bytes;
            Base::CString strReason;
            if (pAwaiting || Base::ReadFileWhole(fileName, bytes, strReason))
            {
                Report("!IsNameTaken(fileName)", "Cannot create the profile \"" + _strProfileName + "\": the file " +
                                                     DiskPath(fileName) + " exists already");
                return nullptr;
            }
            LeaveFile(fileName, Keeping::Unread, strReason);
        }

        CSave* pSave = static_cast<CSave*>(CreateProfile(fileName, _strProfileName));
        if (!pSave)
            return nullptr;
        CHaldrun* pGame = GetGame();
        if (pGame && pGame->GetStoryLine())
            pGame->GetStoryLine()->UnlockFirst();

        if (_strProfileName.ToUpper() == s_szDeveloperName && pGame)
        {
            SetAsCurrentSave(pSave);
            UnlockAndWinAll(pGame->GetStoryLine());
            UnlockAndWinAll(pGame->GetEndlessLevels());
            SaveCurrentSave();
        }
        return pSave;
    }

    // Null, after a report, for a file that cannot be read or loaded, and
    // for a damaged one with data checks.
    CSave* CSaveManager::OpenProfile(const Base::CFileName& _fileName)
    {
        CHaldrun* pGame = GetGame();
        Engine::CResourceManager* pManager = pGame ? pGame->GetResourceManager() : nullptr;
        if (!pManager)
            return nullptr;
        Base::CBuffer bytes;
        Base::CString strReason;
        if (!Base::ReadFileWhole(_fileName, bytes, strReason))
        {
            LeaveFile(_fileName, Keeping::Unread, strReason);
            return nullptr;
        }
        const Base::CString strDamage = CKvsSaveLoader::CheckFile(bytes);
        if (!strDamage.empty())
            Report("strDamage.IsEmpty()", "The save file " + DiskPath(_fileName) + " is damaged: " + strDamage);
        const bool bChecked = pManager->GetCheckLevel() != Engine::ResourceCheck::None;

        Engine::CTypedResourceHandle<CSaveData> hData;
        if (strDamage.empty() || !bChecked)
            hData = pManager->TryLoadResource(_fileName);
        if (hData.IsValidHandle() && strDamage.empty() && !hData->m_bDamaged)
            return new CSave(hData);
        bool bCarryOn = hData.IsValidHandle() && !bChecked && hData->m_bAnyChunkRead;
        // Only what a kept copy holds may go on.
        bCarryOn = KeepDamagedFile(_fileName, bytes, bCarryOn) == Keeping::Copy && bCarryOn;
        // Without its data listed, a new profile of the name starts afresh.
        if (!bCarryOn)
        {
            hData.Release();
            return nullptr;
        }
        // Kept aside: the data may be written over the file once the player
        // has closed the notice.
        hData->m_bDamaged = false;
        if (hData->m_strProfileName.empty())
            hData->m_strProfileName = DecodeProfileName(_fileName.GetFileNameNoExt());
        CSave* pSave = new CSave(hData);
        pSave->HoldOwnFile(CSave::FileHold::AwaitingNotice);
        return pSave;
    }

    std::vector<CSaveManager::SDamagedSave> CSaveManager::TakeDamagedSaves()
    {
        std::vector<SDamagedSave> damaged;
        damaged.swap(m_DamagedSaves);
        return damaged;
    }

    Game::IProfile* CSaveManager::NewProfile(const Base::CFileName& _fileName, const Base::CString& _strProfileName)
    {
        CHaldrun* pGame = GetGame();
        Engine::CResourceManager* pManager = pGame ? pGame->GetResourceManager() : nullptr;
        if (!pManager)
            return nullptr;
        Engine::CTypedResourceHandle<CSaveData> hData =
            pManager->GetOrCreateResource<CSaveData>(_fileName.GetFullFileName());
        // Data still held by a deleted profile must not pass its progress on.
        hData->Reset();
        hData->m_strProfileName = _strProfileName;
        hData->SetFileName(_fileName);
        hData->SetLoaded();
        hData->SetReady();
        CSave* pSave = new CSave(hData);
        if (FindAwaitingNotice(_fileName))
            pSave->HoldOwnFile(CSave::FileHold::AwaitingNotice);
        else if (const SLeftFile* pLeft = FindLeftFile(_fileName))
            pSave->HoldOwnFile(pLeft->m_eHold);
        return pSave;
    }

    Game::IProfile* CSaveManager::LoadProfile(const Base::CFileName& _fileName)
    {
        return OpenProfile(_fileName);
    }

    // None, after a report, when no copy can be made and the folder takes
    // no rename, or every name tried is taken.
    CSaveManager::Keeping CSaveManager::KeepDamagedFile(const Base::CFileName& _fileName, const Base::CBuffer& _bytes,
                                                        bool _bCarriedOn)
    {
        // Met again before its notice was closed (the folder listed twice):
        // its copy and its notice stand.
        if (const SAwaitingNotice* pAwaiting = FindAwaitingNotice(_fileName))
            return pAwaiting->m_Save.m_eKeeping;
        if (const SLeftFile* pLeft = FindLeftFile(_fileName))
            return pLeft->m_Save.m_eKeeping;
        const Base::CString strProfileName = ToldProfileName(_fileName);
        Base::CString strError;
        Base::CFileName freeName;
        for (int i = 0; i < s_iMaxDamagedNumbers; ++i)
        {
            const Base::CFileName damaged = KeptName(_fileName, i);
            bool bNameTaken = true;
            bool bKept = Base::CreateFileWhole(damaged, _bytes, strError, bNameTaken);
            // A start that ended before the notice was closed copied the
            // same bytes; anything else of the name (a folder, a link, other
            // bytes, a file that cannot be read) passes it on to the next
            // number.
            if (bNameTaken && Base::FileHoldsBytes(damaged, _bytes))
                bKept = true;
            if (bKept)
            {
                SDamagedSave save{strProfileName, _fileName, damaged, _bCarriedOn, Keeping::Copy, {}, {}, {}};
                m_DamagedSaves.push_back(save);
                m_AwaitingNotice.push_back(SAwaitingNotice{save, _bytes});
                Report("bLoaded", "The save file " + DiskPath(_fileName) +
                                      (_bCarriedOn ? " is damaged; a copy was kept as " + DiskPath(damaged) +
                                                         ", and what could be read of it is used"
                                                   : " could not be loaded; a copy was kept as " + DiskPath(damaged)));
                return Keeping::Copy;
            }
            if (!bNameTaken)
            {
                freeName = damaged;
                break;
            }
        }
        Report("bKept", "The save file " + DiskPath(_fileName) + " is damaged, and no copy of it could be kept: " +
                            (freeName.IsValid() ? strError : Base::CString("every name it could take is taken")));
        // A rename needs no room on the disk. It waits for the notice, as a
        // copy's file does, so that a start that ends before then finds the
        // file again and tells it again.
        if (freeName.IsValid() && Base::CanNameFilesIn(_fileName.GetDirName()))
        {
            const SDamagedSave save{strProfileName, _fileName, freeName, false, Keeping::Rename, {}, {}, {}};
            m_DamagedSaves.push_back(save);
            m_AwaitingNotice.push_back(SAwaitingNotice{save, _bytes});
            Report("bLoaded", "The save file " + DiskPath(_fileName) + " could not be loaded; it will be kept as " +
                                  DiskPath(freeName) + " once its notice is closed");
            return Keeping::Rename;
        }
        LeaveFile(_fileName, Keeping::None,
                  freeName.IsValid() ? Base::WriteFailureReason(strError) : Base::CString("every name it could take is taken"));
        return Keeping::None;
    }

    void CSaveManager::LeaveFile(const Base::CFileName& _fileName, Keeping _eKeeping, const Base::CString& _strReason)
    {
        if (FindLeftFile(_fileName))
            return;
        SDamagedSave save{ToldProfileName(_fileName), _fileName, Base::CFileName(), false, _eKeeping, _strReason,
                          Base::CString(), Base::CDirName()};
        if (_eKeeping == Keeping::Unread)
            save.m_strLinkTarget = Base::LinkTargetOnDisk(_fileName);
        m_DamagedSaves.push_back(save);
        m_LeftFiles.push_back(
            SLeftFile{save, _eKeeping == Keeping::Unread ? CSave::FileHold::Unread : CSave::FileHold::NotKept});
        const Base::CString strLink = save.m_strLinkTarget.empty() ? Base::CString() : " (a link to " + save.m_strLinkTarget + ")";
        Report("bRead", "The save file " + DiskPath(_fileName) + strLink +
                            (_eKeeping == Keeping::Unread ? " cannot be read: " : " cannot be kept aside: ") + _strReason +
                            "; it was left as it is, and nothing is written over it this session");
    }

    void CSaveManager::LeaveFolder(const Base::CDirName& _folder, const Base::CString& _strReason)
    {
        if (m_bFolderLeft)
            return;
        m_bFolderLeft = true;
        SDamagedSave save{Base::CString(), Base::CFileName(), Base::CFileName(), false, Keeping::Unlisted, _strReason,
                          Base::CString(), _folder};
        m_DamagedSaves.push_back(save);
        Report("bListed", "The save folder " + FolderOnDisk(_folder) + " cannot be listed: " + _strReason +
                              "; its saves were left as they are, and nothing is written over them this session");
    }

    const CSaveManager::SAwaitingNotice* CSaveManager::FindAwaitingNotice(const Base::CFileName& _fileName) const
    {
        for (const SAwaitingNotice& awaiting : m_AwaitingNotice)
        {
            if (awaiting.m_Save.m_SaveFile == _fileName)
                return &awaiting;
        }
        return nullptr;
    }

    const CSaveManager::SLeftFile* CSaveManager::FindLeftFile(const Base::CFileName& _fileName) const
    {
        for (const SLeftFile& left : m_LeftFiles)
        {
            if (left.m_Save.m_SaveFile == _fileName)
                return &left;
        }
        return nullptr;
    }

    // False when the file or its kept copy changed, or the file could not
    // be renamed (reported, and left as it is), or the profile that goes on
    // with it could not be written (reported and told as any failed save
    // is).
    bool CSaveManager::SettleToldSave(const SDamagedSave& _save)
    {
        const auto itAwaiting =
            std::find_if(m_AwaitingNotice.begin(), m_AwaitingNotice.end(),
                         [&](const SAwaitingNotice& _awaiting) { return _awaiting.m_Save.m_SaveFile == _save.m_SaveFile; });
        if (itAwaiting == m_AwaitingNotice.end())
            return true;
        const SAwaitingNotice awaiting = *itAwaiting;
        const SDamagedSave& save = awaiting.m_Save;
        m_AwaitingNotice.erase(itAwaiting);

        Base::CFileSystem& fileSystem = Base::CFileSystem::GetInstance();
        // The player may have put a backup in its place, or removed its
        // copy, while the notice was up: it is let go of only while it and
        // its copy hold the bytes the player was told of. A file removed
        // meanwhile holds nothing to lose.
        Base::CBuffer bytes;
        const bool bUnchanged = Base::ReadFileWhole(save.m_SaveFile, bytes) && bytes == awaiting.m_Bytes;
        CSave::FileHold eHold = CSave::FileHold::None;
        Base::CString strLeft;
        if (!bUnchanged && Base::IsNameTaken(save.m_SaveFile))
        {
            eHold = CSave::FileHold::Changed;
            strLeft = "The save file " + DiskPath(save.m_SaveFile) + " changed after it was read";
        }
        else if (bUnchanged && save.m_eKeeping == Keeping::Copy && !Base::FileHoldsBytes(save.m_KeptFile, bytes))
        {
            eHold = CSave::FileHold::CopyLost;
            strLeft = "The save file " + DiskPath(save.m_SaveFile) +
                      " holds the only copy of its bytes: its kept copy " + DiskPath(save.m_KeptFile) +
                      " was changed or removed";
        }
        else if (bUnchanged && save.m_eKeeping == Keeping::Rename &&
                 !fileSystem.RenameFile(save.m_SaveFile, save.m_KeptFile))
        {
            eHold = CSave::FileHold::NotKept;
            strLeft =
                "The save file " + DiskPath(save.m_SaveFile) + " could not be renamed to " + DiskPath(save.m_KeptFile);
        }
        std::vector<CSave*> writers;
        for (std::uint32_t i = 0; i < GetProfileCount(); ++i)
        {
            CSave* pSave = static_cast<CSave*>(GetSave(i));
            if (pSave->GetFileName() == save.m_SaveFile)
                writers.push_back(pSave);
        }
        if (eHold != CSave::FileHold::None)
        {
            Report("eHold == FileHold::None",
                   strLeft + "; it was left as it is, and nothing is written over it this session");
            SDamagedSave left = save;
            left.m_eKeeping = Keeping::None;
            m_LeftFiles.push_back(SLeftFile{left, eHold});
            for (CSave* pSave : writers)
                pSave->HoldOwnFile(eHold);
            return false;
        }
        for (CSave* pSave : writers)
            pSave->HoldOwnFile(CSave::FileHold::None);
        CSave* pWriter = writers.empty() ? nullptr : writers.front();
        if (!pWriter)
        {
            // Nothing goes on with a copied file: it goes.
            if (save.m_eKeeping == Keeping::Copy && bUnchanged)
                fileSystem.RemoveFile(save.m_SaveFile);
            return true;
        }
        if (!save.m_bCarriedOn)
            return !pWriter->SaveAs(save.m_SaveFile).IsNull();
        // Written back, the profile keeps its place among the newest: this
        // is no progress of the player's.
        Base::CFileSystemFile file;
        const std::int64_t iTime = fileSystem.GetFileInfo(file, save.m_SaveFile).GetLastWriteTime();
        if (pWriter->SaveAs(save.m_SaveFile).IsNull())
            return false;
        if (iTime != 0)
            fileSystem.SetLastWriteTime(save.m_SaveFile, iTime);
        return true;
    }

    Base::CString CSaveManager::SDamagedSave::GetNotice() const
    {
        const Base::CString strSaved = "Your saved game \"" + m_strProfileName + "\"";
        switch (m_eKeeping)
        {
        case Keeping::None:
            return strSaved + " could not be read, and no copy of it could be kept: " + m_strReason +
                   ". It was left as it is at " + DiskPath(m_SaveFile) + " and a new game was started.";
        case Keeping::Unread:
            return strSaved + " could not be opened: " + ToldFileName(m_SaveFile, m_strLinkTarget) + ": " + m_strReason +
                   ". It was left as it is, and this session's progress will not be written over it.";
        case Keeping::Unlisted:
            return "Your saved games could not be listed: " + FolderOnDisk(m_Folder) + ": " + m_strReason +
                   ". They were left as they are, and this session's progress will not be written over them.";
        case Keeping::Rename:
            // Shown before the rename, which waits for the notice to close.
            return strSaved + " could not be read. It will be kept as " + DiskPath(m_KeptFile) +
                   " once this notice is closed, and a new game was started.";
        case Keeping::Copy:
            break;
        }
        const Base::CString strKept = DiskPath(m_KeptFile);
        if (m_bCarriedOn)
            return strSaved + " is damaged. It was kept as " + strKept + ", and what could be read of it was carried on.";
        return strSaved + " could not be read. It was kept as " + strKept + " and a new game was started.";
    }
}
