#pragma once

#include "base/CRC32.h"
#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/Profile.h"
#include "veve/levels/SaveData.h"

namespace Orx
{
    // A player profile of the farm: moves the player's progress between the
    // running game and its save data. Every operation works on the global
    // farm application; without one, or without data, it does nothing.
    class CSave : public Game::IProfile
    {
        BASE_DECLARE_TYPE(CSave, Game::IProfile)
    public:
        explicit CSave(const Engine::CTypedResourceHandle<CSaveData>& _hData) : m_hData(_hData) {}
        ~CSave() override = default;

        // The data's profile name; empty without data.
        const Base::CString& GetName() const override;
        // The data's file name; empty without data.
        const Base::CFileName& GetFileName() const override;
        // SaveAs under the data's own file name.
        Base::CCRC32 Save() override;
        // Creates the file's folder when needed, then writes the data whole
        // or not at all. A failure is reported with the file's name, told
        // to the player (CHaldrun::TellFailedSave) and gives the null CRC;
        // play goes on. While the data's own file is held, a write to it is
        // left out and gives the null CRC: logged only while the notice is
        // awaited or for a file that could not be opened, otherwise reported
        // and told as a failure naming why the file is held.
        Base::CCRC32 SaveAs(const Base::CFileName& _fileName) override;

        // Why nothing may be written over the data's own file.
        enum class FileHold
        {
            None,
            // A damaged save whose notice the player has not closed yet
            // (CSaveManager::SettleToldSave lets go of it).
            AwaitingNotice,
            // A save that could not be opened, left as it is for the
            // session; the player was told so.
            Unread,
            // A damaged save of which no copy could be kept, left as it is
            // for the session.
            NotKept,
            // A damaged save's file that changed after it was read (a backup
            // put back while its notice was up), left as it is for the
            // session.
            Changed,
            // A damaged save whose kept copy was changed or removed while its
            // notice was up, so that the file holds the only copy of its
            // bytes: left as it is for the session.
            CopyLost,
        };
        void HoldOwnFile(FileHold _eHold) { m_eOwnFileHold = _eHold; }
        // Game -> data: cogs, volumes, casual mode, the results of every
        // unlocked level of the story line and then of the endless
        // collection, the unlocked achievements and the play time.
        void Store() override;
        // Data -> game: the same, levels without a record locked and reset,
        // achievements unlocked silently or locked, the play time kept only
        // when greater.
        void Apply() override;

        const Engine::CTypedResourceHandle<CSaveData>& GetData() const { return m_hData; }

    private:
        Engine::CTypedResourceHandle<CSaveData> m_hData;
        FileHold m_eOwnFileHold = FileHold::None;
    };
}
