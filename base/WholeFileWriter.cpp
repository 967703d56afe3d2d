#include "base/WholeFileWriter.h"

#include "base/Buffer.h"
#include "base/PosixPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace Base
{
    namespace
    {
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

        // The target's name inside a temporary file's name
        // ("<target>.<16 hex digits>.tmp"); empty for any other name.
        std::string TargetOfTemporary(const std::string& _strName)
        {
            const std::size_t uEndLength = std::strlen(s_szTemporaryEnd);
            const std::size_t uSuffix = 1 + s_uHexDigits + uEndLength;
            if (_strName.size() <= uSuffix || _strName.compare(_strName.size() - uEndLength, uEndLength, s_szTemporaryEnd) != 0)
                return std::string();
            const std::size_t uDot = _strName.size() - uSuffix;
            if (_strName[uDot] != '.')
                return std::string();
            for (std::size_t i = uDot + 1; i < uDot + 1 + s_uHexDigits; ++i)
            {
                const char c = _strName[i];
                if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
                    return std::string();
            }
            return _strName.substr(0, uDot);
        }

        // Removes the temporary files of the folder whose target the
        // predicate accepts; returns how many went.
        std::uint32_t RemoveTemporaries(const std::string& _strFolder,
                                        const std::function<bool(const std::string&)>& _isTarget)
        {
            DIR* pFolder = ::opendir(_strFolder.c_str());
            if (!pFolder)
                return 0;
            std::uint32_t uRemoved = 0;
            while (const dirent* pEntry = ::readdir(pFolder))
            {
                const std::string strTarget = TargetOfTemporary(pEntry->d_name);
                if (strTarget.empty() || !_isTarget(strTarget))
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
        // the same time; the caller still creates it exclusively.
        std::string TemporaryNameFor(const std::string& _strPath)
        {
            static std::atomic<std::uint32_t> s_uCounter{0};
            const std::uint64_t uClock =
                static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            const std::uint64_t uMix = uClock ^ (static_cast<std::uint64_t>(::getpid()) << 32) ^
                                       (static_cast<std::uint64_t>(s_uCounter.fetch_add(1)) * 0x9E3779B97F4A7C15ull);
            char szSuffix[32];
            std::snprintf(szSuffix, sizeof(szSuffix), ".%016llx.tmp", static_cast<unsigned long long>(uMix));
            return _strPath + szSuffix;
        }

        bool WriteAll(int _iHandle, const std::uint8_t* _pData, std::size_t _uSize)
        {
            while (_uSize > 0)
            {
                const ssize_t iWritten = ::write(_iHandle, _pData, _uSize);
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

    // Returns false, the old file untouched and the temporary one removed,
    // when any step fails.
    bool WriteFileWhole(const CFileName& _fileName, const CBuffer& _data, CString& _strError)
    {
        const CString strFullName = _fileName.GetFullFileName();
        std::string strTarget = ToOsPath(strFullName);

        // Writing through a link used to change the file it points to; the
        // replacement keeps doing so instead of replacing the link.
        struct stat linkInfo;
        if (::lstat(strTarget.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode))
        {
            char* szResolved = ::realpath(strTarget.c_str(), nullptr);
            if (szResolved)
            {
                strTarget = szResolved;
                std::free(szResolved);
            }
        }

        // What earlier writes killed between creating their temporary file
        // and renaming it left behind.
        const std::string::size_type uSlash = strTarget.rfind('/');
        const std::string strBaseName = uSlash == std::string::npos ? strTarget : strTarget.substr(uSlash + 1);
        RemoveTemporaries(FolderOf(strTarget), [&](const std::string& _strName) { return _strName == strBaseName; });

        struct stat targetInfo;
        const bool bTargetExists = ::stat(strTarget.c_str(), &targetInfo) == 0;
        if (bTargetExists && S_ISDIR(targetInfo.st_mode))
        {
            _strError = "Cannot open file " + strFullName + " for creation: it is a folder";
            return false;
        }

        std::string strTemporary;
        int iHandle = -1;
        for (int iAttempt = 0; iAttempt < 16 && iHandle < 0; ++iAttempt)
        {
            strTemporary = TemporaryNameFor(strTarget);
            iHandle = ::open(strTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (iHandle < 0 && errno != EEXIST)
                break;
        }
        if (iHandle < 0)
        {
            _strError = "Cannot open file " + strFullName + " for creation: " + std::strerror(errno);
            return false;
        }

        const char* szFailedStep = nullptr;
        if (bTargetExists && ::fchmod(iHandle, targetInfo.st_mode & 07777) != 0)
            szFailedStep = "cannot keep its permissions";
        else if (!WriteAll(iHandle, _data.GetData(), _data.GetSize()))
            szFailedStep = "cannot write its data";
        else if (::fsync(iHandle) != 0)
            szFailedStep = "cannot flush its data to disk";
        int iError = szFailedStep ? errno : 0;
        if (::close(iHandle) != 0 && !szFailedStep)
        {
            szFailedStep = "cannot flush its data to disk";
            iError = errno;
        }
        if (!szFailedStep && ::rename(strTemporary.c_str(), strTarget.c_str()) != 0)
        {
            szFailedStep = "cannot replace the old file";
            iError = errno;
        }
        if (szFailedStep)
        {
            ::unlink(strTemporary.c_str());
            _strError = "Cannot write file " + strFullName + ": " + szFailedStep + ": " + std::strerror(iError);
            return false;
        }
        SyncFolder(FolderOf(strTarget));
        return true;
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
}
