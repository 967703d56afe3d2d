/*
 * Keeps a deque of tools to run, front first, and reports on the one at the front. Each tool is
 * expected to go through StartTool, any Report calls, then EndTool, which pops it; when the last
 * one is popped, the verdict is printed. Every message is logged, and it is printed only when
 * GetConsole finds a console.
 */
#include "engine/application/ToolsReport.h"

#include "base/Convert.h"
#include "base/Logger.h"
#include "engine/application/Application.h"
#include "engine/platform/SysConsole.h"
#include "engine/platform/System.h"

namespace Engine
{
    namespace
    {
        // Console colour codes passed to SetTextColor; grey is set back after each coloured line.
        constexpr std::int32_t kGrey = 7;
        constexpr std::int32_t kBrightGreen = 10;
        constexpr std::int32_t kBrightRed = 12;
    }

    void CToolsReport::AddTool(const Base::CString& _strName, const std::vector<Base::CString>& _vecArguments)
    {
        CTool tool;
        tool.m_strName = _strName;
        tool.m_vecArguments = _vecArguments;
        m_Tools.push_back(tool);
    }

    void CToolsReport::AddTool(const CTool& _tool)
    {
        m_Tools.push_back(_tool);
        // A record copied in starts with no errors, whatever it counted before.
        m_Tools.back().m_iErrorCount = 0;
    }

    // Returns an empty record, not one of the queue, when the index is past
    // the end.
    CToolsReport::CTool& CToolsReport::GetTool(std::uint32_t _uIndex)
    {
        if (_uIndex < m_Tools.size())
            return m_Tools[_uIndex];
        // Reset on each call, so changes a caller made to the previous empty record do not show.
        m_NoTool = CTool();
        return m_NoTool;
    }

    // Returns null when there is no application or platform layer yet.
    CSysConsole* CToolsReport::GetConsole()
    {
        CApplication* pApplication = CApplication::GetInstance();
        CSystem* pSystem = pApplication ? pApplication->GetSystem() : nullptr;
        return pSystem ? pSystem->GetConsole() : nullptr;
    }

    void CToolsReport::StartTool(const Base::CString& _strVersion)
    {
        CSysConsole* pConsole = GetConsole();
        if (m_Tools.empty() || !pConsole)
            return;
        const CTool& tool = m_Tools.front();
        pConsole->WriteLine(tool.m_strName + " v" + _strVersion);
        pConsole->WriteLine("");
        pConsole->WriteLine("Arguments: ");
        for (const Base::CString& strArgument : tool.m_vecArguments)
            pConsole->Write(strArgument + " ");
        pConsole->WriteLine("");
        pConsole->WriteLine("");
    }

    void CToolsReport::ReportInformation(const Base::CString& _strText)
    {
        Base::CLogger::GetInstance().Log(_strText, 0, 0);
        if (CSysConsole* pConsole = GetConsole())
            pConsole->WriteLine(_strText);
    }

    void CToolsReport::ReportSuccess(const Base::CString& _strText)
    {
        Base::CLogger::GetInstance().Log(_strText, 0, 0);
        if (CSysConsole* pConsole = GetConsole())
        {
            pConsole->SetTextColor(kBrightGreen);
            pConsole->WriteLine(_strText);
            pConsole->SetTextColor(kGrey);
        }
    }

    void CToolsReport::ReportError(const Base::CString& _strText)
    {
        Base::CLogger::GetInstance().Log(_strText, 2, 0);
        if (CSysConsole* pConsole = GetConsole())
        {
            pConsole->SetTextColor(kBrightRed);
            pConsole->WriteLine(_strText);
            pConsole->SetTextColor(kGrey);
        }
        // The total counts even with no tool queued; only the front tool's own count needs a
        // queued tool.
        ++m_uTotalErrorCount;
        if (!m_Tools.empty())
            ++m_Tools.front().m_iErrorCount;
    }

    void CToolsReport::EndTool()
    {
        // Called with an empty queue, this goes straight to the verdict.
        if (!m_Tools.empty())
        {
            m_Tools.pop_front();
            if (!m_Tools.empty())
                return;
        }
        if (m_uTotalErrorCount == 0)
        {
            ReportSuccess("All tools succeeded");
            return;
        }
        // Example: with 2 errors this prints "2 error(s)", and ReportError raises the total to 3,
        // so the reset after it is what leaves 0.
        ReportError("Tools generated a total of " + Base::ConvertToString(m_uTotalErrorCount) + " error(s)");
        m_uTotalErrorCount = 0;
    }
}
