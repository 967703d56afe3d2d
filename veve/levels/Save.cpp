/*
 * Moves a profile's progress between the running game and its CSaveData, and writes that data to
 * disk. Store and Apply mirror each other field by field, reaching the player, mixer, progressions
 * and achievements through the global game, each of which may be missing. Levels are matched by
 * the CRC-32 of their full file name and achievements by the CRC-32 of their name, so the order of
 * either list does not matter, while renaming a level file or an achievement loses its record.
 * SaveAs checks the own-file hold before any folder is made or byte written.
 */
#include "veve/levels/Save.h"

#include "base/Assert.h"
#include "base/Logger.h"
#include "base/PosixPath.h"
#include "base/WholeFileWriter.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundMixer.h"
#include "engine/sound/SoundPlayer.h"
#include "game/Achievement.h"
#include "game/AchievementManager.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/LevelInfo.h"
#include "veve/levels/Player.h"

#include <algorithm>

namespace Orx
{
    namespace
    {
        // The CRC runs over the string's bytes, with the length narrowed to 32 bits.
        std::uint32_t TextCRC(const Base::CString& _strText)
        {
            return Base::CCRC32(_strText.data(), static_cast<std::uint32_t>(_strText.size())).GetValue();
        }

        // The key of a level's record: the CRC-32 of its full file name.
        std::uint32_t LevelKey(const CLevelInfo& _info)
        {
            return TextCRC(_info.GetLevelName().GetFullFileName());
        }

        // Null when either the sound player or its mixer is missing; callers then leave the
        // volumes alone.
        Engine::CSoundMixer* GetMixer(const CHaldrun& _game)
        {
            Engine::CSoundPlayer* pPlayer = _game.GetSoundPlayer();
            return pPlayer ? pPlayer->GetSoundMixer() : nullptr;
        }

        void StoreLevels(CSaveData& _data, const CLevelProgression* _pProgression)
        {
            if (!_pProgression)
                return;
            for (std::uint32_t i = 0; i < _pProgression->GetLevelInfoCount(); ++i)
            {
                const CLevelInfo* pInfo = _pProgression->GetLevelInfo(i);
                // Locked levels get no record, which is what makes Apply lock them again; records
                // are appended, so the caller clears the list first.
                if (pInfo && !pInfo->IsLocked())
                    _data.m_LevelRecords.push_back(CLevelRecord{LevelKey(*pInfo), pInfo->GetResults()});
            }
        }

        void ApplyLevels(const CSaveData& _data, CLevelProgression* _pProgression)
        {
            if (!_pProgression)
                return;
            for (std::uint32_t i = 0; i < _pProgression->GetLevelInfoCount(); ++i)
            {
                CLevelInfo* pInfo = _pProgression->GetLevelInfo(i);
                if (!pInfo)
                    continue;
                const std::uint32_t uKey = LevelKey(*pInfo);
                // Linear search; the first record with the key wins, so a level file that sits in
                // both progressions gets the same record in each.
                const auto itRecord =
                    std::find_if(_data.m_LevelRecords.begin(), _data.m_LevelRecords.end(),
                                 [uKey](const CLevelRecord& _record) { return _record.m_uLevelKey == uKey; });
                if (itRecord != _data.m_LevelRecords.end())
                {
                    pInfo->SetResults(itRecord->m_Results);
                    pInfo->Unlock();
                }
                else
                {
                    // A level without a record goes back to fresh results (best score 4294967295,
                    // counts 0) and is locked.
                    pInfo->SetResults(CLevelInfo::CResults());
                    pInfo->Lock();
                }
            }
            // Called once, after every step's lock state is set.
            _pProgression->RefreshCurrent();
        }
    }

    const Base::CString& CSave::GetName() const
    {
        return m_hData.Get() ? m_hData->m_strProfileName : Base::CString::Empty();
    }

    const Base::CFileName& CSave::GetFileName() const
    {
        return m_hData.Get() ? m_hData->GetFileName() : Base::CFileName::Empty();
    }

    // The null CRC when the file could not be written (reported).
    Base::CCRC32 CSave::Save()
    {
        // A copy: the save renames the data's file.
        const Base::CFileName fileName = GetFileName();
        return SaveAs(fileName);
    }

    // The null CRC, after a report naming the file and the player told,
    // when it could not be written; nothing without data or application.
    // The null CRC for the held own file: logged only while the notice is
    // awaited or for a file that could not be opened, a failure told for
    // the others.
    Base::CCRC32 CSave::SaveAs(const Base::CFileName& _fileName)
    {
        CHaldrun* pGame = GetGame();
        // Any of these missing gives the null CRC with nothing reported or told.
        if (!m_hData.Get() || !pGame || !pGame->GetResourceManager())
            return Base::CCRC32();
        // Only the data's own file is held; SaveAs to another name goes ahead.
        if (m_eOwnFileHold != FileHold::None && _fileName == GetFileName())
        {
            const Base::CString strFile = Base::ToOsPath(_fileName.GetFullFileName());
            Base::CString strReason;
            switch (m_eOwnFileHold)
            {
            // This case and the next leave strReason empty, so they are logged but neither
            // reported nor told to the player.
            case FileHold::AwaitingNotice:
                Base::CLogger::GetInstance().Log(
                    "The save file " + strFile + " was not written: it holds a damaged save whose notice was not closed",
                    0, 0);
                break;
            case FileHold::Unread:
                Base::CLogger::GetInstance().Log(
                    "The save file " + strFile + " was not written: it holds a save that could not be opened", 0, 0);
                break;
            case FileHold::NotKept:
                strReason = "it holds a damaged save of which no copy could be kept";
                break;
            case FileHold::Changed:
                strReason = "it changed after it was read";
                break;
            case FileHold::CopyLost:
                strReason = "it holds a damaged save whose kept copy was changed or removed";
                break;
            case FileHold::None:
                break;
            }
            // Only the three session-long holds are reported and told to the player.
            if (!strReason.empty())
            {
                Base::Verify(false, "!bHeld", "Cannot write file " + strFile + ": " + strReason);
                pGame->TellFailedSave(_fileName, strReason);
            }
            return Base::CCRC32();
        }
        Base::CString strError;
        Base::CCRC32 crc;
        // When the folder cannot be made, Verify reports the error, crc stays null and, because
        // strError is filled, the player is told as well.
        if (Base::MakeFolders(_fileName.GetDirName(), strError))
            crc = pGame->GetResourceManager()->TrySave(m_hData, _fileName, &strError);
        else
            Base::Verify(false, "m_pFile", strError);
        // Whether to tell the player is decided by the error text, not by the CRC.
        if (!strError.empty())
            pGame->TellFailedSave(_fileName, Base::WriteFailureReason(strError));
        return crc;
    }

    void CSave::Store()
    {
        CHaldrun* pGame = GetGame();
        CSaveData* pData = m_hData.Get();
        if (!pGame || !pData)
            return;
        // Without a player the data keeps its previous cogs and mode.
        if (const CPlayer* pPlayer = pGame->GetPlayer())
        {
            pData->m_uCogCount = pPlayer->GetCogCount();
            // Stored as 1 or 0; Apply treats any non-zero value as casual.
            pData->m_uCasualMode = pPlayer->IsInCasualMode() ? 1 : 0;
        }
        if (const Engine::CSoundMixer* pMixer = GetMixer(*pGame))
        {
            pData->m_fMusicVolume = pMixer->GetGeneralVolume(Engine::SoundType::Music);
            pData->m_fEffectsVolume = pMixer->GetGeneralVolume(Engine::SoundType::FX);
        }
        // Story-line records come before endless ones in the list.
        pData->m_LevelRecords.clear();
        StoreLevels(*pData, pGame->GetStoryLine());
        StoreLevels(*pData, pGame->GetEndlessLevels());
        // Cleared first, so an achievement locked since the last Store drops out.
        pData->m_UnlockedAchievements.clear();
        if (const Game::CAchievementManager* pAchievements = pGame->GetAchievementManager())
        {
            for (std::uint32_t i = 0; i < pAchievements->GetAchievementCount(); ++i)
            {
                const Game::CAchievement* pAchievement = pAchievements->GetAchievementByIndex(i);
                if (pAchievement && !pAchievement->IsLocked())
                    pData->m_UnlockedAchievements.push_back(TextCRC(pAchievement->GetName()));
            }
        }
        pData->m_uPlayTime = pGame->GetTotalTime();
    }

    void CSave::Apply()
    {
        CHaldrun* pGame = GetGame();
        const CSaveData* pData = m_hData.Get();
        if (!pGame || !pData)
            return;
        if (CPlayer* pPlayer = pGame->GetPlayer())
        {
            // SetCogCount raises the cog event only when the count differs.
            pPlayer->SetCogCount(pData->m_uCogCount);
            pPlayer->SetCasualMode(pData->m_uCasualMode != 0);
        }
        if (Engine::CSoundMixer* pMixer = GetMixer(*pGame))
        {
            pMixer->SetGeneralVolume(Engine::SoundType::Music, pData->m_fMusicVolume);
            pMixer->SetGeneralVolume(Engine::SoundType::FX, pData->m_fEffectsVolume);
        }
        CLevelProgression* pStoryLine = pGame->GetStoryLine();
        ApplyLevels(*pData, pStoryLine);
        ApplyLevels(*pData, pGame->GetEndlessLevels());
        // The story is over once its own last level is unlocked and won.
        if (pStoryLine && pStoryLine->GetLevelInfoCount() > 0)
        {
            // Tested after both progressions are applied, so the last level's lock state and won
            // count come from the save.
            const CLevelInfo* pLast = pStoryLine->GetLevelInfo(pStoryLine->GetLevelInfoCount() - 1);
            if (pLast && !pLast->IsLocked() && pLast->GetWonCount() > 0)
                pStoryLine->SetOver();
        }
        if (Game::CAchievementManager* pAchievements = pGame->GetAchievementManager())
        {
            for (std::uint32_t i = 0; i < pAchievements->GetAchievementCount(); ++i)
            {
                Game::CAchievement* pAchievement = pAchievements->GetAchievementByIndex(i);
                if (!pAchievement)
                    continue;
                const std::uint32_t uKey = TextCRC(pAchievement->GetName());
                const auto& unlocked = pData->m_UnlockedAchievements;
                // Every achievement ends up unlocked or locked according to the save; one unlocked
                // in the game but absent from the save is locked again.
                if (std::find(unlocked.begin(), unlocked.end(), uKey) != unlocked.end())
                    pAchievement->UnlockSilently();
                else
                    pAchievement->Lock();
            }
        }
        // Only a greater stored time raises the total, so applying an older save does not shorten
        // it.
        pGame->SetTotalTimeIfGreater(pData->m_uPlayTime);
    }
}
