#pragma once

#include "base/String.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace Engine
{
    class CSysConsole;

    // The queue of developer tools to run instead of the game, with their
    // arguments and error counts. The progress of each tool goes to the
    // developer console (the platform layer's, opened on first use) and to
    // the log: a heading per tool, its errors in red and a final verdict.
    // The application deletes the report when it stops.
    class CToolsReport
    {
    public:
        // One queued tool.
        struct CTool
        {
            Base::CString m_strName;
            std::vector<Base::CString> m_vecArguments;
            // Errors reported while this tool was the current one.
            std::int32_t m_iErrorCount = 0;
        };

        CToolsReport() = default;
        CToolsReport(const CToolsReport&) = delete;
        CToolsReport& operator=(const CToolsReport&) = delete;

        // Queues the tool at the back with an error count of 0.
        void AddTool(const Base::CString& _strName, const std::vector<Base::CString>& _vecArguments);
        void AddTool(const CTool& _tool);

        // The front tool, the one that runs now. With an empty queue, an
        // empty record (no name, no arguments) that belongs to no tool.
        CTool& GetCurrentTool() { return GetTool(0); }
        // The tool at that position from the front; past the end, an empty
        // record that belongs to no tool.
        CTool& GetTool(std::uint32_t _uIndex);
        std::uint32_t GetToolCount() const { return static_cast<std::uint32_t>(m_Tools.size()); }

        std::uint32_t GetTotalErrorCount() const { return m_uTotalErrorCount; }
        void ResetTotalErrorCount() { m_uTotalErrorCount = 0; }

        // Prints the current tool's heading on the console: its name and
        // version, then its arguments. Nothing when no tool is queued.
        void StartTool(const Base::CString& _strVersion);
        // Logged (Information) and printed.
        void ReportInformation(const Base::CString& _strText);
        // Logged (Information) and printed in green.
        void ReportSuccess(const Base::CString& _strText);
        // Logged (Error) and printed in red; counts toward the total and the
        // current tool's errors.
        void ReportError(const Base::CString& _strText);
        // Drops the current tool. Once the queue is empty, prints the verdict
        // ("All tools succeeded", or the error total, which is then cleared).
        void EndTool();

    private:
        // The platform layer's console, or null when there is no platform
        // layer (the report then only logs).
        static CSysConsole* GetConsole();

        std::deque<CTool> m_Tools;
        std::uint32_t m_uTotalErrorCount = 0;
        // Handed out for a tool that is not there; emptied on every use.
        CTool m_NoTool;
    };
}
