/*
 * Drives the script compiler through a fake one that logs each step to CompilerEvents and keeps
 * the texts it was built from, then checks that log, the program cache and the reference counts.
 * Compile and CompileProject return one cached program per name and count each caller.
 * ReleaseProgram deletes the program once that count reaches zero. Sources are queued with
 * AddSource, and a build empties the queue whether it succeeds or throws. Each test makes its
 * scripts directly in the fixture's manager, named by their file, so the build events show file
 * names.
 */
#include "engine/resources/ScriptCompiler.h"

#include "base/Exception.h"
#include "base/FileName.h"
#include "engine/resources/FakeScriptCompiler.h"
#include "engine/resources/Program.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Script.h"
#include "engine/resources/ScriptProject.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using ::Test::CFakeProgram;
    using ::Test::CFakeScriptCompiler;
    using ::Test::CompilerEvents;
    using SourceHandle = Engine::CTypedResourceHandle<Engine::CTypedScript<0>>;
    using ObjectHandle = Engine::CTypedResourceHandle<Engine::CTypedScript<1>>;

    // A script of neither form.
    class CPlainScript : public Engine::CScript
    {
        BASE_DECLARE_TYPE(CPlainScript, Engine::CScript)
    public:
        static CPlainScript* Create() { return new CPlainScript(); }
    };

    // Scripts made directly in a resource manager, named by their file, and
    // a compiler that is shut down before they go.
    class ScriptCompilerTest : public ::testing::Test
    {
    protected:
        // CompilerEvents is kept from one test to the next, so it is cleared here; otherwise one
        // test's log would show up in the next one's expected lists.
        ScriptCompilerTest() { CompilerEvents().clear(); }
        ~ScriptCompilerTest() override
        {
            // The compiler is shut down first, so whatever it still holds is let go while the
            // manager is still live.
            m_Compiler.Shutdown();
            m_Manager.Release();
        }

        // The resource name and the file name are the same string, so a build event reads, for
        // example, 'build Game Data\\first.kvass'.
        template <class TScript>
        Engine::CTypedResourceHandle<TScript> MakeScript(const std::string& _strFile, const std::string& _strText)
        {
            auto hScript = m_Manager.GetOrCreateResource<TScript>(_strFile);
            hScript->SetFileName(Base::CFileName(_strFile));
            hScript->SetText(_strText);
            return hScript;
        }
        // Form 0 is the source form; the compiled-object form 1 is made with MakeScript directly.
        SourceHandle MakeSource(const std::string& _strFile, const std::string& _strText)
        {
            return MakeScript<Engine::CTypedScript<0>>(_strFile, _strText);
        }

        // Declared before m_Compiler, so it is destroyed after it.
        Engine::CResourceManager m_Manager;
        CFakeScriptCompiler m_Compiler;
    };

    TEST_F(ScriptCompilerTest, OneProgramPerNameLivesUntilItsLastUserReleasesIt)
    {
        const SourceHandle hFirst = MakeSource("Data\\first.kvass", "void main() {}");
        const SourceHandle hSecond = MakeSource("Data\\second.kvass", "other");

        // First use of a name: the program is created, initialised, built from the script and
        // compiled, and it starts with a reference count of 1.
        Engine::CProgram* pProgram = m_Compiler.Compile("Game", hFirst);
        ASSERT_NE(pProgram, nullptr);
        EXPECT_EQ(pProgram->GetName(), "Game");
        EXPECT_TRUE(pProgram->IsCompiled());
        // The second script is not looked at: the cached program is returned.
        EXPECT_EQ(m_Compiler.Compile("Game", hSecond), pProgram);
        // One reference per Compile call: 1 from the first call plus 1 from the cached return
        // gives 2.
        EXPECT_EQ(pProgram->GetRefCount(), 2u);
        EXPECT_EQ(static_cast<CFakeProgram*>(pProgram)->m_Texts, std::vector<std::string>{"void main() {}"});
        EXPECT_EQ(CompilerEvents(), (std::vector<std::string>{"create Game ()", "init Game",
                                                              "build Game Data\\first.kvass", "compile Game"}));
        // The script queued for the build is no longer pending once the build is done.
        EXPECT_TRUE(m_Compiler.GetSources().empty());

        CompilerEvents().clear();
        // The count goes from 2 to 1: the program stays in the cache and no event is logged.
        m_Compiler.ReleaseProgram(pProgram);
        EXPECT_EQ(m_Compiler.FindProgram(Base::CCRCString("Game")), pProgram);
        EXPECT_TRUE(CompilerEvents().empty());
        // The count goes from 1 to 0: the program is released, deleted and removed from the cache.
        m_Compiler.ReleaseProgram(pProgram);
        EXPECT_EQ(m_Compiler.FindProgram(Base::CCRCString("Game")), nullptr);
        EXPECT_EQ(CompilerEvents(), (std::vector<std::string>{"release Game", "delete Game"}));

        // A null program is accepted and leaves the cache as it was.
        m_Compiler.ReleaseProgram(nullptr);
        EXPECT_TRUE(m_Compiler.GetPrograms().empty());
    }

    TEST_F(ScriptCompilerTest, ACompiledObjectIsLoadedWithoutBuildOrLink)
    {
        const ObjectHandle hObject = MakeScript<Engine::CTypedScript<1>>("Data\\game.kvaso", "bytes");
        // For the object form the entry point is passed on at creation, shown in brackets in the
        // create event, and read back as the program's second text.
        hObject->SetEntryPoint("second text");

        Engine::CProgram* pProgram = m_Compiler.Compile("Game", hObject);
        EXPECT_EQ(pProgram->GetSecondText(), "second text");
        // There is no build or compile event; the object's bytes are loaded in their place.
        EXPECT_EQ(CompilerEvents(), (std::vector<std::string>{"create Game (second text)", "init Game",
                                                              "load object bytes Game"}));
        EXPECT_EQ(pProgram->GetRefCount(), 1u);
        m_Compiler.ReleaseProgram(pProgram);
    }

    TEST_F(ScriptCompilerTest, AProjectReachesBuildInFileNameOrderEachFileOnce)
    {
        auto hProject = m_Manager.GetOrCreateResource<Engine::CScriptProject>("Game");
        hProject->AddScript(MakeSource("Data\\Scripts\\b.kvass", "b"));
        hProject->AddScript(MakeSource("Data\\Scripts\\Z.kvass", "Z"));
        hProject->AddScript(MakeSource("Data\\Scripts\\a.kvass", "a"));
        // Script 0 is b, so b is now listed twice; the build still receives it once.
        hProject->AddScript(hProject->GetScript(0));

        Engine::CProgram* pProgram = m_Compiler.CompileProject(hProject);
        EXPECT_EQ(pProgram->GetName(), "Game");
        // Full file-name texts in byte order: upper case before lower case.
        EXPECT_EQ(static_cast<CFakeProgram*>(pProgram)->m_Texts, (std::vector<std::string>{"Z", "a", "b"}));
        EXPECT_TRUE(m_Compiler.GetSources().empty());
        // Both calls hit the cache under the project's name and add a reference each: 1 + 1 + 1 =
        // 3, matched by three releases.
        EXPECT_EQ(m_Compiler.CompileProject(hProject), pProgram);
        EXPECT_EQ(m_Compiler.Compile("Game", hProject->GetScript(0)), pProgram);
        EXPECT_EQ(pProgram->GetRefCount(), 3u);
        for (int i = 0; i < 3; ++i)
            m_Compiler.ReleaseProgram(pProgram);
        EXPECT_TRUE(m_Compiler.GetPrograms().empty());
    }

    TEST_F(ScriptCompilerTest, ASourceAlreadyPendingIsRefusedAndKept)
    {
        const SourceHandle hSource = MakeSource("Data\\a.kvass", "a");
        // Queuing takes a reference: the handle's 1 plus the compiler's 1 gives 2.
        EXPECT_TRUE(m_Compiler.AddSource(hSource));
        EXPECT_EQ(hSource->GetRefCount(), 2u);
        // The same resource a second time is refused, and the queue keeps its single entry.
        EXPECT_FALSE(m_Compiler.AddSource(hSource));
        EXPECT_EQ(m_Compiler.GetSources().size(), 1u);

        ::Test::CLogFile log;
        EXPECT_FALSE(m_Compiler.AddSource(SourceHandle()));
        EXPECT_TRUE(log.Contains("A script source without a resource cannot be compiled"));
        // Clearing gives back the compiler's reference and leaves the count at 1.
        m_Compiler.ClearSources();
        EXPECT_EQ(hSource->GetRefCount(), 1u);
    }

    TEST_F(ScriptCompilerTest, ShutdownReleasesAndDeletesProgramsStillHeld)
    {
        // Each program keeps its reference from Compile, so both are still cached at shutdown.
        m_Compiler.Compile("One", MakeSource("Data\\one.kvass", "1"));
        m_Compiler.Compile("Two", MakeSource("Data\\two.kvass", "2"));
        CompilerEvents().clear();

        m_Compiler.Shutdown();
        EXPECT_TRUE(m_Compiler.GetPrograms().empty());
        // In the cache's order, which is that of the name CRCs.
        const std::vector<std::string>& events = CompilerEvents();
        ASSERT_EQ(events.size(), 4u);
        // The first event names whichever program came first; for example, 'release Two' gives
        // 'Two' after the first space, and the other name must follow it.
        const std::string strFirst = events[0].substr(events[0].find(' ') + 1);
        const std::string strSecond = strFirst == "One" ? "Two" : "One";
        EXPECT_EQ(events, (std::vector<std::string>{"release " + strFirst, "delete " + strFirst,
                                                    "release " + strSecond, "delete " + strSecond}));
    }

    TEST_F(ScriptCompilerTest, ABuildThatThrowsLeavesNoProgramAndNoPendingSource)
    {
        // A non-empty m_strThrow makes the fake compiler throw with that text during the build.
        m_Compiler.m_strThrow = "Cannot compile scripts";
        EXPECT_THROW(m_Compiler.Compile("Broken", MakeSource("Data\\broken.kvass", "x")), Base::CException);
        EXPECT_EQ(m_Compiler.FindProgram(Base::CCRCString("Broken")), nullptr);
        EXPECT_TRUE(m_Compiler.GetSources().empty());
        // The half-made program is deleted before the exception leaves Compile.
        EXPECT_EQ(CompilerEvents().back(), "delete Broken");

        // The next build sees only its own sources.
        m_Compiler.m_strThrow.clear();
        Engine::CProgram* pProgram = m_Compiler.Compile("Fixed", MakeSource("Data\\fixed.kvass", "y"));
        // The texts hold only 'y': the 'x' source from the failed build is no longer queued.
        EXPECT_EQ(static_cast<CFakeProgram*>(pProgram)->m_Texts, std::vector<std::string>{"y"});
        m_Compiler.ReleaseProgram(pProgram);
    }

    TEST_F(ScriptCompilerTest, AScriptOfNeitherFormEndsTheProgram)
    {
        ::Test::CLogFile log;
        // CPlainScript is a script but of neither form, so the compiler's explicit cast to a form
        // fails and ends the process.
        auto hPlain = m_Manager.GetOrCreateResource<CPlainScript>("Data\\plain.kvass");
        EXPECT_DEATH(m_Compiler.Compile("Plain", hPlain), "");
        EXPECT_TRUE(log.Contains("Invalid handle explicit cast"));
    }
}
