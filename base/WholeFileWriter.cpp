#include "base/WholeFileWriter.h"

#include "base/Buffer.h"
#include "base/PosixPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace Base
{
    namespace
    {
        int SystemOpen(const char* _szPath, int _iFlags, mode_t _uMode)
        {
            return ::open(_szPath, _iFlags, _uMode);
        }

        const CDiskCalls s_SystemCalls = {::mkdir, SystemOpen, ::write, ::fsync, ::rename};
        std::atomic<const CDiskCalls*> s_pCalls{&s_SystemCalls};

        const CDiskCalls& Calls()
        {
            return *s_pCalls.load();
        }

        // The folder part of an OS path, "." for a bare name.
        std::string FolderOf(const std::string& _strPath)
        {
            const std::string::size_type uSlash = _strPath.rfind('/');
            if (uSlash == std::string::npos)
                return ".";
            return uSlash == 0 ? "/" : _strPath.substr(0, uSlash);
        }

        constexpr std::size_t s_uHexDigits = 16;
        constexpr const char* s_szTemporaryEnd = ".tmp";

        // A temporary file's name taken apart: "<target>.<writer's process
        // id>.<16 hex digits>.tmp".
        struct CTemporaryName
        {
            std::string m_strTarget;
            pid_t m_iWriter = 0;
        };

        // False for any name not of that form.
        bool ParseTemporaryName(const std::string& _strName, CTemporaryName& _parsed)
        {
            const std::size_t uEndLength = std::strlen(s_szTemporaryEnd);
            const std::size_t uSuffix = 1 + s_uHexDigits + uEndLength;
            if (_strName.size() <= uSuffix || _strName.compare(_strName.size() - uEndLength, uEndLength, s_szTemporaryEnd) != 0)
                return false;
            const std::size_t uHexDot = _strName.size() - uSuffix;
            if (_strName[uHexDot] != '.')
                return false;
            for (std::size_t i = uHexDot + 1; i < uHexDot + 1 + s_uHexDigits; ++i)
            {
                const char c = _strName[i];
                if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
                    return false;
            }
            const std::size_t uPidDot = _strName.rfind('.', uHexDot - 1);
            if (uPidDot == std::string::npos || uPidDot == 0 || uHexDot - uPidDot < 2 || uHexDot - uPidDot > 11)
                return false;
            std::uint64_t uPid = 0;
            for (std::size_t i = uPidDot + 1; i < uHexDot; ++i)
            {
                const char c = _strName[i];
                if (c < '0' || c > '9')
                    return false;
                uPid = uPid * 10 + static_cast<std::uint64_t>(c - '0');
            }
            if (uPid == 0 || uPid > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max()))
                return false;
            _parsed.m_strTarget = _strName.substr(0, uPidDot);
            _parsed.m_iWriter = static_cast<pid_t>(uPid);
            return true;
        }

        // Whether the process that wrote a temporary file is gone, so that
        // nothing will rename it any more. A process of another user counts
        // as running.
        bool IsWriterGone(pid_t _iWriter)
        {
            return ::kill(_iWriter, 0) != 0 && errno == ESRCH;
        }

        // Removes the temporary files of the folder whose target the
        // predicate accepts and whose writer is gone; returns how many went.
        std::uint32_t RemoveTemporaries(const std::string& _strFolder,
                                        const std::function<bool(const std::string&)>& _isTarget)
        {
            DIR* pFolder = ::opendir(_strFolder.c_str());
            if (!pFolder)
                return 0;
            std::uint32_t uRemoved = 0;
            while (const dirent* pEntry = ::readdir(pFolder))
            {
                CTemporaryName parsed;
                if (!ParseTemporaryName(pEntry->d_name, parsed) || !_isTarget(parsed.m_strTarget) ||
                    !IsWriterGone(parsed.m_iWriter))
                    continue;
                const std::string strPath = (_strFolder == "/" ? "" : _strFolder) + "/" + pEntry->d_name;
                struct stat info;
                if (::lstat(strPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(strPath.c_str()) == 0)
                    ++uRemoved;
            }
            ::closedir(pFolder);
            return uRemoved;
        }

        // A name no other writer (another thread, another process) picks at
        // the same time; the caller still creates it exclusively. The
        // process id tells later writes whether its writer is still running.
        std::string TemporaryNameFor(const std::string& _strPath)
        {
            static std::atomic<std::uint32_t> s_uCounter{0};
            const std::uint64_t uClock =
                static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            const std::uint64_t uMix =
                uClock ^ (static_cast<std::uint64_t>(s_uCounter.fetch_add(1)) * 0x9E3779B97F4A7C15ull);
            char szSuffix[48];
            std::snprintf(szSuffix, sizeof(szSuffix), ".%lld.%016llx.tmp", static_cast<long long>(::getpid()),
                          static_cast<unsigned long long>(uMix));
            return _strPath + szSuffix;
        }

        bool WriteAll(int _iHandle, const std::uint8_t* _pData, std::size_t _uSize)
        {
            while (_uSize > 0)
            {
                const ssize_t iWritten = Calls().m_pWrite(_iHandle, _pData, _uSize);
                if (iWritten < 0)
                {
                    if (errno == EINTR)
                        continue;
                    return false;
                }
                _pData += iWritten;
                _uSize -= static_cast<std::size_t>(iWritten);
            }
            return true;
        }

        // Makes the rename itself durable; a folder that cannot be opened or
        // synced (some file systems refuse) does not undo the write.
        void SyncFolder(const std::string& _strFolder)
        {
            const int iFolder = ::open(_strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (iFolder < 0)
                return;
            ::fsync(iFolder);
            ::close(iFolder);
        }
    }

    namespace
    {
        // How the finished temporary file takes the target's name.
        enum class Placing
        {
            Replace,
            // Never over an existing file.
            CreateNew,
        };

        // WriteFileWhole and CreateFileWhole. Returns false, the old file
        // untouched and the temporary one removed, when any step fails;
        // _bNameTaken tells a refusal because the name was taken.
        bool WriteWhole(const CFileName& _fileName, const CBuffer& _data, Placing _ePlacing, CString& _strError,
                        bool& _bNameTaken)
        {
            _bNameTaken = false;
            // Reports name the file as the caller named it, as it lies on disk.
            const std::string strDiskName = ToOsPath(_fileName.GetFullFileName());
            std::string strTarget = strDiskName;

            struct stat linkInfo;
            const bool bNameExists = ::lstat(strTarget.c_str(), &linkInfo) == 0;
            if (bNameExists && _ePlacing == Placing::CreateNew)
            {
                _bNameTaken = true;
                _strError = "Cannot create file " + strDiskName + ": " + std::strerror(EEXIST);
                return false;
            }
            // Writing through a link used to change the file it points to; the
            // replacement keeps doing so instead of replacing the link.
            if (bNameExists && S_ISLNK(linkInfo.st_mode))
            {
                char* szResolved = ::realpath(strTarget.c_str(), nullptr);
                if (!szResolved)
                {
                    // Written at the link's own name, the file would take
                    // the link's place, and what it points to would never
                    // be read again once it is back.
                    const int iError = errno;
                    const std::string strLinkTarget = LinkTargetOnDisk(_fileName);
                    _strError = "Cannot write file " + strDiskName + ": cannot follow its link to " + strLinkTarget +
                                ": " + std::strerror(iError);
                    return false;
                }
                strTarget = szResolved;
                std::free(szResolved);
            }

            // What earlier writes killed between creating their temporary file
            // and renaming it left behind; a write still under way in another
            // process keeps its own.
            const std::string::size_type uSlash = strTarget.rfind('/');
            const std::string strBaseName = uSlash == std::string::npos ? strTarget : strTarget.substr(uSlash + 1);
            RemoveTemporaries(FolderOf(strTarget), [&](const std::string& _strName) { return _strName == strBaseName; });

            struct stat targetInfo;
            const bool bTargetExists = ::stat(strTarget.c_str(), &targetInfo) == 0;
            if (bTargetExists && S_ISDIR(targetInfo.st_mode))
            {
                _strError = "Cannot open file " + strDiskName + " for creation: " + std::strerror(EISDIR);
                return false;
            }

            std::string strTemporary;
            int iHandle = -1;
            for (int iAttempt = 0; iAttempt < 16 && iHandle < 0; ++iAttempt)
            {
                strTemporary = TemporaryNameFor(strTarget);
                iHandle = Calls().m_pOpen(strTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (iHandle < 0 && errno != EEXIST)
                    break;
            }
            if (iHandle < 0)
            {
                _strError = "Cannot open file " + strDiskName + " for creation: " + std::strerror(errno);
                return false;
            }

            const char* szFailedStep = nullptr;
            if (bTargetExists && ::fchmod(iHandle, targetInfo.st_mode & 07777) != 0)
                szFailedStep = "cannot keep its permissions";
            else if (!WriteAll(iHandle, _data.GetData(), _data.GetSize()))
                szFailedStep = "cannot write its data";
            else if (Calls().m_pSync(iHandle) != 0)
                szFailedStep = "cannot flush its data to disk";
            int iError = szFailedStep ? errno : 0;
            if (::close(iHandle) != 0 && !szFailedStep)
            {
                szFailedStep = "cannot flush its data to disk";
                iError = errno;
            }
            if (!szFailedStep && _ePlacing == Placing::Replace &&
                Calls().m_pRename(strTemporary.c_str(), strTarget.c_str()) != 0)
            {
                szFailedStep = "cannot replace the old file";
                iError = errno;
            }
            if (!szFailedStep && _ePlacing == Placing::CreateNew)
            {
                // A link is refused when the name is taken, even by a file
                // made a moment ago; a file system without links gets the
                // rename after a last look.
                bool bPlaced = ::link(strTemporary.c_str(), strTarget.c_str()) == 0;
                iError = errno;
                if (!bPlaced && iError != EEXIST)
                {
                    if (::lstat(strTarget.c_str(), &linkInfo) == 0)
                        iError = EEXIST;
                    else if (Calls().m_pRename(strTemporary.c_str(), strTarget.c_str()) == 0)
                        bPlaced = true;
                    else
                        iError = errno;
                }
                if (!bPlaced)
                {
                    _bNameTaken = iError == EEXIST;
                    szFailedStep = _bNameTaken ? "it exists already" : "cannot give it its name";
                }
            }
            if (szFailedStep || _ePlacing == Placing::CreateNew)
                ::unlink(strTemporary.c_str());
            if (szFailedStep)
            {
                _strError = "Cannot write file " + strDiskName + ": " + szFailedStep + ": " + std::strerror(iError);
                return false;
            }
            SyncFolder(FolderOf(strTarget));
            return true;
        }
    }

    // Returns false, the old file untouched and the temporary one removed,
    // when any step fails.
    bool WriteFileWhole(const CFileName& _fileName, const CBuffer& _data, CString& _strError)
    {
        bool bNameTaken = false;
        return WriteWhole(_fileName, _data, Placing::Replace, _strError, bNameTaken);
    }

    // Returns false, nothing left behind, when the name is taken or any
    // step fails.
    bool CreateFileWhole(const CFileName& _fileName, const CBuffer& _data, CString& _strError, bool& _bNameTaken)
    {
        return WriteWhole(_fileName, _data, Placing::CreateNew, _strError, _bNameTaken);
    }

    std::uint32_t RemoveStaleTemporaries(const CDirName& _folder, const CExtension& _extension)
    {
        std::string strFolder = ToOsPath(_folder);
        while (strFolder.size() > 1 && strFolder.back() == '/')
            strFolder.pop_back();
        if (strFolder.empty())
            strFolder = ".";
        const std::string strEnd = "." + std::string(_extension.GetString());
        return RemoveTemporaries(strFolder, [&](const std::string& _strName) {
            return _strName.size() > strEnd.size() &&
                   ::strcasecmp(_strName.c_str() + _strName.size() - strEnd.size(), strEnd.c_str()) == 0;
        });
    }

    CString WriteFailureReason(const CString& _strError)
    {
        const std::string::size_type uColon = _strError.rfind(": ");
        return uColon == std::string::npos ? _strError : CString(_strError.substr(uColon + 2));
    }

    // False, with the level that could not be made and the reason, when one
    // cannot be made.
    bool MakeFolders(const CDirName& _folder, CString& _strError)
    {
        std::string strPath = ToOsPath(_folder);
        while (strPath.size() > 1 && strPath.back() == '/')
            strPath.pop_back();
        struct stat info;
        if (strPath.empty() || (::stat(strPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
            return true;
        // Every level from the top: a level that exists answers EEXIST
        // before a read-only disk is blamed.
        for (std::string::size_type uEnd = strPath.find('/', 1);; uEnd = strPath.find('/', uEnd + 1))
        {
            const std::string strLevel = strPath.substr(0, uEnd);
            if (strLevel.back() != '/' && Calls().m_pMakeFolder(strLevel.c_str(), 0777) != 0)
            {
                int iError = errno;
                if (iError == EEXIST)
                    iError = ::stat(strLevel.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
                if (iError != 0)
                {
                    _strError = "Cannot create folder " + strLevel + ": " + std::strerror(iError);
                    return false;
                }
            }
            if (uEnd == std::string::npos)
                return true;
        }
    }

    // False, _bytes unchanged, for anything but a regular file read whole.
    bool ReadFileWhole(const CFileName& _fileName, CBuffer& _bytes)
    {
        CString strReason;
        return ReadFileWhole(_fileName, _bytes, strReason);
    }

    // False, _bytes unchanged and the reason given, for anything but a
    // regular file read whole.
    bool ReadFileWhole(const CFileName& _fileName, CBuffer& _bytes, CString& _strReason)
    {
        const std::string strPath = ToOsPath(_fileName.GetFullFileName());
        // Without O_NONBLOCK a pipe of that name would wait for a writer.
        const int iHandle = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (iHandle < 0)
        {
            _strReason = std::strerror(errno);
            return false;
        }
        struct stat info;
        int iError = 0;
        if (::fstat(iHandle, &info) != 0)
            iError = errno;
        else if (S_ISDIR(info.st_mode))
            iError = EISDIR;
        else if (!S_ISREG(info.st_mode))
            _strReason = "Not a regular file";
        bool bRead = iError == 0 && S_ISREG(info.st_mode);
        std::string strBytes;
        while (bRead)
        {
            char acBlock[65536];
            const ssize_t iCount = ::read(iHandle, acBlock, sizeof(acBlock));
            if (iCount == 0)
                break;
            if (iCount < 0)
            {
                iError = errno;
                bRead = iError == EINTR;
            }
            else if (strBytes.size() + static_cast<std::size_t>(iCount) > std::numeric_limits<std::uint32_t>::max())
            {
                iError = EFBIG;
                bRead = false;
            }
            else
                strBytes.append(acBlock, static_cast<std::size_t>(iCount));
        }
        ::close(iHandle);
        if (!bRead)
        {
            if (iError != 0)
                _strReason = std::strerror(iError);
            return false;
        }
        _bytes = CBuffer(strBytes.data(), static_cast<std::uint32_t>(strBytes.size()));
        return true;
    }

    // A name the system cannot look at counts as taken.
    bool IsNameTaken(const CFileName& _fileName)
    {
        struct stat info;
        return ::lstat(ToOsPath(_fileName.GetFullFileName()).c_str(), &info) == 0 ||
               (errno != ENOENT && errno != ENOTDIR);
    }

    // Empty for anything but a readable link.
    CString LinkTargetOnDisk(const CFileName& _fileName)
    {
        const std::string strPath = ToOsPath(_fileName.GetFullFileName());
        std::string strTarget(256, '\0');
        for (;;)
        {
            const ssize_t iLength = ::readlink(strPath.c_str(), strTarget.data(), strTarget.size());
            if (iLength <= 0)
                return CString();
            if (static_cast<std::size_t>(iLength) < strTarget.size())
            {
                strTarget.resize(static_cast<std::size_t>(iLength));
                break;
            }
            // Cut at the buffer's end: read again with room to spare.
            strTarget.resize(strTarget.size() * 2);
        }
        if (strTarget.front() == '/')
            return CString(strTarget);
        const std::string strFolder = FolderOf(strPath);
        return CString((strFolder == "/" ? "" : strFolder) + "/" + strTarget);
    }

    // Empty for a folder that can be listed and for a name where no folder
    // lies.
    CString FolderListingFailure(const CDirName& _folder)
    {
        std::string strFolder = ToOsPath(_folder);
        if (strFolder.empty())
            strFolder = ".";
        DIR* pFolder = ::opendir(strFolder.c_str());
        if (pFolder)
        {
            ::closedir(pFolder);
            return CString();
        }
        const int iError = errno;
        return iError == ENOENT || iError == ENOTDIR ? CString() : CString(std::strerror(iError));
    }

    // The process's own rights, as its effective ids and capabilities give
    // them.
    bool CanNameFilesIn(const CDirName& _folder)
    {
        std::string strFolder = ToOsPath(_folder);
        if (strFolder.empty())
            strFolder = ".";
        struct stat info;
        return ::stat(strFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
               ::faccessat(AT_FDCWD, strFolder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    }

    // False at the first difference, without reading on past the bytes.
    bool FileHoldsBytes(const CFileName& _fileName, const CBuffer& _bytes)
    {
        const std::string strPath = ToOsPath(_fileName.GetFullFileName());
        // O_NOFOLLOW: a link is refused, not followed to a file elsewhere.
        const int iHandle = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
        if (iHandle < 0)
            return false;
        struct stat info;
        bool bSame = ::fstat(iHandle, &info) == 0 && S_ISREG(info.st_mode) &&
                     static_cast<std::uint64_t>(info.st_size) == _bytes.GetSize();
        std::size_t uDone = 0;
        while (bSame && uDone < _bytes.GetSize())
        {
            char acBlock[65536];
            const std::size_t uWanted = std::min(sizeof(acBlock), static_cast<std::size_t>(_bytes.GetSize()) - uDone);
            const ssize_t iCount = ::read(iHandle, acBlock, uWanted);
            if (iCount < 0)
            {
                bSame = errno == EINTR;
                continue;
            }
            // A file cut while it is read ends early.
            bSame = iCount > 0 && std::memcmp(acBlock, _bytes.GetData() + uDone, static_cast<std::size_t>(iCount)) == 0;
            uDone += static_cast<std::size_t>(iCount);
        }
        ::close(iHandle);
        return bSame;
    }

    void SetDiskCalls(const CDiskCalls* _pCalls)
    {
        s_pCalls.store(_pCalls ? _pCalls : &s_SystemCalls);
    }

    const CDiskCalls& GetSystemDiskCalls()
    {
        return s_SystemCalls;
    }
}
