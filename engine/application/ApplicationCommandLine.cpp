#include "engine/application/Application.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "base/File.h"
#include "base/FileName.h"
#include "base/FileSystem.h"
#include "base/Logger.h"
#include "base/StreamReader.h"
#include "engine/application/ToolsReport.h"
#include "engine/resources/ResourceManager.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    namespace
    {
        void LogLine(const Base::CString& _strText)
        {
            Base::CLogger::GetInstance().Log(_strText, 0, 0);
        }

        // The text of the "arguments" file of the working directory, its line
        // ends turned into blanks and, when the command line is not empty,
        // one blank in front. Empty when the file is missing or unreadable.
        Base::CString ReadArgumentsFile(bool _bCommandLineEmpty)
        {
            const Base::CFileName fileName("arguments");
            if (!Base::CFileSystem::GetInstance().DoesFileExist(fileName))
                return Base::CString();

            Base::CFile file;
            if (!file.OpenForRead(fileName))
                return Base::CString();
            Base::CString strText = _bCommandLineEmpty ? Base::CString() : Base::CString(" ");
            {
                Base::CStreamReader reader(&file);
                strText += reader.ReadToEnd();
            }
            strText.ReplaceAll("\r\n", " ");
            strText.ReplaceAll("\n", " ");
            file.Close();
            return strText;
        }

        // A window size given on the command line: only a positive decimal
        // number is one. Anything else is reported, naming the option and the
        // value (a long one by its start), while _warnings tells it, and
        // gives the default; a device of 0, a negative or a wrapped size
        // cannot be created.
        std::int32_t ReadWindowSize(const Base::CString& _strOption, const Base::CString& _strValue,
                                    std::int32_t _iDefault, Base::CBoundedReport& _warnings)
        {
            std::uint64_t uValue = 0;
            bool bValid = !_strValue.empty() && _strValue.size() <= 10;
            for (char c : _strValue)
            {
                if (c < '0' || c > '9')
                {
                    bValid = false;
                    break;
                }
                uValue = uValue * 10 + static_cast<std::uint64_t>(c - '0');
            }
            if (bValid && uValue > 0 && uValue <= static_cast<std::uint64_t>(INT32_MAX))
                return static_cast<std::int32_t>(uValue);

            if (_warnings.Count())
                Base::ReportWarning(_strOption + ": " + Base::ReportedName(_strValue, Base::ReportedNameStart, "\"") +
                                    " is not a positive number; the size " + Base::ConvertToString(_iDefault) +
                                    " is used");
            return _iDefault;
        }

        // The warnings of one option that every word may repeat, those past
        // the first ten told in one more warning.
        void WarnUntold(const Base::CBoundedReport& _warnings, const Base::CString& _strWhat,
                        const Base::CString& _strAfter = Base::CString())
        {
            if (_warnings.GetUntold() > 0)
                Base::ReportWarning(_warnings.MorePlaces(_strWhat, _strAfter));
        }
    }

    void CApplication::ParseCommandLine(Base::CBuffer& _commandLine)
    {
        const Base::CString strFileText = ReadArgumentsFile(_commandLine.IsEmpty());
        _commandLine.Append(strFileText.data(), strFileText.GetLength());

        LogLine(_commandLine.IsEmpty() ? "Launched without arguments" : "Launched with Arguments:");

        Base::CStreamReader reader(&_commandLine);
        if (reader.IsEndOfStream())
        {
            SetResourceCheckLevel(ResourceCheck::UseMasterFile);
            return;
        }

        // A value at the end of the buffer is the empty word.
        auto readValue = [&reader]() { return reader.IsEndOfStream() ? Base::CString() : reader.ReadWord(); };

        // A long command line or "arguments" file may repeat an option's
        // fault in every word: each kind is told ten times, then how many
        // more.
        Base::CBoundedReport widthWarnings;
        Base::CBoundedReport heightWarnings;
        Base::CBoundedReport noFolders;
        Base::CBoundedReport invalidFolders;
        Base::CBoundedReport unknownLanguages;
        bool bUnsafe = false;
        while (!reader.IsEndOfStream())
        {
            const Base::CString strWord = reader.ReadWord();
            LogLine(strWord);

            if (strWord == "-unsafe")
            {
                bUnsafe = true;
            }
            else if (strWord == "-width")
            {
                const Base::CString strValue = readValue();
                LogLine(strValue);
                m_iBackBufferWidth = ReadWindowSize(strWord, strValue, m_iWidth, widthWarnings);
            }
            else if (strWord == "-height")
            {
                const Base::CString strValue = readValue();
                LogLine(strValue);
                m_iBackBufferHeight = ReadWindowSize(strWord, strValue, m_iHeight, heightWarnings);
            }
            else if (strWord == "-renderer")
            {
                m_strRendererName = readValue();
                LogLine(m_strRendererName);
            }
            else if (strWord == "-windowed")
            {
                m_bFullScreen = false;
            }
            else if (strWord == "-vsync")
            {
                m_bVSync = true;
            }
            else if (strWord == "-novsync")
            {
                m_bVSync = false;
            }
            else if (strWord == "-datadir")
            {
                // Outside input must not end the program: a folder that is
                // not valid is logged and left out.
                const Base::CString strValue = readValue();
                if (strValue.empty())
                {
                    // An option at the end of the line (the last line of the
                    // "arguments" file) names no folder: the data stays where
                    // it was, not in the working folder's "Data".
                    if (noFolders.Count())
                        Base::ReportWarning("-datadir: no folder given; the data folder is not changed");
                    continue;
                }
                Base::CDirName dirName;
                dirName.assign(strValue);
                dirName.ReplaceAll("/", "\\");
                if (!dirName.IsEmpty() && dirName.back() != '\\')
                    dirName.push_back('\\');
                if (!dirName.IsValid())
                {
                    if (invalidFolders.Count())
                        LogLine(Base::ReportedPath(strValue, "\"") + " is an invalid dir name");
                }
                else if (m_pResourceManager)
                    m_pResourceManager->SetDataDirectory(Base::CDirName(strValue));
            }
            else if (strWord == "-tool")
            {
                // The record (the name and the words up to "-endtool") goes
                // to the tools report, then the layers are asked to start it.
                const Base::CString strName = readValue();
                LogLine(strName);
                std::vector<Base::CString> vecArguments;
                bool bHasWord = !reader.IsEndOfStream();
                Base::CString strArgument = readValue();
                LogLine(strArgument);
                while (bHasWord && strArgument != "-endtool")
                {
                    vecArguments.push_back(strArgument);
                    bHasWord = !reader.IsEndOfStream();
                    if (bHasWord)
                        strArgument = reader.ReadWord();
                }
                if (!strName.empty())
                {
                    if (!m_pToolsReport)
                        m_pToolsReport = new CToolsReport();
                    m_pToolsReport->AddTool(strName, vecArguments);
                    StartTool(strName);
                }
            }
            else if (strWord == "-forcelanguage")
            {
                m_eForcedLanguage = LanguageFromString(readValue(), &unknownLanguages);
            }
        }
        const Base::CString strSizeUsed = "; the size ";
        WarnUntold(widthWarnings, "-width: values that are not a positive number",
                   strSizeUsed + Base::ConvertToString(m_iWidth) + " is used");
        WarnUntold(heightWarnings, "-height: values that are not a positive number",
                   strSizeUsed + Base::ConvertToString(m_iHeight) + " is used");
        WarnUntold(noFolders, "-datadir: no folder given", "; the data folder is not changed");
        if (invalidFolders.GetUntold() > 0)
            LogLine(invalidFolders.MorePlaces("Invalid dir names"));
        unknownLanguages.ReportUntold("0", "Languages unknown");

        if (bUnsafe)
            LogLine("Unsafe launch");
        else
            SetResourceCheckLevel(ResourceCheck::UseMasterFile);
    }
}
