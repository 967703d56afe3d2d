#pragma once

#include "base/Event.h"
#include "base/FileName.h"
#include "base/StaticArray.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"

#include <cstdint>
#include <list>
#include <vector>

namespace Base
{
    // The one logger of the program. Every message becomes one line
    // "[system][level] text" (no system part for the mask 0), is announced
    // through the log event and is written to the log file at once, so the
    // file is complete when the process ends abruptly. Messages logged before
    // the log file name is set, or while the file cannot be opened, stay
    // pending and are written, in order, by the next write that succeeds; the
    // first successful write of a run truncates the file.
    class CLogger : public IUncopyable
    {
        BASE_DECLARE_ROOT_TYPE(CLogger)
    public:
        // One log entry.
        class CLog
        {
            BASE_DECLARE_ROOT_TYPE(CLog)
        public:
            CLog() = default;
            CLog(std::uint32_t _uSystems, std::int32_t _iLevel, const CString& _strText)
                : m_uSystems(_uSystems), m_iLevel(_iLevel), m_strText(_strText)
            {
            }
            CLog(const CLog&) = default;
            CLog& operator=(const CLog&) = default;
            // Moves, so that the pending entries are not copied as their
            // list grows.
            CLog(CLog&&) noexcept = default;
            CLog& operator=(CLog&&) noexcept = default;
            virtual ~CLog() = default;

            std::uint32_t GetSystems() const { return m_uSystems; }
            std::int32_t GetLevel() const { return m_iLevel; }
            const CString& GetText() const { return m_strText; }

        private:
            std::uint32_t m_uSystems = 0;
            std::int32_t m_iLevel = 0;
            CString m_strText;
        };

        using LogSubscriber = CEventSubscriber<void(const CString&)>;

        static CLogger& GetInstance();
        // The log file; empty (so nothing is written) until the application sets it.
        static CFileName& GetLogFileName();

        ~CLogger() override = default;

        // Levels: 0 "Information", 1 "Warning", 2 "Error", 3 "Critical Error".
        // The systems mask is 0 or a mask returned by AddSystem. A level or
        // mask outside these ends the program.
        void Log(const CString& _strText, std::int32_t _iLevel, std::uint32_t _uSystems);

        // The mask of the named system, registering it when it is new. An
        // empty name, or a name past the 31st, is reported (the name is still
        // registered); past the 32nd the program ends.
        std::uint32_t AddSystem(const CString& _strSystemName);

        // The line of a pending entry. Ends the program when the index, the
        // entry's level or its system is out of range.
        CString FormatEntry(std::uint32_t _index) const;
        // The line an entry of the text, level and systems mask would have,
        // without logging it (the file adds CR LF after it). Ends the
        // program as Log does for a level or mask outside their range.
        CString FormatLine(const CString& _strText, std::int32_t _iLevel, std::uint32_t _uSystems) const;
        // Appends, oldest first, the line of every pending entry whose level
        // is at least _iMinLevel and whose systems share a bit with _uSystems
        // or are 0.
        void GetLines(std::list<CString>& _lstLines, std::int32_t _iMinLevel, std::uint32_t _uSystems) const;
        // Writes the selected pending lines to the file (truncating it on the
        // first successful write of the run, appending afterwards) and, with
        // _bClear, discards the entries that were pending. Does nothing when
        // the name is not a valid file name. When the file cannot be opened
        // the entries stay pending and the failure is reported once as an
        // error entry; the program goes on.
        void WriteToFile(const CFileName& _fileName, std::int32_t _iMinLevel, std::uint32_t _uSystems, bool _bClear);
        void ClearEntries();

        void RegisterToLogEvent(LogSubscriber* _pSubscriber);
        void UnregisterFromLogEvent(LogSubscriber* _pSubscriber);

    private:
        CLogger();

        CString FormatLog(const CLog& _log) const;

        bool m_bFirstWrite = true;
        CStaticArray<CString, 4> m_LevelNames;
        CStaticArray<CString, 32> m_SystemNames;
        std::vector<CLog> m_vecEntries;
        CEvent<void(const CString&)> m_LogEvent;
        // Set while the file is written, so that a report made by the file
        // layer logs without writing the file again.
        bool m_bWriting = false;
        // Set once a failed open has been reported, until an open succeeds.
        bool m_bOpenFailureReported = false;
    };
}
