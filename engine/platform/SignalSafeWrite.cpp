#include "engine/platform/SignalSafeWrite.h"

#include <cerrno>
#include <unistd.h>

namespace Engine
{
    void WriteWholeSignalSafe(int _iHandle, const char* _pBytes, std::size_t _uLength)
    {
        while (_uLength > 0)
        {
            const ssize_t iWritten = ::write(_iHandle, _pBytes, _uLength);
            if (iWritten < 0 && errno == EINTR)
                continue;
            if (iWritten <= 0)
                return;
            _pBytes += iWritten;
            _uLength -= static_cast<std::size_t>(iWritten);
        }
    }
}
