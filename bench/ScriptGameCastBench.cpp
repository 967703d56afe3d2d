/*
 * Times a script loop of explicit downcasts against a loop of empty native calls on one engine.
 * CSetup registers the whole script API plus the no-count type CNothing, builds both script
 * functions into one module and creates one context. Run prepares that context for a function,
 * passes one object as its first argument and executes it. Each iteration runs Cast on the actor
 * and Calls on m_Nothing, and the two times are summed separately.
 */
#include "game/GameActor.h"
#include "game/GameObjectInstanceInfo.h"
#include "scriptapi/ScriptApi.h"
#include "scripting/AngelScriptCompiler.h"

#include <benchmark/benchmark.h>

#include <chrono>

// One script run of 1,000,000 explicit casts of a "CGameObject" handle to
// "CGameActor", each followed by "GetScale", against one run of 1,000,000
// pairs of calls of a registered method that does nothing, on the same
// engine. The ratio counter is the first run's time over the second's.
namespace
{
    using namespace AngelScript;

    class CNothing
    {
    public:
        // ClobberMemory keeps the empty call from being optimised away.
        void Nothing() { benchmark::ClobberMemory(); }
    };

    struct CSetup
    {
        CSetup() : m_Actor(Game::CGameObjectInstanceInfo())
        {
            m_Compiler.Init();
            RegisterScriptApi(&m_Compiler);
            asIScriptEngine* pEngine = m_Compiler.GetEngine();
            // With asOBJ_NOCOUNT the engine takes no references, so m_Nothing needs no AddRef or
            // Release.
            pEngine->RegisterObjectType("CNothing", 0, asOBJ_REF | asOBJ_NOCOUNT);
            pEngine->RegisterObjectMethod("CNothing", "void Nothing()", asMETHOD(CNothing, Nothing), asCALL_THISCALL);
            asIScriptModule* pModule = pEngine->GetModule("bench", asGM_ALWAYS_CREATE);
            pModule->AddScriptSection("bench",
                                      "float Cast(CGameObject@ _pObject) { float f = 0;\n"
                                      "  for (int i = 0; i < 1000000; ++i) f += cast<CGameActor>(_pObject).GetScale();\n"
                                      "  return f; }\n"
                                      "void Calls(CNothing@ _pNothing) {\n"
                                      "  for (int i = 0; i < 1000000; ++i) { _pNothing.Nothing(); _pNothing.Nothing(); } }\n");
            pModule->Build();
            m_pCast = pModule->GetFunctionByName("Cast");
            m_pCalls = pModule->GetFunctionByName("Calls");
            m_pContext = pEngine->CreateContext();
        }
        ~CSetup()
        {
            m_pContext->Release();
            m_Compiler.Shutdown();
        }

        void Run(asIScriptFunction* _pFunction, void* _pObject)
        {
            m_pContext->Prepare(_pFunction);
            // Argument 0 is the handle parameter that each of the two script functions declares.
            m_pContext->SetArgObject(0, _pObject);
            m_pContext->Execute();
        }

        Scripting::CAngelScriptCompiler m_Compiler;
        Game::CGameActor m_Actor;
        CNothing m_Nothing;
        asIScriptFunction* m_pCast = nullptr;
        asIScriptFunction* m_pCalls = nullptr;
        asIScriptContext* m_pContext = nullptr;
    };

    void BM_ScriptGameCast_Ratio(benchmark::State& _state)
    {
        using Clock = std::chrono::steady_clock;
        CSetup setup;
        // Passed as its base type, since Cast takes a CGameObject handle and does the downcast
        // itself.
        Game::CGameObject* pObject = &setup.m_Actor;
        Clock::duration cast{}, calls{};
        for (auto _ : _state)
        {
            const Clock::time_point start = Clock::now();
            setup.Run(setup.m_pCast, pObject);
            const Clock::time_point afterCast = Clock::now();
            setup.Run(setup.m_pCalls, &setup.m_Nothing);
            calls += Clock::now() - afterCast;
            cast += afterCast - start;
        }
        // A ratio of summed times: 30 ms of casts against 10 ms of calls over all iterations gives
        // 3.
        _state.counters["cast_vs_two_calls"] = static_cast<double>(cast.count()) / static_cast<double>(calls.count());
    }
}

BENCHMARK(BM_ScriptGameCast_Ratio)->Unit(benchmark::kMillisecond);
