/*
 * Writes an HTML manual of the script interface by walking the enums, global functions and object
 * types that the script engine holds. RunScriptDoc looks for an AngelScript compiler on the
 * running game and hands its engine to CScriptDoc. Run reads the tool arguments to pick the output
 * folder, then WriteIndex opens index.html and calls the enum, function and class writers in that
 * order. Each writer adds a heading and its sorted links to the index. Every page lives in a
 * CDocPage, whose destructor flushes and closes the file, so pages left open by an early return
 * are still closed.
 */
#include "scriptapi/ScriptDoc.h"

#include "base/Assert.h"
#include "base/File.h"
#include "base/FileName.h"
#include "base/FileSystem.h"
#include "base/Logger.h"
#include "base/StreamWriter.h"
#include "engine/application/ToolsReport.h"
#include "game/Game.h"
#include "scripting/AngelScriptCompiler.h"

#include <algorithm>
#include <cstdio>

namespace Scripting
{
    namespace
    {
        // "Retour à l'index", à as the one byte of Windows-1252.
        const char* const s_szBackText = "Retour \xE0 l'index";

        // Builds an anchor from both texts as given. The hrefs the writers pass are relative to
        // the page that holds the link.
        Base::CString Link(const Base::CString& _strHref, const Base::CString& _strText)
        {
            return "<a href=\"" + _strHref + "\">" + _strText + "</a>";
        }

        // Opens html, head and body in one string. Each page writes the closing body and html tags
        // itself as its last text.
        Base::CString PageHead(const Base::CString& _strTitle)
        {
            return "<html><head><title>" + _strTitle + "</title></head><body>";
        }

        // The start of the first line of an enum's, a function's or a
        // type's page: its title, the way back to the index and its heading.
        Base::CString ListedPageStart(const Base::CString& _strName)
        {
            // The back link climbs one folder because enum, function and class pages sit one level
            // below index.html. For "GameState" this gives the title GameState, then the back
            // link, then "<H1>GameState</H1>".
            return PageHead(_strName) + Link("../index.html", s_szBackText) + "<H1>" + _strName + "</H1>";
        }
    }

    // One page being written: the file and its writer.
    class CDocPage
    {
    public:
        // m_File is declared before m_Writer, so the file exists when its address is given to the
        // writer, and it is destroyed after the writer.
        CDocPage() : m_Writer(&m_File) {}
        // Closing here flushes the writer's pending text when a page goes out of scope, including
        // after an early return.
        ~CDocPage() { Close(); }

        bool Open(const Base::CFileName& _fileName) { return m_File.TryOpenForCreation(_fileName); }
        void WriteLine(const Base::CString& _strLine) { m_Writer.WriteLine(_strLine); }
        void Close()
        {
            // A page whose Open failed is never flushed or closed.
            if (!m_File.IsOpen())
                return;
            m_Writer.Flush();
            m_File.Close();
        }

    private:
        Base::CFile m_File;
        Base::CStreamWriter m_Writer;
    };

    void RunScriptDoc()
    {
        Game::CGame* pGame = Game::CGame::GetInstance();
        if (!pGame)
            return;
        // A compiler of another kind, or no compiler, gives a null engine. Run then starts and
        // ends the tool but writes no page.
        auto* pCompiler = Base::DynamicCast<CAngelScriptCompiler>(pGame->GetScriptCompiler(), true);
        CScriptDoc(pGame->GetToolsReport(), pCompiler ? pCompiler->GetEngine() : nullptr).Run();
    }

    CScriptDoc::CScriptDoc(Engine::CToolsReport* _pReport, asIScriptEngine* _pEngine)
        : m_pReport(_pReport), m_pEngine(_pEngine)
    {
    }

    bool CScriptDoc::Run()
    {
        // Without a report no arguments are read, and the output folder keeps its default value.
        if (m_pReport)
            m_pReport->StartTool("1.2.0");
        ReadArguments();
        // Only a folder named by -out is tested. The fallback folder is not tested, because
        // OpenPage creates folders as needed.
        if (m_bOutGiven && !Base::CFileSystem::GetInstance().IsDirectory(m_OutputFolder))
            m_OutputFolder = Base::CDirName("Manuals\\Scripts\\");
        // A null engine counts as success: the short-circuit skips WriteIndex, so not even
        // index.html is written.
        const bool bWritten = !m_pEngine || WriteIndex();
        if (m_pReport)
            m_pReport->EndTool();
        return bWritten;
    }

    // "-?" and "/?" print the usage; every other argument is an option
    // followed by its value. An option without its value is reported and
    // ends the reading.
    void CScriptDoc::ReadArguments()
    {
        if (!m_pReport)
            return;
        const std::vector<Base::CString> vecArguments = m_pReport->GetCurrentTool().m_vecArguments;
        const std::size_t argCount = vecArguments.size();
        // i moves inside the loop: by one for a usage flag, by two for an option and its value.
        // Example: {"-out", "Docs\\", "-?"} sets the folder at i = 0 and prints the usage at i =
        // 2.
        for (std::size_t i = 0; i < argCount;)
        {
            const Base::CString& strArgument = vecArguments[i];
            if (strArgument == "-?" || strArgument == "/?")
            {
                std::fputs("-out path: relative path from version to output doc\n", stdout);
                std::fflush(stdout);
                ++i;
                continue;
            }
            // When this fails, reading stops. Options read before this point keep their effect.
            if (!Base::Verify(i + 1 < argCount, "i + 1 < argCount", "Wrong nomber of arguments"))
                return;
            // Other options are skipped together with their value. A later -out overrides an
            // earlier one.
            if (strArgument == "-out")
            {
                m_OutputFolder = Base::CDirName(vecArguments[i + 1]);
                m_bOutGiven = true;
            }
            i += 2;
        }
    }

    bool CScriptDoc::OpenPage(CDocPage& _page, const Base::CDirName& _folder, const Base::CString& _strFileName)
    {
        Base::CFileSystem::GetInstance().CreateDirectory(_folder);
        const Base::CFileName fileName = Base::CFileName::Combine(_folder, Base::CFileName(_strFileName));
        if (_page.Open(fileName))
            return true;
        // Without a report, the same text goes to the logger.
        const Base::CString strError = "Cannot open file " + fileName.GetFullFileName() + " for creation.";
        if (m_pReport)
            m_pReport->ReportError(strError);
        else
            Base::CLogger::GetInstance().Log(strError, 2, 0);
        return false;
    }

    void CScriptDoc::WriteIndexLinks(CDocPage& _index, const char* _szFolder, std::vector<IndexEntry>& _entries)
    {
        // Pairs compare by file name first. Since every file name is the name plus ".html", the
        // index comes out ordered by name, whatever order the engine listed the items in. Example:
        // "enums/" + "GameState.html" gives the href "enums/GameState.html".
        std::sort(_entries.begin(), _entries.end());
        for (const IndexEntry& entry : _entries)
            _index.WriteLine(Link(_szFolder + entry.first, entry.second) + "<br />");
    }

    bool CScriptDoc::WriteIndex()
    {
        CDocPage index;
        if (!OpenPage(index, m_OutputFolder, "index.html"))
            return false;
        index.WriteLine("<html><head><title>Script Doc</title></head><body><center>");
        // The first writer that fails stops the rest, and the index never gets its closing line.
        // CDocPage still flushes what was written.
        if (!WriteEnums(index) || !WriteFunctions(index) || !WriteClasses(index))
            return false;
        index.WriteLine("</center></body></html>");
        return true;
    }

    bool CScriptDoc::WriteEnums(CDocPage& _index)
    {
        _index.WriteLine("<h1>Enums</h1>");
        // Folders are built with backslashes for the file system, while the index links use
        // forward slashes.
        const Base::CDirName folder = m_OutputFolder + "enums\\";
        std::vector<IndexEntry> entries;
        for (asUINT i = 0; i < m_pEngine->GetEnumCount(); ++i)
        {
            asITypeInfo* pEnum = m_pEngine->GetEnumByIndex(i);
            const Base::CString strName = pEnum->GetName();
            const Base::CString strFileName = strName + ".html";
            CDocPage page;
            // Returning here skips WriteIndexLinks, so the index keeps the "Enums" heading but
            // gets no enum links.
            if (!OpenPage(page, folder, strFileName))
                return false;
            page.WriteLine(ListedPageStart(strName));
            entries.emplace_back(strFileName, strName);
            for (asUINT j = 0; j < pEnum->GetEnumValueCount(); ++j)
            {
                int iValue = 0;
                page.WriteLine(Base::CString(pEnum->GetEnumValueByIndex(j, &iValue)) + "<br />");
            }
            page.WriteLine("</body></html>");
        }
        WriteIndexLinks(_index, "enums/", entries);
        return true;
    }

    bool CScriptDoc::WriteFunctions(CDocPage& _index)
    {
        _index.WriteLine("<h1>Functions</h1>");
        const Base::CDirName folder = m_OutputFolder + "functions\\";
        std::vector<IndexEntry> entries;
        for (asUINT i = 0; i < m_pEngine->GetGlobalFunctionCount(); ++i)
        {
            asIScriptFunction* pFunction = m_pEngine->GetGlobalFunctionByIndex(i);
            const Base::CString strName = pFunction->GetName();
            const Base::CString strFileName = strName + ".html";
            CDocPage page;
            if (!OpenPage(page, folder, strFileName))
                return false;
            // The whole page is a single line. Overloads share a name, so they get the same file
            // name, and each one reopens that file and adds an identical index entry.
            page.WriteLine(ListedPageStart(strName) + "<br />" + pFunction->GetDeclaration(true) + "</body></html>");
            entries.emplace_back(strFileName, strName);
        }
        WriteIndexLinks(_index, "functions/", entries);
        return true;
    }

    bool CScriptDoc::WriteClasses(CDocPage& _index)
    {
        _index.WriteLine("<h1>Classes</h1>");
        const Base::CDirName folder = m_OutputFolder + "classes\\";
        std::vector<IndexEntry> entries;
        for (asUINT i = 0; i < m_pEngine->GetObjectTypeCount(); ++i)
        {
            asITypeInfo* pType = m_pEngine->GetObjectTypeByIndex(i);
            const Base::CString strName = pType->GetName();
            const Base::CString strFileName = strName + ".html";
            CDocPage page;
            if (!OpenPage(page, folder, strFileName))
                return false;
            page.WriteLine(ListedPageStart(strName) + "<h2>Methods:</h2>");
            // Method pages go one folder deeper, in a folder named after the type. That is why
            // their links climb two levels to the index and one level to the type page.
            const Base::CDirName methodFolder = folder + (strName + "\\");
            for (asUINT j = 0; j < pType->GetMethodCount(); ++j)
            {
                asIScriptFunction* pMethod = pType->GetMethodByIndex(j, true);
                const Base::CString strMethod = pMethod->GetName();
                const Base::CString strMethodFile = strMethod + ".html";
                CDocPage methodPage;
                if (!OpenPage(methodPage, methodFolder, strMethodFile))
                    return false;
                // For the method SetText of CGameText, the page links to "../../index.html", then
                // to "../CGameText.html", then shows the declaration.
                methodPage.WriteLine(PageHead(strMethod) + Link("../../index.html", "Index") + " --> " +
                                     Link("../" + strFileName, strName) + " --> " + strMethod + "<br /><H1>" +
                                     strMethod + "</H1><br />" + pMethod->GetDeclaration(false) + "</body></html>");
                // The type page sits in classes\, so this link goes through the type's folder, for
                // example "CGameText/SetText.html".
                page.WriteLine(Link(strName + "/" + strMethodFile, strMethod) + "<br />");
            }
            // The Properties heading is written only when the type has at least one property.
            if (pType->GetPropertyCount() > 0)
            {
                page.WriteLine("<h2>Properties:</h2>");
                for (asUINT j = 0; j < pType->GetPropertyCount(); ++j)
                    page.WriteLine(Base::CString(pType->GetPropertyDeclaration(j)) + "<br />");
            }
            page.WriteLine("</body></html>");
            entries.emplace_back(strFileName, strName);
        }
        WriteIndexLinks(_index, "classes/", entries);
        return true;
    }
}
