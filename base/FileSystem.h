#pragma once

#include "base/DirName.h"
#include "base/FileName.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"

#include <cstdint>
#include <vector>

namespace Base
{
    // An entry of a folder listing: its size in kilobytes (1024 bytes).
    class CFileSystemElement
    {
        BASE_DECLARE_ROOT_TYPE(CFileSystemElement)
    public:
        CFileSystemElement() = default;
        explicit CFileSystemElement(std::int64_t _sizeKB) : m_SizeKB(_sizeKB) {}
        CFileSystemElement(const CFileSystemElement&) = default;
        CFileSystemElement& operator=(const CFileSystemElement&) = default;
        virtual ~CFileSystemElement() = default;

        std::int64_t GetSize() const { return m_SizeKB; }

    private:
        std::int64_t m_SizeKB = 0;
    };

    // A sub-folder found by a listing: the listed folder joined with its name.
    class CFileSystemDir : public CFileSystemElement
    {
        BASE_DECLARE_TYPE(CFileSystemDir, CFileSystemElement)
    public:
        CFileSystemDir() = default;
        CFileSystemDir(const CDirName& _dirName, std::int64_t _sizeKB)
            : CFileSystemElement(_sizeKB), m_DirName(_dirName)
        {
        }

        const CDirName& GetDirName() const { return m_DirName; }

    private:
        CDirName m_DirName;
    };

    // A file found by a listing or inspected by GetFileInfo.
    class CFileSystemFile : public CFileSystemElement
    {
        BASE_DECLARE_TYPE(CFileSystemFile, CFileSystemElement)
    public:
        CFileSystemFile() = default;
        CFileSystemFile(const CFileName& _fileName, std::int64_t _sizeKB, std::int64_t _lastWriteTime)
            : CFileSystemElement(_sizeKB), m_FileName(_fileName), m_LastWriteTime(_lastWriteTime)
        {
        }

        const CFileName& GetFileName() const { return m_FileName; }
        // Seconds since 1 January 1970.
        std::int64_t GetLastWriteTime() const { return m_LastWriteTime; }

    private:
        CFileName m_FileName;
        std::int64_t m_LastWriteTime = 0;
    };

    // The space of a drive, in megabytes (1,048,576 bytes).
    class CFileSystemDrive
    {
        BASE_DECLARE_ROOT_TYPE(CFileSystemDrive)
    public:
        // State: 1 when some space is free, 2 when none is.
        static constexpr std::int32_t StateHasFreeSpace = 1;
        static constexpr std::int32_t StateFull = 2;

        CFileSystemDrive() = default;
        CFileSystemDrive(char _cLetter, std::uint32_t _uTotalMB, std::uint32_t _uFreeMB)
            : m_cLetter(_cLetter), m_uTotalMB(_uTotalMB), m_uFreeMB(_uFreeMB),
              m_iState(_uFreeMB != 0 ? StateHasFreeSpace : StateFull)
        {
        }
        CFileSystemDrive(const CFileSystemDrive&) = default;
        CFileSystemDrive& operator=(const CFileSystemDrive&) = default;
        virtual ~CFileSystemDrive() = default;

        char GetLetter() const { return m_cLetter; }
        std::uint32_t GetTotalSpace() const { return m_uTotalMB; }
        std::uint32_t GetFreeSpace() const { return m_uFreeMB; }
        std::int32_t GetState() const { return m_iState; }

        // Drives differ when their letters do.
        bool operator!=(const CFileSystemDrive& _other) const { return m_cLetter != _other.m_cLetter; }

    private:
        char m_cLetter = 0;
        std::uint32_t m_uTotalMB = 0;
        std::uint32_t m_uFreeMB = 0;
        std::int32_t m_iState = StateFull;
    };

    // The process-wide service for folders and files beyond opening them:
    // existence, folder creation, listings, removal, copies and drive space.
    // Names keep their back slashes; they become OS paths only here, and a
    // name not found exactly is looked up without regard to letter case, as
    // the Windows file system would. Between operations the process stands
    // in the stored current folder. Nothing here reports by itself: missing
    // files and folders give false, 0 or the C library's result.
    class CFileSystem : public IUncopyable
    {
        BASE_DECLARE_ROOT_TYPE(CFileSystem)
    public:
        static CFileSystem& GetInstance();

        ~CFileSystem() override = default;

        // An empty folder is a folder.
        bool IsDirectory(const CDirName& _dirName);
        // Whether the file opens for reading (a folder is not a file).
        bool DoesFileExist(const CFileName& _fileName);

        // Creates every missing level of the folder, each inside the one
        // before, and moves the process back to the folder it was in.
        // Returns 0 when that move back succeeded. Creation failures are not
        // reported: a level that cannot be created or entered ends the
        // creation there.
        int CreateDirectory(const CDirName& _dirName);

        // Failures are ignored.
        void RemoveFile(const CFileName& _fileName);
        // Gives the file the new name, never over another file: false when
        // the new name is taken (letter case aside) or the C library refuses.
        bool RenameFile(const CFileName& _fileName, const CFileName& _newFileName);
        // The C library's result: 0 when the (empty) folder was removed.
        int RemoveDirectory(const CDirName& _dirName);

        // Fills the entry with the name, its size and last-write time (both 0
        // when the file cannot be inspected) and returns it.
        CFileSystemFile& GetFileInfo(CFileSystemFile& _file, const CFileName& _fileName);
        // Gives the file the last-write time GetFileInfo reads (seconds since
        // the epoch); false when the C library refuses.
        bool SetLastWriteTime(const CFileName& _fileName, std::int64_t _iTime);

        // Appends the files of the folder whose names match the wildcard
        // pattern ('*', '?'; "*.*" matches every name), leaving out those
        // whose name contains _strFilter (case-sensitive) when it is not
        // empty. Returns the number of matching files, left-out ones
        // included; 0 when the folder cannot be listed. Sub-folders are
        // neither appended nor counted. A name that is not a valid file name
        // of the system is skipped, not counted, and logged as a warning.
        int ListFiles(std::vector<CFileSystemFile>& _vecFiles, const CDirName& _dirName, const CString& _strPattern,
                      const CString& _strFilter);
        // Appends the sub-folders of the folder and returns how many; 0 when
        // it cannot be listed. A name that is not a valid folder name of the
        // system is skipped and logged as a warning. Symbolic links are not
        // sub-folders.
        int ListDirectories(std::vector<CFileSystemDir>& _vecDirs, const CDirName& _dirName);

        // Removes the folder with every file and folder below it; failures
        // are ignored and leave what could not be removed. Symbolic links are
        // removed, never followed.
        void DeleteDirectoryTree(const CDirName& _dirName);

        // Creates the destination's folder, then copies the source's bytes.
        // A source that cannot be opened or a destination that cannot be
        // created ends the program, as opening any file does.
        void CopyFile(const CFileName& _source, const CFileName& _destination);

        // Makes the folder current; false when it is not a folder.
        bool SetCurrentDirectory(const CDirName& _dirName);
        // Goes back to the folder of the start, once the current one was changed.
        void RestoreCurrentDirectory();

        // Drive 0 is the drive of the current folder and drive 3 ("C") the
        // root file system; there is no other drive here, and a drive that
        // does not exist gives 0 space.
        CFileSystemDrive GetDriveInfo(std::int32_t _driveNumber);

    private:
        CFileSystem();

        CDirName m_CurrentDir;
        CDirName m_StartDir;
        bool m_bChanged = false;
    };
}
