#include "veve/levels/SaveManager.h"

#include "base/Assert.h"
#include "base/CodingTable.h"
#include "base/Extension.h"
#include "base/FileSystem.h"
#include "engine/resources/ResourceManager.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/LevelInfo.h"
#include "veve/levels/Save.h"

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
        if (Base::CFileSystem::GetInstance().DoesFileExist(fileName))
        {
            Report("!DoesFileExist(fileName)", "Cannot create the profile \"" + _strProfileName + "\": the file " +
                                                   fileName.GetFullFileName() + " exists already");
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

    // Null, after a report, for a file that cannot be loaded.
    CSave* CSaveManager::OpenProfile(const Base::CFileName& _fileName)
    {
        CHaldrun* pGame = GetGame();
        Engine::CResourceManager* pManager = pGame ? pGame->GetResourceManager() : nullptr;
        if (!pManager)
            return nullptr;
        Engine::CTypedResourceHandle<CSaveData> hData(pManager->TryLoadResource(_fileName));
        if (!hData.IsValidHandle() || hData->m_bDamaged)
        {
            // Without its data listed, a new profile of the name starts afresh.
            hData.Release();
            SetAsideDamagedFile(_fileName);
            return nullptr;
        }
        return new CSave(hData);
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
        return new CSave(hData);
    }

    Game::IProfile* CSaveManager::LoadProfile(const Base::CFileName& _fileName)
    {
        return OpenProfile(_fileName);
    }

    // False, after a report, when every name tried is taken or the rename
    // is refused.
    bool CSaveManager::SetAsideDamagedFile(const Base::CFileName& _fileName)
    {
        Base::CFileSystem& fileSystem = Base::CFileSystem::GetInstance();
        if (!fileSystem.DoesFileExist(_fileName))
            return false;
        for (int i = 0; i < s_iMaxDamagedNumbers; ++i)
        {
            const Base::CString strNumber = i == 0 ? Base::CString() : Base::CString(std::to_string(i));
            const Base::CFileName damaged = Base::CFileName::Combine(
                _fileName.GetDirName(),
                Base::CFileName(_fileName.GetFileNameNoExt() + strNumber + "." + s_szDamagedExtension));
            if (fileSystem.RenameFile(_fileName, damaged))
            {
                const Base::CString strProfileName = DecodeProfileName(_fileName.GetFileNameNoExt());
                m_DamagedSaves.push_back(
                    {strProfileName.empty() ? _fileName.GetFileNameNoExt() : strProfileName, damaged});
                Report("bLoaded", "The save file " + _fileName.GetFullFileName() + " could not be loaded; it was kept as " +
                                      damaged.GetFullFileName());
                return true;
            }
        }
        Report("bRenamed", "The save file " + _fileName.GetFullFileName() +
                               " could not be loaded, nor renamed out of the way");
        return false;
    }
}
