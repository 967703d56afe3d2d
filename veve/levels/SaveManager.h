#pragma once

#include "base/DirName.h"
#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "game/ProfileManager.h"

#include <vector>

namespace Orx
{
    class CSave;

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

        // A save file that could not be read and was renamed out of the way.
        struct SDamagedSave
        {
            // From the file's name; the name itself when it is not a coded
            // profile name.
            Base::CString m_strProfileName;
            Base::CFileName m_KeptFile;
        };

        CSaveManager() = default;
        ~CSaveManager() override = default;

        // The user folder followed by "Saves".
        static Base::CDirName GetSaveFolder();
        // The name's bytes as coded text, ceil(8 x length / 5) characters;
        // empty for an empty name.
        static Base::CString EncodeProfileName(const Base::CString& _strProfileName);

        // Appends a profile for every save file of the save folder, newest
        // first; damaged files are set aside as OpenProfile does.
        void ParseDirForSaves();
        // Creates, lists, selects and writes a new profile and unlocks the
        // story line's first level. The name "ponderask" (any letter case)
        // makes a developer profile: current, every level of both
        // progressions unlocked, won once and played once, and saved.
        // Reports and returns null, writing nothing, for an empty name, a
        // name listed already, a save file that exists already and a file
        // name over 255 bytes.
        CSave* CreateNewSave(const Base::CString& _strProfileName);

        // The coded name back as the profile name; empty for a text that is
        // not a coded name.
        static Base::CString DecodeProfileName(const Base::CString& _strCoded);

        // The profile of the save file, loaded at once. A file that cannot
        // be loaded (missing, unreadable, a chunk damaged or cut short even
        // without data checks) is reported, renamed to the extension
        // "damaged" (numbered when that name is taken) so that no later save
        // writes over it, and gives null.
        CSave* OpenProfile(const Base::CFileName& _fileName);

        // The files set aside since the last call, oldest first; the list
        // starts empty again.
        std::vector<SDamagedSave> TakeDamagedSaves();

    protected:
        // New save data under the file's full name, holding only the profile
        // name; data listed under that name already starts afresh too.
        Game::IProfile* NewProfile(const Base::CFileName& _fileName, const Base::CString& _strProfileName) override;
        // OpenProfile.
        Game::IProfile* LoadProfile(const Base::CFileName& _fileName) override;

    private:
        // Renames the file to "<name>.damaged", else "<name>1.damaged" and
        // so on, and lists it for TakeDamagedSaves; false, after a report,
        // when no name could be given.
        bool SetAsideDamagedFile(const Base::CFileName& _fileName);

        std::vector<SDamagedSave> m_DamagedSaves;
    };
}
