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

    void CSaveManager::ParseDirForSaves()
    {
        LoadProfiles(GetSaveFolder(), Base::CExtension(s_szExtension));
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
        // notice is closed; the new game takes its place then.
        const SDamagedSave* pAwaiting = FindAwaitingNotice(fileName);
        const bool bTakesItsPlace = pAwaiting && !pAwaiting->m_bCarriedOn;
        if (!bTakesItsPlace && Base::CFileSystem::GetInstance().DoesFileExist(fileName))
        {
            Report("!DoesFileExist(fileName)", "Cannot create the profile \"" + _strProfileName + "\": the file " +
                                                   DiskPath(fileName) + " exists already");
            return nullptr;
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
        if (!Base::ReadFileWhole(_fileName, bytes))
        {
            Report("bRead", "The save file " + DiskPath(_fileName) + " cannot be read; it was left as it is");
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
        const bool bCarryOn = hData.IsValidHandle() && !bChecked && hData->m_bAnyChunkRead;
        // Without its data listed, a new profile of the name starts afresh.
        if (!bCarryOn)
            hData.Release();
        if (KeepDamagedFile(_fileName, &bytes, bCarryOn))
        {
            if (!bCarryOn)
                return nullptr;
            // Kept aside: the data may be written over the file once the
            // player has closed the notice.
            hData->m_bDamaged = false;
            if (hData->m_strProfileName.empty())
                hData->m_strProfileName = DecodeProfileName(_fileName.GetFileNameNoExt());
            CSave* pSave = new CSave(hData);
            pSave->HoldOwnFile(true);
            return pSave;
        }
        hData.Release();
        KeepDamagedFile(_fileName, nullptr, false);
        return nullptr;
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
        pSave->HoldOwnFile(FindAwaitingNotice(_fileName) != nullptr);
        return pSave;
    }

    Game::IProfile* CSaveManager::LoadProfile(const Base::CFileName& _fileName)
    {
        return OpenProfile(_fileName);
    }

    // False, after a report, when every name tried is taken, or the rename
    // or the copy is refused.
    bool CSaveManager::KeepDamagedFile(const Base::CFileName& _fileName, const Base::CBuffer* _pBytes, bool _bCarriedOn)
    {
        // Met again before its notice was closed (the folder listed twice):
        // its copy and its notice stand.
        if (_pBytes && FindAwaitingNotice(_fileName))
            return true;
        Base::CFileSystem& fileSystem = Base::CFileSystem::GetInstance();
        if (!_pBytes && !fileSystem.DoesFileExist(_fileName))
            return false;
        Base::CString strError;
        for (int i = 0; i < s_iMaxDamagedNumbers; ++i)
        {
            const Base::CString strNumber = i == 0 ? Base::CString() : Base::CString(std::to_string(i));
            const Base::CFileName damaged = Base::CFileName::Combine(
                _fileName.GetDirName(),
                Base::CFileName(_fileName.GetFileNameNoExt() + strNumber + "." + s_szDamagedExtension));
            bool bNameTaken = true;
            bool bKept = _pBytes ? Base::CreateFileWhole(damaged, *_pBytes, strError, bNameTaken)
                                 : fileSystem.RenameFile(_fileName, damaged);
            // A start that ended before the notice was closed copied the
            // same bytes; anything else of the name (a folder, a link, other
            // bytes, a file that cannot be read) passes it on to the next
            // number.
            if (_pBytes && bNameTaken && Base::FileHoldsBytes(damaged, *_pBytes))
                bKept = true;
            if (bKept)
            {
                const Base::CString strProfileName = DecodeProfileName(_fileName.GetFileNameNoExt());
                const SDamagedSave save{strProfileName.empty() ? _fileName.GetFileNameNoExt() : strProfileName,
                                        _fileName, damaged, _bCarriedOn};
                m_DamagedSaves.push_back(save);
                if (_pBytes)
                    m_AwaitingNotice.push_back(save);
                Report("bLoaded", "The save file " + DiskPath(_fileName) +
                                      (_bCarriedOn ? " is damaged; a copy was kept as " + DiskPath(damaged) +
                                                         ", and what could be read of it is used"
                                       : _pBytes   ? " could not be loaded; a copy was kept as " + DiskPath(damaged)
                                                   : " could not be loaded; it was kept as " + DiskPath(damaged)));
                return true;
            }
            if (!bNameTaken)
                break;
        }
        Report("bKept", "The save file " + DiskPath(_fileName) +
                            (_pBytes ? " is damaged, and no copy of it could be kept: " + strError
                                     : " could not be loaded, nor renamed out of the way"));
        return false;
    }

    const CSaveManager::SDamagedSave* CSaveManager::FindAwaitingNotice(const Base::CFileName& _fileName) const
    {
        for (const SDamagedSave& save : m_AwaitingNotice)
        {
            if (save.m_SaveFile == _fileName)
                return &save;
        }
        return nullptr;
    }

    // False when the profile that goes on with the file could not be
    // written (reported and told as any failed save is).
    bool CSaveManager::SettleToldSave(const SDamagedSave& _save)
    {
        const auto itAwaiting =
            std::find_if(m_AwaitingNotice.begin(), m_AwaitingNotice.end(),
                         [&](const SDamagedSave& _awaiting) { return _awaiting.m_SaveFile == _save.m_SaveFile; });
        if (itAwaiting == m_AwaitingNotice.end())
            return true;
        const SDamagedSave awaiting = *itAwaiting;
        m_AwaitingNotice.erase(itAwaiting);

        CSave* pWriter = nullptr;
        for (std::uint32_t i = 0; i < GetProfileCount(); ++i)
        {
            CSave* pSave = static_cast<CSave*>(GetSave(i));
            if (pSave->GetFileName() != awaiting.m_SaveFile)
                continue;
            pSave->HoldOwnFile(false);
            if (!pWriter)
                pWriter = pSave;
        }
        Base::CFileSystem& fileSystem = Base::CFileSystem::GetInstance();
        if (!pWriter)
        {
            // Nothing goes on with the file: it goes, unless it no longer
            // holds the bytes its copy keeps.
            Base::CBuffer bytes;
            if (Base::ReadFileWhole(awaiting.m_SaveFile, bytes) && Base::FileHoldsBytes(awaiting.m_KeptFile, bytes))
                fileSystem.RemoveFile(awaiting.m_SaveFile);
            return true;
        }
        if (!awaiting.m_bCarriedOn)
            return !pWriter->SaveAs(awaiting.m_SaveFile).IsNull();
        // Written back, the profile keeps its place among the newest: this
        // is no progress of the player's.
        Base::CFileSystemFile file;
        const std::int64_t iTime = fileSystem.GetFileInfo(file, awaiting.m_SaveFile).GetLastWriteTime();
        if (pWriter->SaveAs(awaiting.m_SaveFile).IsNull())
            return false;
        if (iTime != 0)
            fileSystem.SetLastWriteTime(awaiting.m_SaveFile, iTime);
        return true;
    }

    Base::CString CSaveManager::SDamagedSave::GetNotice() const
    {
        const Base::CString strKept = DiskPath(m_KeptFile);
        if (m_bCarriedOn)
            return "Your saved game \"" + m_strProfileName + "\" is damaged. It was kept as " + strKept +
                   ", and what could be read of it was carried on.";
        return "Your saved game \"" + m_strProfileName + "\" could not be read. It was kept as " + strKept +
               " and a new game was started.";
    }
}
