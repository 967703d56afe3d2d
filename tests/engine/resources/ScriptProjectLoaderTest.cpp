/*
 * Writes script project files into the fixture's data folder, loads them through its manager and
 * checks the project resource that results. It covers the project's name, taken from the first
 * Name entry found depth first, and its scripts in listed order. It checks what is reported for a
 * missing name or for entries that name no file, and how those reports are capped. It also checks
 * that the process ends when a listed file is not a source, and that a loaded project compiles
 * through the fake compiler. ScriptTexts reads the texts back by index to show their order.
 */
#include "engine/resources/ScriptProjectLoader.h"

#include "engine/resources/DataFileTestSupport.h"
#include "engine/resources/FakeScriptCompiler.h"
#include "engine/resources/Program.h"
#include "engine/resources/Script.h"
#include "engine/resources/ScriptProject.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using ProjectHandle = Engine::CTypedResourceHandle<Engine::CScriptProject>;

    class ScriptProjectLoaderTest : public ::Test::CDataFileFixture
    {
    protected:
        // Writes the project file and loads it; the sources it lists must
        // have been written.
        ProjectHandle LoadProject(const std::string& _strText)
        {
            // Every call writes the same file name, Game.kvsproj, so a project without a Name
            // entry ends up named by that file's full name.
            return ProjectHandle(Manager().LoadResource(Write("Game.kvsproj", _strText)));
        }

        std::vector<std::string> ScriptTexts(const ProjectHandle& _hProject)
        {
            std::vector<std::string> texts;
            // Index order is the order in which the loader added the scripts.
            for (std::uint32_t i = 0; i < _hProject->GetScriptCount(); ++i)
                texts.push_back(_hProject->GetScript(i)->GetText());
            return texts;
        }
    };

    TEST_F(ScriptProjectLoaderTest, AProjectIsNamedByItsNameEntryAndListsItsFilesInOrder)
    {
        const Base::CFileName second = Write("second.pssource", "second");
        const Base::CFileName first = Write("first.vssource", "first");
        // CRLF line ends and tabs are read as plain whitespace; second is listed before first to
        // show that the list order is kept.
        const ProjectHandle hProject = LoadProject("ROOT\r\n{\r\n\tName Game\r\n\tFiles\r\n\t{\r\n\t\tFile " +
                                                   second.GetFullFileName() + "\r\n\t\tFile " +
                                                   first.GetFullFileName() + "\r\n\t}\r\n}\r\n");
        ASSERT_TRUE(hProject.IsValidHandle());
        EXPECT_EQ(hProject->GetName(), "Game");
        // Looking up 'GAME' finds the project named 'Game', so this name lookup ignores case.
        EXPECT_EQ(Manager().GetResource("GAME"), hProject);
        // The Name entry sets the resource name, not the project name.
        EXPECT_TRUE(hProject->GetProjectName().empty());
        EXPECT_EQ(ScriptTexts(hProject), (std::vector<std::string>{"second", "first"}));
        // The listed sources are already loaded and ready when the project's load returns.
        EXPECT_TRUE(hProject->GetScript(1)->IsReady());
        // Only indexes 0 and 1 exist; asking for 2 ends the process.
        EXPECT_DEATH(hProject->GetScript(2), "");
    }

    TEST_F(ScriptProjectLoaderTest, TheFirstNameAndFilesInDepthFirstOrderWinWhateverTheChildNames)
    {
        const Base::CFileName a = Write("a.pssource", "a");
        const Base::CFileName b = Write("b.pssource", "b");
        // The Name and Files inside Info come before the outer ones in a depth-first walk, so
        // Inner and the list b, a win and the outer Files list adds nothing. The entry words x, y
        // and z show that the child's own name does not matter.
        const ProjectHandle hProject =
            LoadProject("ROOT {\n Info {\n  Name Inner\n  Files {\n   x " + b.GetFullFileName() + "\n   y " +
                        a.GetFullFileName() + "\n  }\n }\n Name Outer\n Files {\n  z " + a.GetFullFileName() +
                        "\n }\n}\n");
        EXPECT_EQ(hProject->GetName(), "Inner");
        EXPECT_EQ(ScriptTexts(hProject), (std::vector<std::string>{"b", "a"}));
    }

    TEST_F(ScriptProjectLoaderTest, AMissingNameOrAnEmptyEntryIsReportedAndLoadingGoesOn)
    {
        ::Test::CLogFile log;
        const Base::CFileName a = Write("a.pssource", "a");
        const ProjectHandle hProject =
            LoadProject("ROOT {\n Files {\n  File\n  File " + a.GetFullFileName() + "\n }\n}\n");
        // With no Name entry the project keeps the full name of its file.
        EXPECT_EQ(hProject->GetName(), Base::CFileName(m_Dir.File("Game.kvsproj")).GetFullFileName());
        EXPECT_TRUE(log.Contains("the script project has no 'Name'; it keeps its file name"));
        // A bare File line is shown with a trailing space, as 'File ', and is skipped while
        // loading goes on.
        EXPECT_TRUE(log.Contains("the script project entry 'File ' names no file; it is skipped"));
        EXPECT_EQ(ScriptTexts(hProject), std::vector<std::string>{"a"});

        const ProjectHandle hEmpty =
            ProjectHandle(Manager().LoadResource(Write("Empty.kvsproj", "ROOT {\n Name Empty\n}\n")));
        EXPECT_EQ(hEmpty->GetScriptCount(), 0u);
    }

    // Entries that name no file are told for the first ten, the rest in
    // one report; the files listed among them are all read.
    TEST_F(ScriptProjectLoaderTest, EntriesNamingNoFileAreReportedTenTimesThenHowManyMore)
    {
        ::Test::CLogFile log;
        const std::string strA = Write("a.pssource", "a").GetFullFileName();
        const std::string strB = Write("b.pssource", "b").GetFullFileName();
        // The list is a, then Empty0 to Empty24 with File b after Empty12: 25 entries that name no
        // file around two that do.
        std::string strFiles = "  File " + strA + "\n";
        for (int i = 0; i < 25; ++i)
            strFiles += "  Empty" + std::to_string(i) + "\n" + (i == 12 ? "  File " + strB + "\n" : std::string());
        const ProjectHandle hProject = LoadProject("ROOT {\n Name Game\n Files {\n" + strFiles + " }\n}\n");
        EXPECT_EQ(ScriptTexts(hProject), (std::vector<std::string>{"a", "b"}));
        // Empty0 to Empty9 each get a report of their own.
        EXPECT_EQ(log.Count("names no file; it is skipped"), 10u);
        EXPECT_TRUE(log.Contains("the script project entry 'Empty9 ' names no file; it is skipped"));
        EXPECT_FALSE(log.Contains("'Empty10 '"));
        const std::string strFile = Base::CFileName(m_Dir.File("Game.kvsproj")).GetFullFileName();
        // The remaining 25 - 10 = 15 entries go into one summary line that names the project file.
        EXPECT_TRUE(log.Contains("hScript.IsValidHandle() failed\n " + strFile +
                                 ": entries that name no file are skipped in 15 more places \n"));
        // 10 single reports plus 1 summary give 11 log lines.
        EXPECT_EQ(log.ReadLines().size(), 11u);
    }

    TEST_F(ScriptProjectLoaderTest, AListedFileThatIsNotASourceEndsTheProgram)
    {
        ::Test::CLogFile log;
        const Base::CFileName object = Write("compiled.psobject", "bytes");
        // A .psobject file loads as the compiled-object form, so the project's implicit cast to a
        // source handle fails and ends the process.
        EXPECT_DEATH(LoadProject("ROOT {\n Name Game\n Files {\n  File " + object.GetFullFileName() + "\n }\n}\n"), "");
        EXPECT_TRUE(log.Contains("Invalid handle implicit cast"));
    }

    TEST_F(ScriptProjectLoaderTest, ALoadedProjectCompilesUnderItsNameWithItsSourcesInFileNameOrder)
    {
        ::Test::CompilerEvents().clear();
        const Base::CFileName later = Write("later.pssource", "later");
        const Base::CFileName earlier = Write("earlier.pssource", "earlier");
        // later is listed first, yet the compiler gets earlier before later because it sorts by
        // file name.
        const ProjectHandle hProject = LoadProject("ROOT {\n Name Game\n Files {\n  File " + later.GetFullFileName() +
                                                   "\n  File " + earlier.GetFullFileName() + "\n }\n}\n");

        ::Test::CFakeScriptCompiler compiler;
        Engine::CProgram* pProgram = compiler.CompileProject(hProject);
        EXPECT_EQ(pProgram->GetName(), "Game");
        EXPECT_EQ(static_cast<::Test::CFakeProgram*>(pProgram)->m_Texts,
                  (std::vector<std::string>{"earlier", "later"}));
        EXPECT_EQ(compiler.FindProgram(Base::CCRCString("Game")), pProgram);
        // The fake records the entry point change from main to InitScripts.
        EXPECT_TRUE(pProgram->SetEntryPoint("InitScripts"));
        EXPECT_EQ(static_cast<::Test::CFakeProgram*>(pProgram)->m_EntryPointChanges,
                  std::vector<std::string>{"main -> InitScripts"});
        // This compiler is local, so its program is released and the compiler is shut down before
        // it goes out of scope.
        compiler.ReleaseProgram(pProgram);
        compiler.Shutdown();
    }
}
