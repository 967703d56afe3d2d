#include "gui/core/Window.h"
#include "scriptapi/ScriptApi.h"
#include "scripting/AngelScriptCompiler.h"

#include <benchmark/benchmark.h>

#include <chrono>

// A script loop calling "void SetPosX(float _fPosX)" on a window through the
// registered interface (a member typed for the window, this-call),
// against the same loop calling an empty global function registered
// straight on a bare engine, and against the native loop. The ratios
// benchmark prints both ratios.
namespace
{
    using namespace AngelScript;

    constexpr int s_iCalls = 1000;

    void Empty(float _fValue)
    {
        benchmark::DoNotOptimize(_fValue);
    }

    // Builds the one-section module and prepares a context on its Loop.
    struct CLoop
    {
        CLoop(asIScriptEngine* _pEngine, const char* _szScript) : m_pEngine(_pEngine)
        {
            asIScriptModule* pModule = _pEngine->GetModule("bench", asGM_ALWAYS_CREATE);
            pModule->AddScriptSection("bench", _szScript);
            pModule->Build();
            m_pFunction = pModule->GetFunctionByName("Loop");
            m_pContext = _pEngine->CreateContext();
        }
        ~CLoop() { m_pContext->Release(); }

        void Run(void* _pObject)
        {
            m_pContext->Prepare(m_pFunction);
            if (_pObject)
                m_pContext->SetArgObject(0, _pObject);
            m_pContext->Execute();
        }

        asIScriptEngine* m_pEngine;
        asIScriptFunction* m_pFunction = nullptr;
        asIScriptContext* m_pContext = nullptr;
    };

    // The whole script interface, "CWindow" among it.
    struct CWindowSetup
    {
        CWindowSetup()
        {
            m_Compiler.Init();
            RegisterScriptApi(&m_Compiler);
            m_pLoop = new CLoop(m_Compiler.GetEngine(),
                                "void Loop(CWindow@ _pWindow) { for (int i = 0; i < 1000; ++i) _pWindow.SetPosX(i); }");
        }
        ~CWindowSetup()
        {
            delete m_pLoop;
            m_Compiler.Shutdown();
        }

        Scripting::CAngelScriptCompiler m_Compiler;
        GUI::CWindow m_Window{Base::CCRCString("Bench")};
        CLoop* m_pLoop = nullptr;
    };

    struct CEmptySetup
    {
        CEmptySetup() : m_pEngine(asCreateScriptEngine(ANGELSCRIPT_VERSION))
        {
            m_pEngine->RegisterGlobalFunction("void Empty(float)", asFUNCTION(Empty), asCALL_CDECL);
            m_pLoop = new CLoop(m_pEngine, "void Loop() { for (int i = 0; i < 1000; ++i) Empty(i); }");
        }
        ~CEmptySetup()
        {
            delete m_pLoop;
            m_pEngine->ShutDownAndRelease();
        }

        asIScriptEngine* m_pEngine;
        CLoop* m_pLoop = nullptr;
    };

    void NativeLoop(GUI::CWindow& _window)
    {
        for (int i = 0; i < s_iCalls; ++i)
        {
            _window.SetPosX(static_cast<float>(i));
            benchmark::ClobberMemory();
        }
    }

    void BM_ScriptGuiCall_SetPosX(benchmark::State& _state)
    {
        CWindowSetup setup;
        for (auto _ : _state)
            setup.m_pLoop->Run(&setup.m_Window);
        _state.SetItemsProcessed(_state.iterations() * s_iCalls);
    }

    void BM_ScriptGuiCall_EmptyGlobal(benchmark::State& _state)
    {
        CEmptySetup setup;
        for (auto _ : _state)
            setup.m_pLoop->Run(nullptr);
        _state.SetItemsProcessed(_state.iterations() * s_iCalls);
    }

    void BM_ScriptGuiCall_Native(benchmark::State& _state)
    {
        GUI::CWindow window{Base::CCRCString("Bench")};
        for (auto _ : _state)
            NativeLoop(window);
        _state.SetItemsProcessed(_state.iterations() * s_iCalls);
    }

    // Each iteration runs the three loops once; the counters are the
    // script SetPosX loop's time over the empty-global loop's and over the
    // native loop's.
    void BM_ScriptGuiCall_Ratios(benchmark::State& _state)
    {
        using Clock = std::chrono::steady_clock;
        CWindowSetup window;
        CEmptySetup empty;
        Clock::duration setPosX{}, emptyGlobal{}, native{};
        for (auto _ : _state)
        {
            const Clock::time_point start = Clock::now();
            window.m_pLoop->Run(&window.m_Window);
            const Clock::time_point afterSetPosX = Clock::now();
            empty.m_pLoop->Run(nullptr);
            const Clock::time_point afterEmpty = Clock::now();
            NativeLoop(window.m_Window);
            const Clock::time_point end = Clock::now();
            setPosX += afterSetPosX - start;
            emptyGlobal += afterEmpty - afterSetPosX;
            native += end - afterEmpty;
        }
        const double dSetPosX = static_cast<double>(setPosX.count());
        _state.counters["vs_empty_global"] = dSetPosX / static_cast<double>(emptyGlobal.count());
        _state.counters["vs_native"] = dSetPosX / static_cast<double>(native.count());
    }
}

BENCHMARK(BM_ScriptGuiCall_SetPosX);
BENCHMARK(BM_ScriptGuiCall_EmptyGlobal);
BENCHMARK(BM_ScriptGuiCall_Native);
BENCHMARK(BM_ScriptGuiCall_Ratios);
