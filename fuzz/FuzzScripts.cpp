#include "fuzz/FuzzScripts.h"

#include "base/CRCString.h"
#include "base/Exception.h"
#include "base/FileName.h"
#include "engine/resources/Program.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Script.h"
#include "fuzz/FuzzSupport.h"
#include "scriptapi/ScriptApi.h"
#include "scripting/AngelScriptCompiler.h"
#include "scripting/AngelScriptLoaders.h"
#include "scripting/AngelScriptProgram.h"
#include "veve/ScriptInterface.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace Fuzz
{
    namespace
    {
        // The script library's memory. Every block carries a header that
        // links it into the list of its generation: the blocks of the
        // process's first engine (generation 0, kept for good: it made the
        // library's own state, its thread manager and the thread's data,
        // which every later engine shares), and those made since the
        // present compiler was (the current generation), all of which go
        // when the compiler is let go of.
        struct alignas(16) CBlock
        {
            CBlock* m_pPrevious;
            CBlock* m_pNext;
            // 0 for the blocks kept for good.
            std::uint32_t m_uGeneration;
        };

        struct CBlockList
        {
            CBlock m_Head{&m_Head, &m_Head, 0};
            std::size_t m_uCount = 0;

            void Add(CBlock* _pBlock)
            {
                _pBlock->m_pPrevious = &m_Head;
                _pBlock->m_pNext = m_Head.m_pNext;
                m_Head.m_pNext->m_pPrevious = _pBlock;
                m_Head.m_pNext = _pBlock;
                ++m_uCount;
            }
            void Remove(CBlock* _pBlock)
            {
                _pBlock->m_pPrevious->m_pNext = _pBlock->m_pNext;
                _pBlock->m_pNext->m_pPrevious = _pBlock->m_pPrevious;
                --m_uCount;
            }
        };

        CBlockList s_KeptBlocks;
        CBlockList s_CurrentBlocks;
        // The generation new blocks belong to: 0 until the first engine is
        // made, then one more for each compiler.
        std::uint32_t s_uGeneration = 0;

        // The bound of the build under way: whether there is one, the
        // thread's processor time at which it passes, and the allocations
        // until the clock is read again (reading it costs far more than one
        // allocation).
        bool s_bBounding = false;
        std::int64_t s_iDeadline = 0;
        unsigned s_uUntilLook = 0;
        constexpr unsigned s_uAllocationsPerLook = 64;
        std::jmp_buf s_BuildStart;
        // A function of the first engine whose declaration is short.
        AngelScript::asIScriptFunction* s_pShortFunction = nullptr;
        std::chrono::nanoseconds s_BuildTimeLimit = MaxBuildTime;
        std::size_t s_uLeftBuilds = 0;

        std::int64_t ThreadTime()
        {
            timespec now{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
            return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
        }

        // The library's allocation function. Past the bound it does not
        // return: it jumps back to where the build began (RunBoundedBuild),
        // over the library's frames, which leave nothing but the library's
        // own blocks behind (the program's code the library calls back keeps
        // no memory of its own across the library's allocations).
        void* AllocateForLibrary(std::size_t _uSize)
        {
            if (s_bBounding && --s_uUntilLook == 0)
            {
                s_uUntilLook = s_uAllocationsPerLook;
                if (ThreadTime() >= s_iDeadline)
                {
                    s_bBounding = false;
                    std::longjmp(s_BuildStart, 1);
                }
            }
            auto* pBlock = static_cast<CBlock*>(std::malloc(sizeof(CBlock) + _uSize));
            if (!pBlock)
                return nullptr;
            pBlock->m_uGeneration = s_uGeneration;
            (s_uGeneration == 0 ? s_KeptBlocks : s_CurrentBlocks).Add(pBlock);
            return pBlock + 1;
        }

        // A block of a generation gone, which the library still held
        // outside the engine it made it for, ends the input as a finding:
        // the harness would otherwise free what it does not own.
        void FreeForLibrary(void* _pMemory)
        {
            if (!_pMemory)
                return;
            CBlock* pBlock = static_cast<CBlock*>(_pMemory) - 1;
            if (pBlock->m_uGeneration != 0 && pBlock->m_uGeneration != s_uGeneration)
            {
                std::fprintf(stderr, "finding: the script library freed a block of an engine let go of\n");
                std::abort();
            }
            (pBlock->m_uGeneration == 0 ? s_KeptBlocks : s_CurrentBlocks).Remove(pBlock);
            pBlock->m_uGeneration = ~0u;
            std::free(pBlock);
        }

        // The library's build of the module, left part-way once it has taken
        // longer than the bound: then the refusal the game makes of such a
        // build is thrown, and the program lets go of the engine.
        int RunBoundedBuild(AngelScript::asIScriptModule* _pModule)
        {
            if (setjmp(s_BuildStart) == 0)
            {
                s_iDeadline = ThreadTime() + s_BuildTimeLimit.count();
                s_uUntilLook = s_uAllocationsPerLook;
                s_bBounding = true;
                const int iResult = _pModule->Build();
                s_bBounding = false;
                return iResult;
            }
            ++s_uLeftBuilds;
            const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(s_BuildTimeLimit).count();
            char szLimit[64];
            std::snprintf(szLimit, sizeof(szLimit), "%.3g s", static_cast<double>(milliseconds) / 1000.0);
            Base::CException exception(Base::CString("build processor time <= ") + szLimit, "Cannot compile scripts");
            exception.AddDetail(Base::CString("the build took longer than ") + szLimit + " of processor time");
            throw exception;
        }

        Scripting::CAngelScriptCompiler* MakeCompiler()
        {
            auto* pCompiler = new Scripting::CAngelScriptCompiler();
            if (!pCompiler->Init())
            {
                std::fprintf(stderr, "the script compiler did not start\n");
                std::abort();
            }
            // The harness bounds the build itself; the compiler's bound
            // would end the process, and take the fuzzer's Ctrl+C.
            pCompiler->SetBuildTimeLimit(std::chrono::nanoseconds::zero());
            // The engine's interface, then the farm's, as the game registers them.
            RegisterScriptApi(pCompiler);
            Orx::RegisterScriptInterface(pCompiler);
            pCompiler->GetEngine()->SetEngineProperty(AngelScript::asEP_INIT_GLOBAL_VARS_AFTER_BUILD, 0);
            return pCompiler;
        }

        Scripting::CAngelScriptCompiler*& CompilerSlot()
        {
            static Scripting::CAngelScriptCompiler* s_pCompiler = [] {
                // Before any engine: every block the library ever frees must
                // carry its header.
                AngelScript::asSetGlobalMemoryFunctions(&AllocateForLibrary, &FreeForLibrary);
                Scripting::CAngelScriptProgram::SetBuildRunner(&RunBoundedBuild);
                // The first engine makes the library's own state, and the
                // thread's data with it; it and its blocks stay for good.
                static AngelScript::asIScriptEngine* s_pFirst = AngelScript::asCreateScriptEngine(ANGELSCRIPT_VERSION);
                if (!s_pFirst ||
                    s_pFirst->RegisterGlobalFunction("void f()", AngelScript::asFUNCTION(+[] {}),
                                                     AngelScript::asCALL_CDECL) < 0)
                {
                    std::fprintf(stderr, "the script library did not start\n");
                    std::abort();
                }
                s_pShortFunction = s_pFirst->GetGlobalFunctionByDecl("void f()");
                AngelScript::asGetActiveContext();
                s_uGeneration = 1;
                return MakeCompiler();
            }();
            return s_pCompiler;
        }

        Scripting::CAngelScriptCompiler& Compiler()
        {
            return *CompilerSlot();
        }

        // After a build left part-way: the compiler has let go of its engine,
        // whose blocks all go now, the constants and contexts it held gone
        // with the compiler; a new compiler takes its place.
        void ReplaceCompiler()
        {
            Scripting::CAngelScriptCompiler*& pCompiler = CompilerSlot();
            pCompiler->Shutdown();
            delete pCompiler;
            // The thread's data, kept for good, holds one string the library
            // writes the declarations it is asked for in, the compiler's
            // own questions while it builds included: a declaration short
            // enough for the string itself leaves it with no block of the
            // generation that goes.
            s_pShortFunction->GetDeclaration(false, false, false);
            while (s_CurrentBlocks.m_Head.m_pNext != &s_CurrentBlocks.m_Head)
            {
                CBlock* pBlock = s_CurrentBlocks.m_Head.m_pNext;
                s_CurrentBlocks.Remove(pBlock);
                pBlock->m_uGeneration = ~0u;
                std::free(pBlock);
            }
            ++s_uGeneration;
            pCompiler = MakeCompiler();
        }

        // The two script types, as the game registers them; removed again
        // after the input, however it ended.
        class CScriptTypes
        {
        public:
            explicit CScriptTypes(Engine::CResourceManager& _manager) : m_Manager(_manager)
            {
                Engine::CResourceLoaderManager* pLoaders = m_Manager.GetLoaderManager();
                pLoaders->AddLoader(Base::CCRCString("kvass"),
                                    new Engine::CResourceInfo(0, "", "kvass", 1, false,
                                                              new Scripting::CAngelScriptSourceLoader(), nullptr));
                pLoaders->AddLoader(Base::CCRCString("kvaso"),
                                    new Engine::CResourceInfo(0, "", "kvaso", 1, false,
                                                              new Scripting::CAngelScriptObjectLoader(), nullptr));
            }
            ~CScriptTypes()
            {
                m_Manager.GetLoaderManager()->RemoveLoader(Base::CCRCString("kvass"));
                m_Manager.GetLoaderManager()->RemoveLoader(Base::CCRCString("kvaso"));
            }
            CScriptTypes(const CScriptTypes&) = delete;
            CScriptTypes& operator=(const CScriptTypes&) = delete;

        private:
            Engine::CResourceManager& m_Manager;
        };
    }

    void PrepareScripts()
    {
        Compiler();
    }

    void SetBuildTimeLimit(std::chrono::nanoseconds _limit)
    {
        s_BuildTimeLimit = _limit;
    }

    std::size_t LeftBuildCount()
    {
        return s_uLeftBuilds;
    }

    std::size_t LibraryBlockCount()
    {
        return s_KeptBlocks.m_uCount + s_CurrentBlocks.m_uCount;
    }

    std::size_t KeptLibraryBlockCount()
    {
        return s_KeptBlocks.m_uCount;
    }

    void CompileScript(const char* _szExtension, const std::uint8_t* _pData, std::size_t _uSize,
                       std::size_t _uMaxSize)
    {
        if (_uSize > _uMaxSize)
            return;
        Scripting::CAngelScriptCompiler& compiler = Compiler();
        Run([&] {
            CEngine engine;
            const CScriptTypes types(engine.Manager());
            // The handle goes before the types and the engine.
            Engine::CResourceHandle hScript;
            LoadFromMemory(engine.Manager(), _szExtension, hScript, _pData, _uSize);
            hScript.GetResource()->SetFileName(Base::CFileName(Base::CString("fuzz.") + _szExtension));
            Engine::CProgram* pProgram =
                compiler.Compile("fuzz", Engine::CTypedResourceHandle<Engine::CScript>(hScript));
            compiler.ReleaseProgram(pProgram);
        });
        if (!compiler.GetEngine())
        {
            ReplaceCompiler();
            return;
        }
        // Script objects that refer to each other go only with a collection.
        compiler.GetEngine()->GarbageCollect();
    }
}
