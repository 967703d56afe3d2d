#include "base/FileSystem.h"

#include "base/Buffer.h"
#include "base/Extension.h"
#include "base/File.h"
#include "base/Logger.h"
#include "base/PosixPath.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace Base
{
    namespace
    {
        // Room for the working folder's text; a longer one reads as unknown.
        constexpr std::size_t s_WorkingFolderSize = 4096;
        // Bytes copied per step by CopyFile.
        constexpr std::uint32_t s_CopyBlockSize = 65536;

        // The OS form of a name, as the Windows file system would have found
        // it: the exact path when it exists, else the one that matches it
        // without regard to letter case, else the exact path again.
        CString ToExistingOsPath(const CString& _strName)
        {
            const CString strOsPath = ToOsPath(_strName);
            if (strOsPath.empty())
                return strOsPath;
            const CString strFound = FindPathNoCase(strOsPath);
            return strFound.empty() ? strOsPath : strFound;
        }

        // False when the folder does not exist (in any letter case) or
        // cannot be entered.
        bool ChangeDir(const CString& _strName)
        {
            const CString strOsPath = ToOsPath(_strName);
            if (strOsPath.empty())
                return false;
            if (::chdir(strOsPath.c_str()) == 0)
                return true;
            const CString strFound = FindPathNoCase(strOsPath);
            return !strFound.empty() && strFound != strOsPath && ::chdir(strFound.c_str()) == 0;
        }

        // The process working folder in OS form; empty when it cannot be read.
        CString GetWorkingFolder()
        {
            char buffer[s_WorkingFolderSize];
            if (!::getcwd(buffer, sizeof(buffer)))
                return CString();
            return CString(buffer);
        }

        // Takes the first component off _strRest (the text up to its first
        // backslash, or all of it) and returns it.
        CString TakeComponent(CString& _strRest)
        {
            const std::size_t separator = _strRest.find('\\');
            CString strComponent;
            if (separator == std::string::npos)
            {
                strComponent = _strRest;
                _strRest.clear();
            }
            else
            {
                strComponent = CString(_strRest.substr(0, separator));
                _strRest.erase(0, separator + 1);
            }
            return strComponent;
        }

        char ToLowerAscii(char _c)
        {
            return (_c >= 'A' && _c <= 'Z') ? static_cast<char>(_c - 'A' + 'a') : _c;
        }

        bool OnlyWildcardsFrom(const CString& _strPattern, std::size_t _index)
        {
            return _strPattern.find_first_not_of("*?", _index) == std::string::npos;
        }

        // Windows wildcard matching, without regard to ASCII letter case:
        // '*' matches any run of characters, but a '*' followed by '.' stops
        // at the name's last dot; '?' matches one character, or nothing at a
        // dot or at the end of the name; a '.' followed only by wildcards
        // also matches the end of the name. So "*.*" matches every name and
        // "*." the names without a dot.
        bool MatchWildcard(const CString& _strPattern, std::size_t _p, const CString& _strName, std::size_t _n,
                           std::size_t _lastDot)
        {
            while (_p < _strPattern.size())
            {
                const char c = _strPattern[_p];
                if (c == '*')
                {
                    while (_p + 1 < _strPattern.size() && _strPattern[_p + 1] == '*')
                        ++_p;
                    std::size_t limit = _strName.size();
                    if (_p + 1 < _strPattern.size() && _strPattern[_p + 1] == '.' && _lastDot != std::string::npos &&
                        _lastDot >= _n)
                        limit = _lastDot;
                    for (std::size_t end = _n; end <= limit; ++end)
                    {
                        if (MatchWildcard(_strPattern, _p + 1, _strName, end, _lastDot))
                            return true;
                    }
                    return false;
                }
                if (c == '?')
                {
                    if (_n < _strName.size() && _strName[_n] != '.')
                        ++_n;
                    ++_p;
                    continue;
                }
                if (c == '.')
                {
                    if (_n < _strName.size() && _strName[_n] == '.')
                        ++_n;
                    else if (_n != _strName.size() || !OnlyWildcardsFrom(_strPattern, _p + 1))
                        return false;
                    ++_p;
                    continue;
                }
                if (_n == _strName.size() || ToLowerAscii(c) != ToLowerAscii(_strName[_n]))
                    return false;
                ++_p;
                ++_n;
            }
            return _n == _strName.size();
        }

        bool MatchWildcard(const CString& _strPattern, const CString& _strName)
        {
            return MatchWildcard(_strPattern, 0, _strName, 0, _strName.rfind('.'));
        }

        // One entry of a folder as the C runtime's search reports it.
        struct SFolderEntry
        {
            CString m_strName;
            bool m_bFolder = false;
            std::int64_t m_Size = 0;
            std::int64_t m_LastWriteTime = 0;
        };

        // Reads the entries of the folder part of _strSearch whose names
        // match its last part, in the order of their names (without regard to
        // case first, as NTFS keeps them). Returns false when the folder
        // cannot be read. A symbolic link is never a folder; its size and
        // time are those of its target when there is one.
        bool FindEntries(const CString& _strSearch, std::vector<SFolderEntry>& _vecEntries)
        {
            const std::size_t separator = _strSearch.find_last_of("\\/");
            const CString strFolder(separator == std::string::npos ? CString() : _strSearch.substr(0, separator + 1));
            const CString strPattern(separator == std::string::npos ? std::string(_strSearch) : _strSearch.substr(separator + 1));
            if (strPattern.empty())
                return false;

            CString strOsFolder = ToExistingOsPath(strFolder);
            DIR* pDir = ::opendir(strOsFolder.empty() ? "." : strOsFolder.c_str());
            if (!pDir)
                return false;
            if (!strOsFolder.empty() && strOsFolder.back() != '/')
                strOsFolder += '/';

            while (const dirent* pEntry = ::readdir(pDir))
            {
                const CString strName(pEntry->d_name);
                if (!MatchWildcard(strPattern, strName))
                    continue;
                const CString strOsPath = strOsFolder + strName;
                struct stat linkInfo;
                if (::lstat(strOsPath.c_str(), &linkInfo) != 0)
                    continue; // gone since the folder was read
                struct stat info;
                if (::stat(strOsPath.c_str(), &info) != 0)
                    info = linkInfo;
                SFolderEntry entry;
                entry.m_strName = strName;
                entry.m_bFolder = S_ISDIR(linkInfo.st_mode);
                // The Windows search reports no size for folders.
                entry.m_Size = entry.m_bFolder ? 0 : static_cast<std::int64_t>(info.st_size);
                entry.m_LastWriteTime = static_cast<std::int64_t>(info.st_mtime);
                _vecEntries.push_back(entry);
            }
            ::closedir(pDir);

            std::sort(_vecEntries.begin(), _vecEntries.end(), [](const SFolderEntry& _a, const SFolderEntry& _b) {
                const CString strA = _a.m_strName.ToLower();
                const CString strB = _b.m_strName.ToLower();
                return strA != strB ? strA < strB : _a.m_strName < _b.m_strName;
            });
            return true;
        }

        void WarnSkipped(const CString& _strName, const char* _szWhat)
        {
            CLogger::GetInstance().Log("\"" + _strName + "\" is an invalid " + _szWhat + ": left out of the listing", 1, 0);
        }

        // Whether the entry can be named at all: its name alone and joined
        // to the folder must both be valid file names (a Linux name may hold a
        // back slash, or lack the extension a dotted folder then lends it).
        bool IsValidFileEntry(const CDirName& _dirName, const CString& _strName)
        {
            if (_strName.find_first_of("\\/") != std::string::npos)
                return false;
            return CFileName::IsValidText(_strName) &&
                   CFileName::IsValidText(static_cast<const CString&>(_dirName) + _strName);
        }

        // Whether the folder joined with the sub-folder's name is a valid
        // folder.
        bool IsValidFolderEntry(const CDirName& _dirName, const CString& _strName)
        {
            if (_strName.find_first_of("\\/:") != std::string::npos)
                return false;
            return CDirName::IsValidText(static_cast<const CString&>(_dirName) + _strName);
        }
    }

    CFileSystem& CFileSystem::GetInstance()
    {
        static CFileSystem s_fileSystem;
        return s_fileSystem;
    }

    // Ends the program when the working folder is not a valid folder name.
    CFileSystem::CFileSystem()
    {
        m_CurrentDir = CDirName(GetWorkingFolder());
        m_StartDir = m_CurrentDir;
        ChangeDir(m_CurrentDir);
        m_bChanged = false;
    }

    // Returns false when the folder does not exist or cannot be entered.
    bool CFileSystem::IsDirectory(const CDirName& _dirName)
    {
        const bool bIsDirectory = _dirName.empty() || ChangeDir(_dirName);
        ChangeDir(m_CurrentDir);
        return bIsDirectory;
    }

    // Returns false when the file does not open for reading.
    bool CFileSystem::DoesFileExist(const CFileName& _fileName)
    {
        const CString strOsPath = ToExistingOsPath(_fileName.GetFullFileName());
        std::FILE* pFile = std::fopen(strOsPath.c_str(), "r");
        if (!pFile)
            return false;
        // A folder opens for reading here, not on Windows.
        struct stat info;
        const bool bIsFile = ::fstat(::fileno(pFile), &info) == 0 && !S_ISDIR(info.st_mode);
        std::fclose(pFile);
        return bIsFile;
    }

    // Returns the result of moving back to the working folder of the entry
    // (non-zero when it could not be read or entered again).
    int CFileSystem::CreateDirectory(const CDirName& _dirName)
    {
        const CString strWorkingFolder = GetWorkingFolder();
        const CString& strDir = _dirName;

        if (!ChangeDir(strDir))
        {
            CString strRest(strDir.substr(0, strDir.rfind('\\') + 1));
            CString strComponent = TakeComponent(strRest);
            if (_dirName.IsRelative())
            {
                while (strComponent == ".." || strComponent == ".")
                {
                    ChangeDir(strComponent);
                    strComponent = TakeComponent(strRest);
                }
            }
            else
            {
                // The longest leading part that exists; the process is in it.
                CString strExisting(strDir);
                while (!strExisting.empty() && !ChangeDir(strExisting))
                {
                    const std::size_t separator = strExisting.rfind('\\');
                    strExisting = separator == std::string::npos ? CString() : CString(strExisting.substr(0, separator));
                }
                if (strExisting.empty())
                {
                    // Nothing of the folder exists (a drive that is not there).
                    strRest.clear();
                    strComponent.clear();
                }
                else
                {
                    // Only the leading part goes: the same text may come again further on.
                    strRest = CString(strDir.substr(strExisting.size()));
                    if (!strRest.empty() && strRest.front() == '\\')
                        strRest.erase(0, 1);
                    strComponent = TakeComponent(strRest);
                }
            }

            while (!strComponent.empty() && strComponent != strDir)
            {
                if (!ChangeDir(strComponent))
                {
                    ::mkdir(ToOsPath(strComponent).c_str(), 0777);
                    // Going on would create the next levels in the wrong folder.
                    if (!ChangeDir(strComponent))
                        break;
                }
                strComponent = TakeComponent(strRest);
            }
        }

        if (strWorkingFolder.empty())
            return -1;
        return ::chdir(strWorkingFolder.c_str());
    }

    // Failures are ignored.
    void CFileSystem::RemoveFile(const CFileName& _fileName)
    {
        // unlink, not remove: Windows' remove never takes a folder.
        ::unlink(ToExistingOsPath(_fileName.GetFullFileName()).c_str());
    }

    bool CFileSystem::RenameFile(const CFileName& _fileName, const CFileName& _newFileName)
    {
        struct stat info;
        if (::lstat(ToExistingOsPath(_newFileName.GetFullFileName()).c_str(), &info) == 0)
            return false;
        return ::rename(ToExistingOsPath(_fileName.GetFullFileName()).c_str(),
                        ToOsPath(_newFileName.GetFullFileName()).c_str()) == 0;
    }

    // Returns -1 when the folder could not be removed.
    int CFileSystem::RemoveDirectory(const CDirName& _dirName)
    {
        if (_dirName.empty())
            return -1;
        return ::rmdir(ToExistingOsPath(_dirName).c_str());
    }

    // Gives size and time 0 when the file cannot be inspected.
    CFileSystemFile& CFileSystem::GetFileInfo(CFileSystemFile& _file, const CFileName& _fileName)
    {
        struct stat info;
        if (::stat(ToExistingOsPath(_fileName.GetFullFileName()).c_str(), &info) == 0)
            _file = CFileSystemFile(_fileName, static_cast<std::int64_t>(info.st_size) / 1024,
                                    static_cast<std::int64_t>(info.st_mtime));
        else
            _file = CFileSystemFile(_fileName, 0, 0);
        return _file;
    }

    // Returns false when the C library refuses.
    bool CFileSystem::SetLastWriteTime(const CFileName& _fileName, std::int64_t _iTime)
    {
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = static_cast<time_t>(_iTime);
        times[1].tv_nsec = 0;
        return ::utimensat(AT_FDCWD, ToExistingOsPath(_fileName.GetFullFileName()).c_str(), times, 0) == 0;
    }

    // Returns 0 when the folder cannot be listed; invalid names are logged.
    int CFileSystem::ListFiles(std::vector<CFileSystemFile>& _vecFiles, const CDirName& _dirName,
                               const CString& _strPattern, const CString& _strFilter)
    {
        std::vector<SFolderEntry> vecEntries;
        if (!FindEntries(static_cast<const CString&>(_dirName) + _strPattern, vecEntries))
            return 0;

        int count = 0;
        for (const SFolderEntry& entry : vecEntries)
        {
            if (entry.m_bFolder)
                continue;
            if (!IsValidFileEntry(_dirName, entry.m_strName))
            {
                WarnSkipped(static_cast<const CString&>(_dirName) + entry.m_strName, "file name");
                continue;
            }
            ++count;
            if (!_strFilter.empty() && entry.m_strName.find(_strFilter) != std::string::npos)
                continue;
            _vecFiles.emplace_back(CFileName::Combine(_dirName, CFileName(entry.m_strName)), entry.m_Size >> 10,
                                   entry.m_LastWriteTime);
        }
        return count;
    }

    // Returns 0 when the folder cannot be listed; invalid names are logged.
    int CFileSystem::ListDirectories(std::vector<CFileSystemDir>& _vecDirs, const CDirName& _dirName)
    {
        std::vector<SFolderEntry> vecEntries;
        if (!FindEntries(static_cast<const CString&>(_dirName) + "*.*", vecEntries))
            return 0;

        int count = 0;
        for (const SFolderEntry& entry : vecEntries)
        {
            if (!entry.m_bFolder || entry.m_strName == "." || entry.m_strName == "..")
                continue;
            if (!IsValidFolderEntry(_dirName, entry.m_strName))
            {
                WarnSkipped(static_cast<const CString&>(_dirName) + entry.m_strName + "\\", "dir name");
                continue;
            }
            _vecDirs.emplace_back(CDirName(static_cast<const CString&>(_dirName) + entry.m_strName), entry.m_Size >> 10);
            ++count;
        }
        return count;
    }

    // Failures are ignored: what cannot be removed stays.
    void CFileSystem::DeleteDirectoryTree(const CDirName& _dirName)
    {
        std::vector<CFileSystemDir> vecDirs;
        vecDirs.emplace_back(_dirName, 0);
        std::vector<CFileSystemFile> vecFiles;
        // Breadth-first: the list grows while it is walked.
        for (std::size_t i = 0; i < vecDirs.size(); ++i)
        {
            const CDirName dirName = vecDirs[i].GetDirName();
            ListFiles(vecFiles, dirName, "*.*", CString());
            for (const CFileSystemFile& file : vecFiles)
                RemoveFile(file.GetFileName());
            vecFiles.clear();
            ListDirectories(vecDirs, dirName);
        }
        for (std::size_t i = vecDirs.size(); i-- > 0;)
            RemoveDirectory(vecDirs[i].GetDirName());
    }

    // Ends the program when the source cannot be opened or the destination
    // created (CFile's own checks).
    void CFileSystem::CopyFile(const CFileName& _source, const CFileName& _destination)
    {
        CreateDirectory(_destination.GetDirName());

        // Opening the destination would truncate the source itself.
        struct stat sourceInfo;
        struct stat destinationInfo;
        if (::stat(ToExistingOsPath(_source.GetFullFileName()).c_str(), &sourceInfo) == 0 &&
            ::stat(ToExistingOsPath(_destination.GetFullFileName()).c_str(), &destinationInfo) == 0 &&
            sourceInfo.st_dev == destinationInfo.st_dev && sourceInfo.st_ino == destinationInfo.st_ino)
            return;

        CFile source;
        CFile destination;
        source.OpenForRead(_source);
        destination.OpenForCreation(_destination);
        {
            CStreamReader reader(&source);
            CStreamWriter writer(&destination);
            std::uint32_t remaining = source.GetSize();
            CBuffer block;
            while (remaining > 0)
            {
                block.Clear();
                const std::uint32_t read = reader.ReadBuffer(block, std::min(remaining, s_CopyBlockSize));
                if (read == 0)
                    break; // the file is shorter than it was
                writer.WriteBuffer(block);
                remaining -= read;
            }
            writer.Flush();
        }
        destination.Close();
        source.Close();
    }

    // Returns false, changing nothing, when the folder does not exist.
    bool CFileSystem::SetCurrentDirectory(const CDirName& _dirName)
    {
        if (!IsDirectory(_dirName))
            return false;
        m_CurrentDir = _dirName;
        m_bChanged = true;
        ChangeDir(m_CurrentDir);
        const CString strAbsolute = GetWorkingFolder();
        if (!strAbsolute.empty())
            m_CurrentDir = CDirName(strAbsolute);
        return true;
    }

    void CFileSystem::RestoreCurrentDirectory()
    {
        if (!m_bChanged)
            return;
        m_CurrentDir = m_StartDir;
        ChangeDir(m_CurrentDir);
    }

    // Gives 0 space (state 2) for a drive that does not exist here.
    CFileSystemDrive CFileSystem::GetDriveInfo(std::int32_t _driveNumber)
    {
        const char cLetter = static_cast<char>(_driveNumber + 64);
        CString strOsPath;
        if (_driveNumber == 0)
            strOsPath = ToOsPath(m_CurrentDir);
        else if (_driveNumber == 3)
            strOsPath = "/";
        struct statvfs info;
        if (strOsPath.empty() || ::statvfs(strOsPath.c_str(), &info) != 0)
            return CFileSystemDrive(cLetter, 0, 0);
        const double unit = static_cast<double>(info.f_frsize);
        const double totalMB = static_cast<double>(info.f_blocks) * unit / 1048576.0;
        const double freeMB = static_cast<double>(info.f_bavail) * unit / 1048576.0;
        return CFileSystemDrive(cLetter, static_cast<std::uint32_t>(totalMB), static_cast<std::uint32_t>(freeMB));
    }
}
