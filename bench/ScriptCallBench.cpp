/*
 * Times one compiled script function that takes and returns a float, called three ways over the
 * same CScriptSetup. The setup initialises a compiler, compiles the source into a program and
 * makes Scale its entry point. GetFunction then looks that function up by the program's id. Each
 * benchmark raises its float by one per iteration, so every call sees a new argument.
 */
#include "scripting/AngelScriptCompiler.h"
#include "scripting/AngelScriptProgram.h"
#include "scripting/AngelScriptSubscriber.h"
#include "scripting/ScriptArgument.h"

#include <benchmark/benchmark.h>

#include <memory>

// Native code calling a script function float(float): through a program's
// Execute and through an event handler's Call, against the bare engine
// calls on one context kept for the whole run.
namespace
{
    const char* const s_szScript = "float g_fLast = 0;\n"
                                   "float Scale(float _f) { g_fLast = _f * 2.0f + 1.0f; return g_fLast; }\n";

    // A compiler with one built program whose entry point is Scale.
    struct CScriptSetup
    {
        CScriptSetup()
        {
            m_Compiler.Init();
            m_pProgram = static_cast<Scripting::CAngelScriptProgram*>(m_Compiler.CreateProgram("bench", ""));
            m_pProgram->GetModule()->AddScriptSection("bench", s_szScript);
            m_pProgram->Compile();
            // After this, GetFunctionID, and so GetFunction, refer to Scale.
            m_pProgram->SetEntryPoint("Scale");
        }
        ~CScriptSetup()
        {
            // Teardown runs in reverse: the program is released and deleted before the compiler
            // shuts down.
            m_pProgram->Release();
            delete m_pProgram;
            m_Compiler.Shutdown();
        }
        AngelScript::asIScriptFunction* GetFunction() const
        {
            return m_pProgram->GetEngine()->GetFunctionById(m_pProgram->GetFunctionID());
        }

        Scripting::CAngelScriptCompiler m_Compiler;
        Scripting::CAngelScriptProgram* m_pProgram = nullptr;
    };

    void BM_ScriptCall_ProgramExecute(benchmark::State& _state)
    {
        CScriptSetup setup;
        float fValue = 1.0f;
        // The argument points at fValue, so each Execute passes fValue's current value.
        Engine::ScriptArgumentList arguments = {Scripting::CScriptArgument(0x81, 4, &fValue)};
        for (auto _ : _state)
        {
            benchmark::DoNotOptimize(setup.m_pProgram->Execute(&arguments, false, false));
            fValue += 1.0f;
        }
    }

    void BM_ScriptCall_HandlerCall(benchmark::State& _state)
    {
        CScriptSetup setup;
        using THandler = Scripting::CAngelScriptSubscriber<void(float)>;
        THandler* pHandler = new THandler();
        AngelScript::asIScriptFunction* pFunction = setup.GetFunction();
        // An extra reference is taken for the handler to hold, beside the module's own.
        pFunction->AddRef();
        // The callback is bound with a null object.
        pHandler->SetCallback(nullptr, pFunction);
        float fValue = 1.0f;
        for (auto _ : _state)
        {
            pHandler->Call(fValue);
            fValue += 1.0f;
        }
        pHandler->Release();
    }

    void BM_ScriptCall_ReusedContext(benchmark::State& _state)
    {
        CScriptSetup setup;
        AngelScript::asIScriptFunction* pFunction = setup.GetFunction();
        AngelScript::asIScriptContext* pContext = setup.m_pProgram->GetEngine()->CreateContext();
        float fValue = 1.0f;
        for (auto _ : _state)
        {
            // Prepare runs in every iteration and is timed; only the context's creation is kept
            // out of the loop.
            pContext->Prepare(pFunction);
            pContext->SetArgFloat(0, fValue);
            pContext->Execute();
            benchmark::DoNotOptimize(pContext->GetReturnFloat());
            fValue += 1.0f;
        }
        pContext->Release();
    }
}

BENCHMARK(BM_ScriptCall_ProgramExecute);
BENCHMARK(BM_ScriptCall_HandlerCall);
BENCHMARK(BM_ScriptCall_ReusedContext);
