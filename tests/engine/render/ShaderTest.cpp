/*
 * Checks shaders and their programs against a recording renderer. A program makes each named
 * parameter once, and the shader writes it through the renderer at that parameter's register. A
 * shader made from an uncompiled program is reported in the log. The shader manager makes shaders
 * through the compiler set for each stage and gives the programs back when the shaders are
 * destroyed. The program and compiler types below let each test see how many parameters were made,
 * which entry point reached the renderer and what kind of program the manager was handed.
 */
#include "engine/render/Shader.h"

#include "engine/render/ShaderManager.h"
#include "engine/render/ShaderProgram.h"
#include "engine/resources/ScriptCompiler.h"

#include "engine/render/RecordingBackEnd.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // A shader program that compiles whatever it is given and makes a
    // parameter per name, at registers 4, 8, 12 and so on.
    class CFakeShaderProgram : public Engine::CShaderProgram
    {
        BASE_DECLARE_TYPE(CFakeShaderProgram, Engine::CShaderProgram)
    public:
        CFakeShaderProgram(const Base::CString& _strName, const Base::CString& _strSecondText)
            : CShaderProgram(_strName, _strSecondText)
        {
        }
        // Loading ignores the script and only compiles, so a loaded program always ends up marked
        // compiled.
        bool LoadObject(const Engine::CTypedResourceHandle<Engine::CTypedScript<1>>&) override { return Compile(); }
        bool Compile() override
        {
            m_bCompiled = true;
            return true;
        }
        Engine::CShaderParameter* CreateParameter(const Base::CString&) override
        {
            auto* pParameter = new Engine::CShaderParameter();
            // Pre-increment makes the first register 4 and the second 8, so the register in a
            // recorded renderer call shows which parameter was written.
            pParameter->SetRegister(4 * ++m_iCreated);
            return pParameter;
        }
        int m_iCreated = 0;
    };

    // A program of another kind.
    class CPlainProgram : public Engine::CProgram
    {
    public:
        using CProgram::CProgram;
        bool LoadObject(const Engine::CTypedResourceHandle<Engine::CTypedScript<1>>&) override { return true; }
        bool Compile() override { return true; }
        bool Execute(Engine::ScriptArgumentList*, bool, bool) override { return true; }
    };

    // Builds programs of the chosen type, so one instantiation hands the manager shader programs
    // and another hands it programs it cannot use as shaders.
    template <class TProgram>
    class CFakeCompiler : public Engine::CScriptCompiler
    {
    public:
        Engine::CProgram* CreateProgram(const Base::CString& _strName, const Base::CString& _strSecondText) override
        {
            Engine::CProgram* pProgram = new TProgram(_strName, _strSecondText);
            // This entry point is what the renderer records, as "CreateVertexShader vs_main".
            pProgram->SetEntryPoint("vs_main");
            return pProgram;
        }
    };

    class CShaderTest : public ::Test::CRenderFixture
    {
    protected:
        // Each call fetches the same named script from the fixture's manager and sets its text
        // again, so a test may call it more than once.
        Engine::CTypedResourceHandle<Engine::CTypedScript<0>> Source()
        {
            auto hSource = Manager().GetOrCreateResource<Engine::CTypedScript<0>>("Shader.vsh");
            hSource->SetText("vs_1_1");
            return hSource;
        }
    };

    TEST_F(CShaderTest, AParameterIsMadeOnceAndWrittenThroughTheRenderer)
    {
        CFakeShaderProgram program("Program", "");
        // Compiled first so that making the shader does not log the uncompiled-program message.
        program.Compile();
        Engine::CVertexShader shader(&program);
        shader.SetParameter("ModelProjMatrix", Maths::CMatrix::Identity());
        // Same name again: the existing parameter is reused, so only "Other" raises m_iCreated,
        // and both writes use register 4.
        shader.SetParameter("ModelProjMatrix", Maths::CMatrix::Identity());
        shader.SetParameter("Other", Maths::CMatrix::Identity());
        EXPECT_EQ(program.m_iCreated, 2);
        EXPECT_EQ(Renderer().m_Calls,
                  (std::vector<std::string>{"SetVertexShaderConstant 4", "SetVertexShaderConstant 4",
                                            "SetVertexShaderConstant 8"}));
        const Engine::CShaderParameter* pParameter = program.FindParameter(Base::CCRCString("ModelProjMatrix"));
        ASSERT_NE(pParameter, nullptr);
        // A count of 1 shows repeated SetParameter calls add no references; Release then removes
        // the parameter from the program's lookup.
        EXPECT_EQ(pParameter->GetRefCount(), 1u);
        program.Release();
        EXPECT_EQ(program.FindParameter(Base::CCRCString("ModelProjMatrix")), nullptr);
    }

    TEST_F(CShaderTest, AnUncompiledProgramIsReportedAndProgramsDoNotRunOnTheirOwn)
    {
        ::Test::CLogFile log;
        CFakeShaderProgram program("Program", "");
        // The program was never compiled, so making the shader logs the message checked next.
        Engine::CPixelShader shader(&program);
        EXPECT_TRUE(log.Contains("Shader program should be compiled before creating Shader"));
        // Create still reports success but yields no shader object.
        EXPECT_TRUE(shader.Create());
        EXPECT_EQ(shader.GetShaderObject(), nullptr);
        EXPECT_FALSE(program.Execute(nullptr, false, false));
        EXPECT_TRUE(log.Contains("Cannot execute a shader program"));
    }

    TEST_F(CShaderTest, TheManagerMakesShadersThroughItsCompilersAndGivesTheProgramsBack)
    {
        ::Test::CLogFile log;
        Engine::CShaderManager manager;
        // With no compiler for the stage, creation gives null and the log names the program.
        EXPECT_EQ(manager.CreateVertexShader("Program", Source()), nullptr);
        EXPECT_TRUE(log.Contains("No shader compiler for Program"));

        auto* pCompiler = new CFakeCompiler<CFakeShaderProgram>();
        manager.SetVertexShaderCompiler(pCompiler);
        Engine::CShader* pShader = manager.CreateVertexShader("Program", Source());
        ASSERT_NE(pShader, nullptr);
        EXPECT_TRUE(pShader->IsTypeOf(Base::CTypeInfo<Engine::CVertexShader>::GetID()));
        EXPECT_EQ(Renderer().m_Calls, (std::vector<std::string>{"CreateVertexShader vs_main"}));
        // The compiler keeps the program it made until DestroyVertexShader hands it back;
        // destroying null changes nothing.
        EXPECT_EQ(pCompiler->GetPrograms().size(), 1u);
        manager.DestroyVertexShader(pShader);
        manager.DestroyVertexShader(nullptr);
        EXPECT_TRUE(pCompiler->GetPrograms().empty());
    }

    TEST_F(CShaderTest, AProgramOfAnotherKindEndsTheProgram)
    {
        // CPlainProgram is not a shader program, so the manager ends the process instead of
        // returning a shader.
        EXPECT_DEATH(
            {
                Engine::CShaderManager manager;
                manager.SetPixelShaderCompiler(new CFakeCompiler<CPlainProgram>());
                manager.CreatePixelShader("Program", Source());
            },
            "");
    }
}
