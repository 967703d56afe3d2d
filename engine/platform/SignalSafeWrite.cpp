/*
 * Lets signal handlers report on standard error or in the log file using only raw descriptor
 * calls: write, open, and string copies into buffers the caller owns. The log path is rebuilt into
 * the caller's buffer on every open.
 */
#include "engine/platform/SignalSafeWrite.h"

#include "base/FileName.h"
#include "base/Logger.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Engine
{
    void WriteWholeSignalSafe(int _iHandle, const char* _pBytes, std::size_t _uLength)
    {
        while (_uLength > 0)
        {
            const ssize_t iWritten = ::write(_iHandle, _pBytes, _uLength);
            // An interrupted write is tried again. Any other error, or a write of zero bytes,
            // stops the loop and drops the rest.
            if (iWritten < 0 && errno == EINTR)
                continue;
            if (iWritten <= 0)
                return;
            // After a partial write, the remaining bytes are sent next.
            _pBytes += iWritten;
            _uLength -= static_cast<std::size_t>(iWritten);
        }
    }

    int OpenLogFileSignalSafe(char* _szPath, std::size_t _uSize)
    {
        const Base::CFileName& fileName = Base::CLogger::GetLogFileName();
        std::size_t uLength = 0;
        // A buffer of size 0 fails at once.
        bool bFits = _uSize > 0;
        const auto append = [&](const char* _pText, std::size_t _uTextLength) {
            // The >= keeps one byte for the terminating null, so a buffer of size 10 holds at most
            // 9 characters. Once a piece does not fit, every later piece is skipped.
            if (!bFits || uLength + _uTextLength >= _uSize)
            {
                bFits = false;
                return;
            }
            std::memcpy(_szPath + uLength, _pText, _uTextLength);
            uLength += _uTextLength;
        };
        append(fileName.GetDirName().data(), fileName.GetDirName().size());
        append(fileName.GetFileNameNoExt().data(), fileName.GetFileNameNoExt().size());
        if (!fileName.GetExtension().empty())
        {
            append(".", 1);
            append(fileName.GetExtension().data(), fileName.GetExtension().size());
        }
        if (!bFits || uLength == 0)
            return -1;
        _szPath[uLength] = 0;
        // Backslashes become slashes, the separator open expects.
        for (std::size_t i = 0; i < uLength; ++i)
        {
            if (_szPath[i] == '\\')
                _szPath[i] = '/';
        }
        int iHandle;
        // The open is retried on EINTR. O_APPEND puts each write at the end of the file, O_CLOEXEC
        // keeps the descriptor from programs started by exec, and 0644 applies only when the file
        // is created.
        do
            iHandle = ::open(_szPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        while (iHandle < 0 && errno == EINTR);
        return iHandle;
    }

    void WriteLogEntrySignalSafe(int _iLog, const char* _szLevel, const char* _pText, std::size_t _uLength,
                                 const char* _pFollowing, std::size_t _uFollowingLength)
    {
        if (_iLog < 0)
            return;
        WriteWholeSignalSafe(_iLog, "[", 1);
        // _szLevel must be null-terminated, because its length comes from strlen.
        WriteWholeSignalSafe(_iLog, _szLevel, std::strlen(_szLevel));
        WriteWholeSignalSafe(_iLog, "] ", 2);
        WriteWholeSignalSafe(_iLog, _pText, _uLength);
        if (_pFollowing)
            WriteWholeSignalSafe(_iLog, _pFollowing, _uFollowingLength);
        WriteWholeSignalSafe(_iLog, "\r\n", 2);
    }
}
