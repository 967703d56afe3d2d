#pragma once

#include "base/Buffer.h"
#include "base/DirName.h"
#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "game/ProfileManager.h"
#include "veve/levels/Save.h"

#include <vector>

namespace Orx
{
    // The farm's profiles: one save file each in the folder "Saves" of the
    // user folder, named after the profile name through a file-name-safe
    // coding.
    class CSaveManager : public Game::CProfileManager
    {
        BASE_DECLARE_TYPE(CSaveManager, Game::CProfileManager)
    public:
        // The characters of the coded names: 32 of them, five bits each,
        // none whose letter case matters.
        static constexpr const char* s_szAlphabet = "abcdefghijklmnopqrstuvwxyz012345";
        static constexpr const char* s_szExtension = "kvshlmsave";
        // What a refused save file is renamed to.
        static constexpr const char* s_szDamagedExtension = "damaged";
        // The longest file name the file systems take, in bytes.
        static constexpr std::uint32_t s_uMaxFileNameLength = 255;

        // How a save file the game could not go on with as it was is dealt
        // with.
        enum class Keeping
        {
            // A copy of its bytes kept; the file itself is let go of once
            // the player has closed the notice, while it and its copy still
            // hold the bytes the player was told of.
            Copy,
            // No copy could be made (a full disk): the file is renamed to
            // the kept name once the player has closed the notice.
            Rename,
            // Damaged, and neither copied nor renamed: left as it is, and
            // nothing is written over it this session.
            None,
            // Not opened at all: left as it is, and nothing is written over
            // it this session.
            Unread,
            // The save folder itself could not be listed: its saves are
            // left as they are, and nothing is written over them this
            // session.
            Unlisted,
        };

        // A save file that failed its checks, or could not be opened, or
        // the save folder that could not be listed, that the player is told
        // of.
        struct SDamagedSave
        {
            // From the file's name; the name itself when it is not a coded
            // profile name.
            Base::CString m_strProfileName;
            // The file it was read from.
            Base::CFileName m_SaveFile;
            // Empty when nothing is kept (None, Unread).
            Base::CFileName m_KeptFile;
            // The profile goes on with what could be read of the file;
            // otherwise it is not listed, and a new game may start.
            bool m_bCarriedOn = false;
            Keeping m_eKeeping = Keeping::Copy;
            // Why nothing is kept (None) or the file was not opened
            // (Unread), in the system's words.
            Base::CString m_strReason;
            // Where the save file, a symbolic link, points (Unread).
            Base::CString m_strLinkTarget;
            // The folder that could not be listed (Unlisted), whose
            // m_SaveFile is empty.
            Base::CDirName m_Folder;

            // What the player is told, naming the files as they lie on
            // disk.
            Base::CString GetNotice() const;
        };

        CSaveManager() = default;
        ~CSaveManager() override = default;

        // The user folder followed by "Saves".
        static Base::CDirName GetSaveFolder();
        // The name's bytes as coded text, ceil(8 x length / 5) characters;
        // empty for an empty name.
        static Base::CString EncodeProfileName(const Base::CString& _strProfileName);

        // Appends a profile for every save file of the save folder, newest
        // first; damaged files are set aside as OpenProfile does. A folder
        // that is there but cannot be listed gives no profile, is reported
        // and is listed for TakeDamagedSaves, once a session. The temporary
        // files that killed writes of saves and of kept copies left in the
        // folder go first.
        void ParseDirForSaves();
        // Creates, lists, selects and writes a new profile and unlocks the
        // story line's first level. The name "ponderask" (any letter case)
        // makes a developer profile: current, every level of both
        // progressions unlocked, won once and played once, and saved.
        // Reports and returns null, writing nothing, for an empty name, a
        // name listed already, a save file of the name that can be read and
        // a file name over 255 bytes. A save of the name met damaged, or
        // unopened, that no profile goes on with does not refuse it: the new
        // profile takes a damaged file's place once its notice is closed,
        // and writes nothing there before; over a file left as it is it
        // writes nothing this session. Anything else at the name that cannot
        // be opened is left so too, and told (TakeDamagedSaves).
        CSave* CreateNewSave(const Base::CString& _strProfileName);

        // The coded name back as the profile name; empty for a text that is
        // not a coded name.
        static Base::CString DecodeProfileName(const Base::CString& _strCoded);
        // A save file as the player is told of it: as it lies on disk, then,
        // for a symbolic link, ", a link to " and where it points.
        static Base::CString ToldFileName(const Base::CFileName& _fileName, const Base::CString& _strLinkTarget);

        // The profile of the save file, loaded at once. Every file is
        // checked whole, in every check mode (CKvsSaveLoader::CheckFile,
        // and the loader's own chunk layouts); one that fails is reported,
        // and a copy of its bytes is kept under the extension "damaged"
        // (numbered when that name is taken, never over another file) while
        // the file itself stays as it was found until the player has closed
        // its notice (SettleToldSave):
        // - with data checks, or when not one chunk of it could be read,
        //   null is returned, so a new game starts;
        // - without data checks ("-unsafe"), the profile goes on with what
        //   could be read, its name taken from the file name when the
        //   file's is lost; its own file is held (CSave::HoldOwnFile).
        // When no copy can be made but the folder takes renames (a full
        // disk), the file is renamed to the kept name once the notice is
        // closed, and null returned; when neither can be done (a read-only
        // folder), the file is left as it is for the session and null
        // returned. A kept name that is taken by anything but a regular file
        // of the same bytes (an earlier start's copy, which serves again)
        // moves on to the next number. A file that cannot be opened or read
        // at all is reported, left as it is for the session, and gives null.
        // Each is listed once for TakeDamagedSaves.
        CSave* OpenProfile(const Base::CFileName& _fileName);

        // The files set aside since the last call, oldest first; the list
        // starts empty again.
        std::vector<SDamagedSave> TakeDamagedSaves();
        // Once the player has closed the notice of a damaged save left in
        // place, lets go of its file: a file that no copy could be made of
        // is renamed to its kept name; then the profile that goes on with
        // it is written there (a save carried on without data checks keeps
        // the file's last-write time, so the newest profile stays the
        // newest; a new game of the name is written as new), or, with no
        // such profile, the copied file is removed. Until then the file
        // stays as it was found: a start that ends before the notice is
        // closed tells it again at the next, the kept copy of the same bytes
        // serving again. A file that no longer holds the bytes the player
        // was told of (a backup put back while the notice was up), or whose
        // kept copy no longer does, is neither moved nor written over; a
        // file removed meanwhile is written anew. Nothing for a file left as
        // it is, or one settled already. False when the file, or its copy,
        // changed or the rename failed (reported; the file is then left as
        // it is for the session, and the saves of the profiles that go on
        // with it are told as failed, naming why) or the write failed
        // (reported and told as any failed save is).
        bool SettleToldSave(const SDamagedSave& _save);

    protected:
        // New save data under the file's full name, holding only the profile
        // name; data listed under that name already starts afresh too.
        Game::IProfile* NewProfile(const Base::CFileName& _fileName, const Base::CString& _strProfileName) override;
        // OpenProfile.
        Game::IProfile* LoadProfile(const Base::CFileName& _fileName) override;

    private:
        // A damaged save left in its file until the player has closed its
        // notice, with the bytes it held.
        struct SAwaitingNotice
        {
            SDamagedSave m_Save;
            Base::CBuffer m_Bytes;
        };
        // A save left as it is for the session, and why a profile of its
        // name writes nothing there.
        struct SLeftFile
        {
            SDamagedSave m_Save;
            CSave::FileHold m_eHold;
        };

        // Keeps the damaged file as "<name>.damaged", else "<name>1.damaged"
        // and so on: a copy of the bytes (a kept regular file holding the
        // same bytes already serves), or, when no copy can be made, the
        // name the file takes once its notice is closed; else the file is
        // left as it is. Lists it for TakeDamagedSaves, once, after a
        // report, and returns how it was kept.
        Keeping KeepDamagedFile(const Base::CFileName& _fileName, const Base::CBuffer& _bytes, bool _bCarriedOn);
        // Lists a file met damaged or unread as left as it is for the
        // session, and reports it.
        void LeaveFile(const Base::CFileName& _fileName, Keeping _eKeeping, const Base::CString& _strReason);
        // Lists the save folder that could not be listed, and reports it;
        // nothing when it was listed so before.
        void LeaveFolder(const Base::CDirName& _folder, const Base::CString& _strReason);
        // The damaged save left in that file until its notice is closed;
        // null when none is.
        const SAwaitingNotice* FindAwaitingNotice(const Base::CFileName& _fileName) const;
        // The save left as it is in that file for the session; null when
        // none is.
        const SLeftFile* FindLeftFile(const Base::CFileName& _fileName) const;

        std::vector<SDamagedSave> m_DamagedSaves;
        // Damaged saves left in their files until the player has closed
        // their notices, oldest first.
        std::vector<SAwaitingNotice> m_AwaitingNotice;
        // Saves left as they are for the session.
        std::vector<SLeftFile> m_LeftFiles;
        // Whether the save folder was found unlisted this session.
        bool m_bFolderLeft = false;
    };
}
