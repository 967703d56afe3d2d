#pragma once

#include <cstddef>

namespace Engine
{
    // Writes all the bytes to the descriptor, going on after an interrupted
    // or partial write; stops quietly at the first failure. Only
    // async-signal-safe calls: for handlers that report before the process
    // ends.
    void WriteWholeSignalSafe(int _iHandle, const char* _pBytes, std::size_t _uLength);

    // Opens the logger's file (Base::CLogger::GetLogFileName, as the program
    // set it before) for appending, its name turned into the operating
    // system's form in the buffer given. -1 when there is no log file, its
    // name does not fit or it cannot be opened. Only async-signal-safe calls.
    int OpenLogFileSignalSafe(char* _szPath, std::size_t _uSize);

    // Appends one entry to the open log file as the logger writes it for the
    // system mask 0: "[<level>] ", the text and the text that follows it
    // (lines of their own, say), then CR LF. Nothing for -1. Only
    // async-signal-safe calls.
    void WriteLogEntrySignalSafe(int _iLog, const char* _szLevel, const char* _pText, std::size_t _uLength,
                                 const char* _pFollowing = nullptr, std::size_t _uFollowingLength = 0);
}
