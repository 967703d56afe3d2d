#pragma once

#include "base/DirName.h"
#include "base/Extension.h"
#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"

#include <cstdint>
#include <vector>

namespace Game
{
    class IProfile;

    // The known player profiles and the current one. The game built on this
    // one derives from it and makes the profile objects (NewProfile,
    // LoadProfile); the manager owns what they return.
    class CProfileManager : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CProfileManager, Base::IUncopyable)
    public:
        CProfileManager() = default;
        // Deletes the listed profiles and those taken off the list by
        // DeleteSave, which stayed valid until now.
        ~CProfileManager() override;

        // Appends one profile per file of the folder with that extension,
        // newest file first; files of equal write time keep the listing's
        // order. A missing folder adds nothing. Files already listed are
        // listed again. The temporary files that killed writes of such files
        // left in the folder are removed first.
        void LoadProfiles(const Base::CDirName& _dirName, const Base::CExtension& _extension);
        // Lists and selects a new profile and writes its file at once,
        // without applying it. Null, and nothing listed, when the hook gives
        // no profile.
        IProfile* CreateProfile(const Base::CFileName& _fileName, const Base::CString& _strProfileName);

        IProfile* GetCurrentProfile() const { return m_pCurrentProfile; }
        // Selects the profile and applies it; the profile need not be listed.
        void SetAsCurrentSave(IProfile* _pSave);
        // Selects and applies the first listed profile of exactly that name.
        void SetAsCurrentSave(const Base::CString& _strSaveName);
        // Stores the game into the current profile and writes it.
        void SaveCurrentSave();

        std::uint32_t GetProfileCount() const { return static_cast<std::uint32_t>(m_vecProfiles.size()); }
        // Null past the count.
        IProfile* GetSave(std::uint32_t _index) const;
        bool DoesProfileExist(const Base::CString& _strProfileName) const;
        // The profile whose file was written last; the only profile whatever
        // its file. A file that cannot be examined is never the newest.
        IProfile* GetNewestSave() const;
        // Removes the profile's file and takes it off the list. The profile
        // object lives on until the manager goes, so a current profile or a
        // script's handle to it stays valid.
        void DeleteSave(std::uint32_t _index);

    protected:
        // A profile that has no file yet, to be written to that file.
        virtual IProfile* NewProfile(const Base::CFileName& _fileName, const Base::CString& _strProfileName) = 0;
        // A profile read from that existing file (its loading may finish later).
        virtual IProfile* LoadProfile(const Base::CFileName& _fileName) = 0;

    private:
        std::vector<IProfile*> m_vecProfiles;
        IProfile* m_pCurrentProfile = nullptr;
        std::vector<IProfile*> m_vecDeletedProfiles;
    };
}
