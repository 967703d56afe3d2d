#pragma once

#include "support/TempDir.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Test
{
    // Points the logger at "event.log" in a temporary folder for the life of
    // the object, after discarding the entries still pending from earlier
    // tests; afterwards the logger has no file again.
    //
    // A death test's child runs the test from its start again: there the
    // object takes the parent's folder, so that the parent reads what the
    // child logged before it died.
    class CLogFile
    {
    public:
        CLogFile();
        ~CLogFile();
        CLogFile(const CLogFile&) = delete;
        CLogFile& operator=(const CLogFile&) = delete;

        // The log file, in the operating system's form.
        const std::string& GetPath() const { return m_strPath; }
        // The entries in the file, split at CR LF; a report's text keeps its
        // own line feeds.
        std::vector<std::string> ReadLines() const;
        // Whether some entry holds the text.
        bool Contains(const std::string& _strText) const;
        // How many entries hold the text.
        std::size_t Count(const std::string& _strText) const;

    private:
        std::unique_ptr<CTempDir> m_pTempDir;
        std::string m_strPath;
    };

    // The log line of a failed non-fatal check: no source place.
    std::string ReportLine(const std::string& _strExpression, const std::string& _strMessage);
    // The log line of a failed fatal check standing in the source file,
    // with "#" for its line number (see WithoutLineNumbers).
    std::string FatalReportLine(const std::string& _strExpression, const std::string& _strMessage,
                                const std::string& _strSourceFile);
    // The lines with the line number of each report that names its source
    // file replaced by "#", so that a test does not depend on where in its
    // file a check stands; without the person's block that follows a fatal
    // report (its own tests check it).
    std::vector<std::string> WithoutLineNumbers(const std::vector<std::string>& _lines);
}
