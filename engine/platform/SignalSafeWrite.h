#pragma once

#include <cstddef>

namespace Engine
{
    // Writes all the bytes to the descriptor, going on after an interrupted
    // or partial write; stops quietly at the first failure. Only
    // async-signal-safe calls: for handlers that report before the process
    // ends.
    void WriteWholeSignalSafe(int _iHandle, const char* _pBytes, std::size_t _uLength);
}
