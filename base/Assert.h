#pragma once

#include "base/String.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Base
{
    // Logs a failed check at level Error, system mask 1, formatted as
    // "<expression> failed\n <message> \nin <file> at line <line>", followed
    // by a line "while <what>" for each CFatalContext alive (innermost
    // first, every "\" of it a "/"), so that a report made while a data file
    // is read or applied names the file as it lies on disk. The message
    // stays as it was given. Does nothing when _bPassed is true.
    void ReportAssert(bool _bPassed, const CString& _strExpression, const CString& _strMessage,
                      const CString& _strFile, std::uint32_t _uLine);

    // ReportAssert of a failed check without a place, for Verify: its texts
    // become strings only here, so a check that passes builds none.
    [[gnu::cold]] void ReportFailedCheck(const char* _szExpression, const char* _szMessage);

    // How many characters of a long name a report gives.
    constexpr std::size_t ReportedNameStart = 200;
    // The longest file name a report gives whole: longer than any path the
    // system can open (PATH_MAX).
    constexpr std::size_t LongestPath = 4096;

    // A name as reports give it: whole up to _uLongestWhole characters,
    // between the quotes _szQuote where a report quotes its names; a longer
    // one by its first ReportedNameStart characters in double quotes and its
    // length ("LLLL...LLL" (480000 characters)), so that what a report costs
    // does not grow with the names it gives.
    CString ReportedName(const CString& _strName, std::size_t _uLongestWhole = ReportedNameStart,
                         const char* _szQuote = "");
    // A file, folder or extension name as reports give it: whole when no
    // longer than LongestPath, as ReportedName gives a longer one otherwise.
    inline CString ReportedPath(const CString& _strName, const char* _szQuote = "")
    {
        return ReportedName(_strName, LongestPath, _szQuote);
    }

    // One kind of report that a file may make once for each of its
    // entries, told for the first MaxTold only: a file whose every entry is
    // at fault then costs the log in proportion to the kinds of its faults,
    // not to its length. The rest are counted and told after, in one line,
    // by how many more places they stood in.
    class CBoundedReport
    {
    public:
        static constexpr std::size_t MaxTold = 10;

        // Counts one report; true while it is among the first MaxTold, which
        // are told.
        bool Count() { return ++m_uCount <= MaxTold; }
        // Whether the next report counted will not be told.
        bool IsSpent() const { return m_uCount >= MaxTold; }
        // How many were counted past the first MaxTold.
        std::size_t GetUntold() const { return m_uCount > MaxTold ? m_uCount - MaxTold : 0; }
        // "<_strWhat> in <n> more places<_strWhere>", n being GetUntold().
        CString MorePlaces(const CString& _strWhat, const CString& _strWhere = CString()) const;
        // Reports the check once more (as Verify does) with the message
        // MorePlaces(_strWhat, _strWhere), when some were left untold.
        void ReportUntold(const char* _szExpression, const CString& _strWhat,
                          const CString& _strWhere = CString()) const;

    private:
        std::size_t m_uCount = 0;
    };

    // Several kinds of bounded reports, each told apart by an address of its
    // own (a literal, a static object: asking costs no string), in the order
    // of their first report: a few.
    class CBoundedReports
    {
    public:
        using CKind = std::pair<const void*, CBoundedReport>;

        // Counts one report of the kind; true while it is among the first
        // MaxTold of that kind, which are told.
        bool Count(const void* _pKind);
        void Clear() { m_vecKinds.clear(); }
        const std::vector<CKind>& GetKinds() const { return m_vecKinds; }

    private:
        std::vector<CKind> m_vecKinds;
    };

    // A check that every entry of a file may fail, and a file then once for
    // each of them: its expression, and what its failures are called in the
    // one report of those left untold ("Unknown Orientation" gives
    // "Unknown Orientation in 49990 more places"). Checks are told apart by
    // the object's address, so each is a static of its own.
    struct CEntryCheck
    {
        const char* m_szExpression;
        const char* m_szUntold;
    };

    // While one lives, the entry checks that fail (VerifyEntry) are told for
    // the first MaxTold failures of each check only; the rest are counted
    // and told when it goes, each check in one report (as Verify reports it,
    // with the message "<untold> in <n> more places"), so that a file whose
    // every entry is at fault costs the log in proportion to the kinds of
    // its faults, not to its length. The innermost one alive counts: every
    // load of a resource's data is made inside one (see
    // Engine::CDataErrorBound), and so is a file read on its own.
    class CEntryCheckBound
    {
    public:
        // _strWhere follows the count in the reports of the untold failures
        // (" of <file>", for a file that no context names).
        explicit CEntryCheckBound(const CString& _strWhere = CString());
        ~CEntryCheckBound();
        CEntryCheckBound(const CEntryCheckBound&) = delete;
        CEntryCheckBound& operator=(const CEntryCheckBound&) = delete;

        // The innermost one alive, null when none is.
        static CEntryCheckBound* GetInnermost();
        // Counts one failure of the check; true while it is told.
        bool Count(const CEntryCheck& _check) { return m_Checks.Count(&_check); }

    private:
        CBoundedReports m_Checks;
        CString m_strWhere;
        CEntryCheckBound* m_pOuter;
    };

    // Verify for a check that every entry of a file may fail: a failure is
    // reported as Verify reports it, with the check's expression, unless an
    // entry check bound (CEntryCheckBound) alive has told that check for ten
    // failures already. Returns the condition.
    bool VerifyEntry(bool _bCondition, const CEntryCheck& _check, const CString& _strMessage);

    // Non-fatal check: reports a failed condition and returns it, so callers
    // can leave the operation: if (!Verify(p != nullptr, "p", "msg")) return false;
    inline bool Verify(bool _bCondition, const char* _szExpression, const CString& _strMessage)
    {
        if (!_bCondition)
            ReportAssert(false, _szExpression, _strMessage, CString::Empty(), 0);
        return _bCondition;
    }
    // The same for a literal message, which is made a string only when the
    // check fails: checks on hot paths (every link of a tree) cost a test.
    inline bool Verify(bool _bCondition, const char* _szExpression, const char* _szMessage)
    {
        if (__builtin_expect(!_bCondition, 0))
            ReportFailedCheck(_szExpression, _szMessage);
        return _bCondition;
    }

    // Ends the process at once with status 1: no destructor, shut-down step
    // or handler of the system runs, and no signal or core file is made.
    // The report logged before is already on disk; standard output and
    // error are flushed.
    [[noreturn]] void EndProcess();

    // Runs first when EndProcess is called; if it returns, the process ends
    // as usual. A harness that feeds outside data to the readers installs
    // one that throws, so that an ending the data is allowed to cause
    // unwinds to the harness instead of stopping it. Null restores the
    // plain ending.
    using FatalEndFunction = void (*)();
    void SetFatalEndFunction(FatalEndFunction _pFunction);

    // The report of a fatal check, before the process ends: logged as
    // ReportAssert logs it (without the "while" lines, which the block
    // carries) and then the block (ReportErrorEnd), which the error box
    // shows whole. The block gives the message (after the file being read
    // when the message does not name it, see CFatalContext), then what the
    // program was doing (CFatalContext), file names with the operating system's
    // separators, then on a line of its own the check and where it stands in
    // the source ("Developer details: ..."), the place left out when unknown.
    void ReportFatal(const CString& _strExpression, const CString& _strMessage, const CString& _strFile,
                     std::uint32_t _uLine);

    // The block a person reads when the program ends on an error, whatever
    // the route (a fatal check, an exception that reaches the entry point):
    // "Fatal error: " and the message, each detail line indented, a line
    // "  while <what>" for each context (innermost first), the kept earlier
    // reports (SetEarlierReportsKept), then the line
    // "Developer details: <developer text>". Every "\" of the message, the
    // details and the contexts becomes "/", so file names read as they lie
    // on disk.
    CString FormatErrorBlock(const CString& _strMessage, const std::vector<CString>& _vecDetails,
                             const std::vector<CString>& _vecContexts, const CString& _strDeveloper);

    // The report of an error that ends the program without a fatal check
    // (an exception caught by the entry point): the block is written to
    // standard error in one piece and logged (level 2, mask 1) after the
    // error's own report line; with _bBox the installed error box shows it
    // too, with the operating system's separators. Nothing is shown twice.
    void ReportErrorEnd(const CString& _strBlock, bool _bBox = true);

    // What ReportFatal writes for a failed check, made before the check
    // can fail, for a signal handler that ends the program and may neither
    // allocate nor log: the block (FormatErrorBlock, with the details and
    // the contexts given) for standard error, and the log's two entries,
    // the check's report line and the block, as the log file takes them;
    // the block's "while" lines apart too, for another end of the same
    // step (a crash) to name what the step was doing.
    struct CPreparedFatalEnd
    {
        CString m_strBlock;
        CString m_strLogEntries;
        CString m_strContextLines;
        // The log file as it lies on disk; empty when there is none.
        CString m_strLogFile;
    };
    CPreparedFatalEnd PrepareFatalEnd(const CString& _strExpression, const CString& _strMessage,
                                      const std::vector<CString>& _vecDetails,
                                      const std::vector<CString>& _vecContexts,
                                      const char* _szFile = __builtin_FILE(), std::uint32_t _uLine = __builtin_LINE());

    // A problem the program goes on after, which a person should see even
    // without opening the log: logged as a warning (level 1, mask 0) and
    // written to standard error as "Warning: <text>".
    void ReportWarning(const CString& _strText);

    // A source file as reports name it: relative to the repository root.
    CString ToSourceFileName(const CString& _strFile);

    // The texts of the CFatalContext objects alive, innermost first.
    std::vector<CString> GetFatalContexts();

    // While kept (off at the start), every report that ReportAssert logs
    // inside a CFatalContext is remembered by the innermost context it
    // names (and every report given to KeepReport by its context), in the
    // order of each context's first report, and each error block made
    // meanwhile lists them after its "while" lines, one line for each
    // context: "  after an error while <what>: <the report's first line>"
    // (or "after <n> errors while <what>, the first: ..."), at most ten, so
    // that an end that follows damaged data which was only reported still
    // names that data. A report with the block's own message is its own
    // announcement and is not listed, nor a context the block names in its
    // "while" lines. Turning it off forgets them.
    void SetEarlierReportsKept(bool _bKept);

    // Keeps, while reports are kept, a report that its maker logs in a form
    // of its own (a data loader's "<file>: <text>" line) as ReportAssert
    // keeps its reports: under _strContext, the text of the context in
    // which the damaged file is read ("loading <file>"), whatever the
    // program is doing when the report is made, so that the block names
    // that file and not the script or the file that asked for it; under the
    // innermost context alive when _strContext is empty, and not at all
    // without one. The message is the report's text without the file.
    void KeepReport(const CString& _strContext, const CString& _strMessage);

    // Names what the program is doing while the object lives ("loading
    // Data\Sounds\Rain.wav"), so that a report made meanwhile says it too:
    // a fatal one on standard error and in the error box, a non-fatal one in
    // its log line. Contexts nest.
    class CFatalContext
    {
    public:
        explicit CFatalContext(const CString& _strWhat);
        // The same while the file _strFileRead is read ("loading " and its
        // name): a fatal check made meanwhile, in no context nested deeper,
        // whose message names no file (neither a path nor this file's name)
        // puts it in front of its message on the block's first line
        // ("<file> : <message>").
        CFatalContext(const CString& _strWhat, const CString& _strFileRead);
        // A context whose texts are made when a report asks for them, for
        // what changes while it lives (the line a running script has
        // reached): the function appends its lines, innermost first.
        using LinesFunction = void (*)(const void* _pData, std::vector<CString>& _vecLines);
        CFatalContext(LinesFunction _pLines, const void* _pData);
        ~CFatalContext();
        CFatalContext(const CFatalContext&) = delete;
        CFatalContext& operator=(const CFatalContext&) = delete;
    };

    // Fatal check: reports a failed condition, then ends the process. The
    // file and line default to the caller's, so every check names the place
    // where it stands.
    inline void VerifyFatal(bool _bCondition, const char* _szExpression, const CString& _strMessage,
                            const char* _szFile = __builtin_FILE(), std::uint32_t _uLine = __builtin_LINE())
    {
        if (!_bCondition)
        {
            ReportFatal(_szExpression, _strMessage, _szFile, _uLine);
            EndProcess();
        }
    }
    // The same for a literal message, made a string only when the check fails.
    [[noreturn, gnu::cold]] void FailFatal(const char* _szExpression, const char* _szMessage, const char* _szFile,
                                           std::uint32_t _uLine);
    inline void VerifyFatal(bool _bCondition, const char* _szExpression, const char* _szMessage,
                            const char* _szFile = __builtin_FILE(), std::uint32_t _uLine = __builtin_LINE())
    {
        if (__builtin_expect(!_bCondition, 0))
            FailFatal(_szExpression, _szMessage, _szFile, _uLine);
    }

    // Shows a modal error box with the caption "Error". The platform layer
    // installs the real box; until then, and always, the text goes to
    // standard error as well.
    void ShowErrorBox(const CString& _strText);
    using ErrorBoxFunction = void (*)(const CString& _strText);
    void SetErrorBoxFunction(ErrorBoxFunction _pFunction);

    // The same report shown in the error box instead of the log, and a text
    // sent to the debugger (standard error here). No check uses them.
    void ReportAssertBox(bool _bPassed, const CString& _strExpression, const CString& _strMessage,
                         const CString& _strFile, std::uint32_t _uLine);
    void OutputDebugText(const CString& _strText);
}
