#pragma once

#include "base/DirName.h"
#include "scripting/AngelScript.h"

#include <vector>

namespace Engine
{
    class CToolsReport;
}

namespace Scripting
{
    class CDocPage;

    // The "ScriptDoc" tool of the running game: writes the HTML pages of
    // the game's script interface, as the game's script engine lists it,
    // under the folder the tool's arguments name.
    void RunScriptDoc();

    // One run of the "ScriptDoc" tool: "index.html", then one page per enum
    // ("enums/"), global function name ("functions/"), object type
    // ("classes/") and method name of a type ("classes/<type>/"). Lines end
    // in CR LF; the text is 8-bit (Windows-1252).
    class CScriptDoc
    {
    public:
        // The report may be null (no tool arguments then); so may the engine
        // (nothing is written then).
        CScriptDoc(Engine::CToolsReport* _pReport, asIScriptEngine* _pEngine);

        // Starts the tool, reads its arguments, writes every page and ends
        // the tool. A page that cannot be created is reported as the tool's
        // error and ends the writing; the tool still ends. Returns false
        // then.
        bool Run();

        // The folder the pages go to: what "-out" names when it exists,
        // "Manuals\Scripts\" when it does not, the working folder without
        // "-out". Set by Run.
        const Base::CDirName& GetOutputFolder() const { return m_OutputFolder; }

    private:
        using IndexEntry = std::pair<Base::CString, Base::CString>;

        void ReadArguments();
        bool WriteIndex();
        bool WriteEnums(CDocPage& _index);
        bool WriteFunctions(CDocPage& _index);
        bool WriteClasses(CDocPage& _index);
        // Creates the folder and opens the page in it; a page that cannot
        // be created is reported as the tool's error.
        bool OpenPage(CDocPage& _page, const Base::CDirName& _folder, const Base::CString& _strFileName);
        // Sorts the entries and writes one index line per entry.
        static void WriteIndexLinks(CDocPage& _index, const char* _szFolder, std::vector<IndexEntry>& _entries);

        Engine::CToolsReport* m_pReport;
        asIScriptEngine* m_pEngine;
        Base::CDirName m_OutputFolder;
        bool m_bOutGiven = false;
    };
}
