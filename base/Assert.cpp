#include "base/Assert.h"

#include "base/Logger.h"
#include "base/PosixPath.h"
#include "base/TypeInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>
#include <unistd.h>

namespace Base
{
    namespace
    {
        CString FormatReport(const CString& _strExpression, const CString& _strMessage,
                             const CString& _strFile, std::uint32_t _uLine)
        {
            // Reports longer than the buffer are truncated.
            char buffer[4096];
            std::snprintf(buffer, sizeof(buffer), "%s failed\n %s \nin %s at line %u", _strExpression.c_str(),
                          _strMessage.c_str(), _strFile.c_str(), static_cast<unsigned>(_uLine));
            return CString(buffer);
        }

        // The source file as the report names it: relative to the
        // repository root. The compiler may have been handed the source by
        // its absolute name or (through ccache) relative to the build folder
        // ("../base/File.cpp").
        CString SourceFileName(const CString& _strFile)
        {
#ifdef HM_SOURCE_ROOT
            const std::string strRoot = HM_SOURCE_ROOT;
            if (_strFile.compare(0, strRoot.size(), strRoot) == 0)
                return CString(_strFile.substr(strRoot.size()));
#endif
            std::size_t uStart = 0;
            for (;;)
            {
                if (_strFile.compare(uStart, 3, "../") == 0)
                    uStart += 3;
                else if (_strFile.compare(uStart, 2, "./") == 0)
                    uStart += 2;
                else
                    break;
            }
            return CString(_strFile.substr(uStart));
        }

        // One CFatalContext alive: its text, or the function that makes its
        // lines.
        struct CContextEntry
        {
            CString m_strText;
            // The file being read, or empty.
            CString m_strFile;
            CFatalContext::LinesFunction m_pLines;
            const void* m_pData;
        };

        // What the program is doing, outermost first.
        std::vector<CContextEntry>& FatalContexts()
        {
            static std::vector<CContextEntry> s_Contexts;
            return s_Contexts;
        }

        // The first line of a fatal block: a check made while a file is read
        // whose message names no file ("cannot read OGG header": no path,
        // nor the file's own name) gets the file in front, as the data
        // checks' own messages have it.
        CString NamingTheFileRead(const CString& _strMessage)
        {
            const std::vector<CContextEntry>& contexts = FatalContexts();
            if (contexts.empty() || contexts.back().m_strFile.empty())
                return _strMessage;
            const CString strMessage = ToOsPath(_strMessage);
            const CString strFile = ToOsPath(contexts.back().m_strFile);
            const CString strName(strFile.substr(strFile.rfind('/') + 1));
            // A name longer than any path as the message would give it.
            const CString strShown = ReportedPath(strFile);
            if (strMessage.find('/') != std::string::npos || strMessage.find(strName) != std::string::npos ||
                strMessage.find(strShown) != std::string::npos)
                return _strMessage;
            return strShown + " : " + _strMessage;
        }

        // The reports kept for the error blocks, one for each context, in
        // the order of their first report: their messages, the first
        // thousand. The index finds a context's report in constant time,
        // so that a start with many damaged files does not pay the square
        // of their number.
        struct CEarlierReport
        {
            CString m_strContext;
            std::vector<CString> m_vecMessages;
            std::uint32_t m_uCount;
        };
        struct CEarlierReports
        {
            bool m_bKept = false;
            std::vector<CEarlierReport> m_vecReports;
            std::unordered_map<std::string, std::size_t> m_Index;
        };
        CEarlierReports& EarlierReports()
        {
            static CEarlierReports s_Reports;
            return s_Reports;
        }

        void KeepEarlierReport(const CString& _strContext, const CString& _strMessage)
        {
            CEarlierReports& reports = EarlierReports();
            constexpr std::size_t s_uMaxMessages = 1000;
            const auto itIndex = reports.m_Index.emplace(_strContext, reports.m_vecReports.size()).first;
            if (itIndex->second == reports.m_vecReports.size())
                reports.m_vecReports.push_back(CEarlierReport{_strContext, {}, 0});
            CEarlierReport& report = reports.m_vecReports[itIndex->second];
            ++report.m_uCount;
            if (report.m_vecMessages.size() < s_uMaxMessages)
                report.m_vecMessages.push_back(_strMessage);
        }

        // The block's lines of the kept reports; none with the block's own
        // message, none of a context the block names already.
        CString EarlierReportLines(const CString& _strMessage, const std::vector<CString>& _vecContexts)
        {
            CString strLines;
            CBoundedReport places;
            for (const CEarlierReport& report : EarlierReports().m_vecReports)
            {
                const std::size_t uOwn = static_cast<std::size_t>(
                    std::count(report.m_vecMessages.begin(), report.m_vecMessages.end(), _strMessage));
                const auto itFirst = std::find_if(report.m_vecMessages.begin(), report.m_vecMessages.end(),
                                                  [&](const CString& _strReport) { return _strReport != _strMessage; });
                if (itFirst == report.m_vecMessages.end() ||
                    std::find(_vecContexts.begin(), _vecContexts.end(), report.m_strContext) != _vecContexts.end())
                    continue;
                if (!places.Count())
                    continue;
                const std::size_t uCount = report.m_uCount - uOwn;
                if (uCount == 1)
                    strLines += "  after an error while " + ToOsPath(report.m_strContext) + ": ";
                else
                    strLines += "  after " + CString(std::to_string(uCount)) + " errors while " +
                                ToOsPath(report.m_strContext) + ", the first: ";
                strLines += ToOsPath(CString(itFirst->substr(0, itFirst->find('\n')))) + "\n";
            }
            if (places.GetUntold() > 0)
                strLines += "  " + places.MorePlaces("after errors") + "\n";
            return strLines;
        }

        // The developers' line of a failed check: the check and its place in
        // the source, without a place that is not known.
        CString CheckDeveloperText(const CString& _strExpression, const CString& _strFile, std::uint32_t _uLine)
        {
            CString strText = "check \"" + _strExpression + "\"";
            if (!_strFile.empty())
                strText += " at " + _strFile + ", line " + CString(std::to_string(_uLine));
            return strText;
        }

        void DefaultErrorBox(const CString&) {}

        FatalEndFunction& FatalEnd()
        {
            static FatalEndFunction s_pFunction = nullptr;
            return s_pFunction;
        }

        ErrorBoxFunction& ErrorBox()
        {
            static ErrorBoxFunction s_pFunction = &DefaultErrorBox;
            return s_pFunction;
        }
    }

    void ReportAssert(bool _bPassed, const CString& _strExpression, const CString& _strMessage,
                      const CString& _strFile, std::uint32_t _uLine)
    {
        if (_bPassed)
            return;
        // A report made while a data file is read or applied names it.
        CString strReport = FormatReport(_strExpression, _strMessage, _strFile, _uLine);
        // The contexts are the project's own lines: their file names read
        // as they lie on disk, as in the block.
        const std::vector<CString> contexts = GetFatalContexts();
        for (const CString& strContext : contexts)
            strReport += "\nwhile " + ToOsPath(strContext);
        CLogger::GetInstance().Log(strReport, 2, 1);
        if (EarlierReports().m_bKept && !contexts.empty())
            KeepEarlierReport(contexts.front(), _strMessage);
    }

    CString ReportedName(const CString& _strName, std::size_t _uLongestWhole, const char* _szQuote)
    {
        if (_strName.size() <= _uLongestWhole)
            return _szQuote + _strName + _szQuote;
        return "\"" + CString(_strName.data(), ReportedNameStart) + "\" (" + CString(std::to_string(_strName.size())) +
               " characters)";
    }

    CString CBoundedReport::MorePlaces(const CString& _strWhat, const CString& _strWhere) const
    {
        return _strWhat + " in " + CString(std::to_string(GetUntold())) + " more places" + _strWhere;
    }

    void CBoundedReport::ReportUntold(const char* _szExpression, const CString& _strWhat,
                                      const CString& _strWhere) const
    {
        if (GetUntold() > 0)
            ReportAssert(false, _szExpression, MorePlaces(_strWhat, _strWhere), CString::Empty(), 0);
    }

    bool CBoundedReports::Count(const void* _pKind)
    {
        for (CKind& kind : m_vecKinds)
        {
            if (kind.first == _pKind)
                return kind.second.Count();
        }
        m_vecKinds.emplace_back(_pKind, CBoundedReport());
        return m_vecKinds.back().second.Count();
    }

    namespace
    {
        CEntryCheckBound*& InnermostEntryCheckBound()
        {
            static CEntryCheckBound* s_pBound = nullptr;
            return s_pBound;
        }
    }

    CEntryCheckBound::CEntryCheckBound(const CString& _strWhere)
        : m_strWhere(_strWhere), m_pOuter(InnermostEntryCheckBound())
    {
        InnermostEntryCheckBound() = this;
    }

    CEntryCheckBound::~CEntryCheckBound()
    {
        InnermostEntryCheckBound() = m_pOuter;
        for (const CBoundedReports::CKind& kind : m_Checks.GetKinds())
        {
            const CEntryCheck& check = *static_cast<const CEntryCheck*>(kind.first);
            kind.second.ReportUntold(check.m_szExpression, check.m_szUntold, m_strWhere);
        }
    }

    CEntryCheckBound* CEntryCheckBound::GetInnermost()
    {
        return InnermostEntryCheckBound();
    }

    bool VerifyEntry(bool _bCondition, const CEntryCheck& _check, const CString& _strMessage)
    {
        if (_bCondition)
            return true;
        CEntryCheckBound* pBound = CEntryCheckBound::GetInnermost();
        if (!pBound || pBound->Count(_check))
            ReportAssert(false, _check.m_szExpression, _strMessage, CString::Empty(), 0);
        return false;
    }

    void ReportFailedCheck(const char* _szExpression, const char* _szMessage)
    {
        ReportAssert(false, _szExpression, _szMessage, CString::Empty(), 0);
    }

    void FailFatal(const char* _szExpression, const char* _szMessage, const char* _szFile, std::uint32_t _uLine)
    {
        ReportFatal(_szExpression, _szMessage, _szFile, _uLine);
        EndProcess();
    }

    CFatalContext::CFatalContext(const CString& _strWhat)
    {
        FatalContexts().push_back(CContextEntry{_strWhat, CString(), nullptr, nullptr});
    }

    CFatalContext::CFatalContext(const CString& _strWhat, const CString& _strFileRead)
    {
        FatalContexts().push_back(CContextEntry{_strWhat, _strFileRead, nullptr, nullptr});
    }

    CFatalContext::CFatalContext(LinesFunction _pLines, const void* _pData)
    {
        FatalContexts().push_back(CContextEntry{CString(), CString(), _pLines, _pData});
    }

    CFatalContext::~CFatalContext()
    {
        FatalContexts().pop_back();
    }

    namespace
    {
        // The block's "while" lines: "  while <what>" and a line feed for
        // each context, in the order given.
        CString FormatContextLines(const std::vector<CString>& _vecContexts)
        {
            CString strLines;
            for (const CString& strContext : _vecContexts)
                strLines += "  while " + ToOsPath(strContext) + "\n";
            return strLines;
        }
    }

    CString FormatErrorBlock(const CString& _strMessage, const std::vector<CString>& _vecDetails,
                             const std::vector<CString>& _vecContexts, const CString& _strDeveloper)
    {
        CString strBlock = "Fatal error: " + ToOsPath(_strMessage) + "\n";
        for (const CString& strDetail : _vecDetails)
            strBlock += "  " + ToOsPath(strDetail) + "\n";
        strBlock += FormatContextLines(_vecContexts);
        strBlock += EarlierReportLines(_strMessage, _vecContexts);
        strBlock += "Developer details: " + _strDeveloper + "\n";
        return strBlock;
    }

    std::vector<CString> GetFatalContexts()
    {
        const std::vector<CContextEntry>& contexts = FatalContexts();
        std::vector<CString> result;
        for (auto it = contexts.rbegin(); it != contexts.rend(); ++it)
        {
            if (it->m_pLines)
                it->m_pLines(it->m_pData, result);
            else
                result.push_back(it->m_strText);
        }
        return result;
    }

    void SetEarlierReportsKept(bool _bKept)
    {
        CEarlierReports& reports = EarlierReports();
        reports.m_bKept = _bKept;
        if (!_bKept)
        {
            reports.m_vecReports.clear();
            reports.m_Index.clear();
        }
    }

    void KeepReport(const CString& _strContext, const CString& _strMessage)
    {
        if (!EarlierReports().m_bKept)
            return;
        if (!_strContext.empty())
        {
            KeepEarlierReport(_strContext, _strMessage);
            return;
        }
        const std::vector<CString> contexts = GetFatalContexts();
        if (!contexts.empty())
            KeepEarlierReport(contexts.front(), _strMessage);
    }

    void ReportErrorEnd(const CString& _strBlock, bool _bBox)
    {
        CLogger::GetInstance().Log(_strBlock, 2, 1);
        // One write, so that the block is not interleaved with other output.
        std::fputs(_strBlock.c_str(), stderr);
        std::fflush(stderr);
        if (_bBox)
            ErrorBox()(ToOsPath(_strBlock));
    }

    void ReportFatal(const CString& _strExpression, const CString& _strMessage, const CString& _strFile,
                     std::uint32_t _uLine)
    {
        const CString strFile = SourceFileName(_strFile);
        // The log line stays the plain report; the block says what the
        // program was doing.
        CLogger::GetInstance().Log(FormatReport(_strExpression, _strMessage, strFile, _uLine), 2, 1);
        // The box shows the whole block too.
        ReportErrorEnd(FormatErrorBlock(NamingTheFileRead(_strMessage), {}, GetFatalContexts(),
                                        CheckDeveloperText(_strExpression, strFile, _uLine)));
    }

    CPreparedFatalEnd PrepareFatalEnd(const CString& _strExpression, const CString& _strMessage,
                                      const std::vector<CString>& _vecDetails,
                                      const std::vector<CString>& _vecContexts, const char* _szFile,
                                      std::uint32_t _uLine)
    {
        const CString strFile = SourceFileName(_szFile);
        CPreparedFatalEnd end;
        end.m_strBlock = FormatErrorBlock(_strMessage, _vecDetails, _vecContexts,
                                          CheckDeveloperText(_strExpression, strFile, _uLine));
        end.m_strContextLines = FormatContextLines(_vecContexts);
        const CLogger& logger = CLogger::GetInstance();
        end.m_strLogEntries = logger.FormatLine(FormatReport(_strExpression, _strMessage, strFile, _uLine), 2, 1) +
                              "\r\n" + logger.FormatLine(end.m_strBlock, 2, 1) + "\r\n";
        const CFileName& logFile = CLogger::GetLogFileName();
        if (logFile.IsValid() && !logFile.GetFileName().empty())
            end.m_strLogFile = ToOsPath(logFile.GetFullFileName());
        return end;
    }

    void ReportWarning(const CString& _strText)
    {
        CLogger::GetInstance().Log(_strText, 1, 0);
        std::fprintf(stderr, "Warning: %s\n", _strText.c_str());
        std::fflush(stderr);
    }

    CString ToSourceFileName(const CString& _strFile)
    {
        return SourceFileName(_strFile);
    }

    void ReportAssertBox(bool _bPassed, const CString& _strExpression, const CString& _strMessage,
                         const CString& _strFile, std::uint32_t _uLine)
    {
        if (_bPassed)
            return;
        ShowErrorBox(FormatReport(_strExpression, _strMessage, _strFile, _uLine));
    }

    void OutputDebugText(const CString& _strText)
    {
        std::fprintf(stderr, "%s\n", _strText.c_str());
    }

    void SetFatalEndFunction(FatalEndFunction _pFunction)
    {
        FatalEnd() = _pFunction;
    }

    void EndProcess()
    {
        if (FatalEnd())
            FatalEnd()();
        // Every log line is on disk already; what standard output and error
        // still hold goes out. A fatal check is not a crash: the process
        // ends with status 1, without a signal, a core file or any handler,
        // destructor or shut-down step of its own.
        std::fflush(nullptr);
        _exit(1);
    }

    void ShowErrorBox(const CString& _strText)
    {
        std::fprintf(stderr, "Error: %s\n", _strText.c_str());
        ErrorBox()(_strText);
    }

    void SetErrorBoxFunction(ErrorBoxFunction _pFunction)
    {
        ErrorBox() = _pFunction ? _pFunction : &DefaultErrorBox;
    }

    namespace Detail
    {
        void ReportBadCast(const char* _szFile, std::uint32_t _uLine)
        {
            VerifyFatal(false, "!_bAssertIfNULL || (_bAssertIfNULL && p)", "Bad cast, object type is not this one",
                        _szFile, _uLine);
            EndProcess();
        }
    }
}
