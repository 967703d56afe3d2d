#include "base/Logger.h"

#include "base/Assert.h"
#include "base/File.h"
#include "base/StreamWriter.h"

#include <utility>

namespace Base
{
    CLogger& CLogger::GetInstance()
    {
        static CLogger s_logger;
        return s_logger;
    }

    CFileName& CLogger::GetLogFileName()
    {
        static CFileName s_logFileName;
        return s_logFileName;
    }

    CLogger::CLogger()
    {
        m_LevelNames.Add("Information");
        m_LevelNames.Add("Warning");
        m_LevelNames.Add("Error");
        m_LevelNames.Add("Critical Error");
        // Added directly: AddSystem would report the empty name, and a report
        // needs the logger being built here.
        m_SystemNames.Add("");
        m_SystemNames.Add("Assert");
    }

    // Ends the program when the level or the system is out of range; the
    // entry is then not kept.
    void CLogger::Log(const CString& _strText, std::int32_t _iLevel, std::uint32_t _uSystems)
    {
        CLog log(_uSystems, _iLevel, _strText);
        // Formatted before it is kept: an entry that cannot be formatted would
        // fail again at every later write.
        const CString strLine = FormatLog(log);
        m_vecEntries.push_back(std::move(log));
        m_LogEvent.Raise(strLine);
        WriteToFile(GetLogFileName(), 0, 0xFFFFFFFFu, true);
    }

    // Reports an empty name or a full table and goes on; ends the program
    // when the table cannot take the name.
    std::uint32_t CLogger::AddSystem(const CString& _strSystemName)
    {
        Verify(m_SystemNames.GetSize() < 31, "m_SystemNames.GetSize() < 31", "cannot add more systems");
        Verify(_strSystemName != "", "_strSystemName != \"\"", "cannot add unamed System");
        std::uint32_t index = 0;
        while (index < m_SystemNames.GetSize() && m_SystemNames[index] != _strSystemName)
            ++index;
        if (index == m_SystemNames.GetSize())
            m_SystemNames.Add(_strSystemName);
        return 1u << index;
    }

    // Throws std::out_of_range for an index past the pending entries.
    CString CLogger::FormatEntry(std::uint32_t _index) const
    {
        return FormatLog(m_vecEntries.at(_index));
    }

    CString CLogger::FormatLine(const CString& _strText, std::int32_t _iLevel, std::uint32_t _uSystems) const
    {
        return FormatLog(CLog(_uSystems, _iLevel, _strText));
    }

    // Ends the program when the level or the system has no name.
    CString CLogger::FormatLog(const CLog& _log) const
    {
        CString strLine;
        if (_log.GetSystems() != 0)
        {
            std::uint32_t highestSystem = 31;
            while ((_log.GetSystems() & (1u << highestSystem)) == 0)
                --highestSystem;
            strLine = "[" + m_SystemNames.GetAt(highestSystem) + "]";
        }
        strLine += "[" + m_LevelNames.GetAt(static_cast<std::uint32_t>(_log.GetLevel())) + "] ";
        strLine += _log.GetText();
        return strLine;
    }

    void CLogger::GetLines(std::list<CString>& _lstLines, std::int32_t _iMinLevel, std::uint32_t _uSystems) const
    {
        for (std::uint32_t index = 0; index < m_vecEntries.size(); ++index)
        {
            const CLog& log = m_vecEntries[index];
            if (log.GetLevel() >= _iMinLevel && (log.GetSystems() == 0 || (log.GetSystems() & _uSystems) != 0))
                _lstLines.push_back(FormatEntry(index));
        }
    }

    // Returns at once for an invalid name and while a write is under way.
    // When the file cannot be opened, reports it once (the report stays
    // pending with the rest) and keeps every entry; the program goes on.
    void CLogger::WriteToFile(const CFileName& _fileName, std::int32_t _iMinLevel, std::uint32_t _uSystems,
                              bool _bClear)
    {
        if (m_bWriting || !_fileName.IsValid())
            return;
        m_bWriting = true;
        // Entries logged while this pass runs (reports of the file layer) are
        // not part of it and stay pending.
        const std::size_t entryCount = m_vecEntries.size();
        std::list<CString> lstLines;
        GetLines(lstLines, _iMinLevel, _uSystems);

        CFile file;
        const bool bOpened = m_bFirstWrite ? file.TryOpenForCreation(_fileName) : file.TryOpenForAppend(_fileName);
        if (!bOpened)
        {
            if (!m_bOpenFailureReported)
            {
                m_bOpenFailureReported = true;
                Verify(false, "m_pFile",
                       "Cannot open file " + _fileName.GetFullFileName() +
                           (m_bFirstWrite ? " for creation." : " for append."));
            }
            m_bWriting = false;
            return;
        }
        m_bFirstWrite = false;
        m_bOpenFailureReported = false;
        {
            CStreamWriter writer(&file);
            for (const CString& strLine : lstLines)
                writer.WriteLine(strLine);
            writer.Flush();
        }
        file.Close();
        m_bWriting = false;
        if (_bClear)
            m_vecEntries.erase(m_vecEntries.begin(), m_vecEntries.begin() + static_cast<std::ptrdiff_t>(entryCount));
    }

    void CLogger::ClearEntries()
    {
        m_vecEntries.clear();
    }

    void CLogger::RegisterToLogEvent(LogSubscriber* _pSubscriber)
    {
        m_LogEvent.Subscribe(_pSubscriber);
    }

    void CLogger::UnregisterFromLogEvent(LogSubscriber* _pSubscriber)
    {
        m_LogEvent.Unsubscribe(_pSubscriber);
    }
}
