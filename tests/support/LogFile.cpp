/*
 * Points the logger at a file for one test and reads that file back. The constructor picks the
 * folder, which reaches a death test's re-run child through an environment variable, and the
 * destructor detaches the logger. Contains and Count split the file again through ReadLines on
 * each call, so they see everything logged so far.
 */
#include "support/LogFile.h"

#include "base/FileName.h"
#include "base/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

namespace Test
{
    namespace
    {
        constexpr const char* s_szFolderVariable = "HOLLOWMERE_TEST_LOG_DIR";

        // The flag is set only in the process gtest starts again to run a death test's statement.
        bool IsDeathTestChild()
        {
            return !GTEST_FLAG_GET(internal_run_death_test).empty();
        }
    }

    CLogFile::CLogFile()
    {
        std::string strFolder;
        const char* szParentFolder = std::getenv(s_szFolderVariable);
        if (IsDeathTestChild() && szParentFolder)
        {
            strFolder = szParentFolder;
        }
        else
        {
            m_pTempDir = std::make_unique<CTempDir>();
            strFolder = m_pTempDir->GetPath();
            ::setenv(s_szFolderVariable, strFolder.c_str(), 1);
        }
        // The name is appended with no separator, so the folder string must end in one.
        m_strPath = strFolder + "event.log";
        Base::CLogger::GetInstance().ClearEntries();
        Base::CLogger::GetLogFileName() = Base::CFileName(m_strPath.c_str());
    }

    CLogFile::~CLogFile()
    {
        Base::CLogger::GetLogFileName() = Base::CFileName();
        Base::CLogger::GetInstance().ClearEntries();
        if (m_pTempDir)
            ::unsetenv(s_szFolderVariable);
    }

    std::vector<std::string> CLogFile::ReadLines() const
    {
        const std::string strContent = ReadWholeFile(m_strPath);
        std::vector<std::string> vecLines;
        std::size_t start = 0;
        // Each CR LF ends one entry: "a\r\n\r\nb" gives "a", "" and "b", and an empty file gives
        // no lines.
        for (std::size_t end = strContent.find("\r\n"); end != std::string::npos;
             end = strContent.find("\r\n", start))
        {
            vecLines.push_back(strContent.substr(start, end - start));
            start = end + 2;
        }
        // A last entry without CR LF is kept, and a file ending in CR LF adds no empty line.
        if (start < strContent.size())
            vecLines.push_back(strContent.substr(start));
        return vecLines;
    }

    bool CLogFile::Contains(const std::string& _strText) const
    {
        for (const std::string& strLine : ReadLines())
        {
            if (strLine.find(_strText) != std::string::npos)
                return true;
        }
        return false;
    }

    std::size_t CLogFile::Count(const std::string& _strText) const
    {
        const std::vector<std::string> vecLines = ReadLines();
        // Counts lines that hold the text, not occurrences: a line holding it twice counts once.
        return static_cast<std::size_t>(std::count_if(vecLines.begin(), vecLines.end(), [&](const std::string& _strLine) {
            return _strLine.find(_strText) != std::string::npos;
        }));
    }

    std::string ReportLine(const std::string& _strExpression, const std::string& _strMessage)
    {
        // The empty file name leaves two spaces after "in", which the pattern in
        // WithoutLineNumbers does not match, so this line compares unchanged.
        return "[][Error] " + _strExpression + " failed\n " + _strMessage + " \nin  at line 0";
    }

    std::string FatalReportLine(const std::string& _strExpression, const std::string& _strMessage,
                                const std::string& _strSourceFile)
    {
        return "[][Error] " + _strExpression + " failed\n " + _strMessage + " \nin " + _strSourceFile + " at line #";
    }

    std::vector<std::string> WithoutLineNumbers(const std::vector<std::string>& _lines)
    {
        static const std::regex s_Place("\nin (\\S[^\n]*) at line [0-9]+$");
        std::vector<std::string> result;
        for (const std::string& strLine : _lines)
        {
            if (strLine.compare(0, 23, "[][Error] Fatal error: ") != 0)
                result.push_back(std::regex_replace(strLine, s_Place, "\nin $1 at line #"));
        }
        return result;
    }
}
