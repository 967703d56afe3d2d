#include "fuzz/FuzzScripts.h"

#include "base/CRCString.h"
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
#include "veve/ScriptInterface.h"

#include <cstdio>
#include <cstdlib>

namespace Fuzz
{
    namespace
    {
        Scripting::CAngelScriptCompiler& Compiler()
        {
            static Scripting::CAngelScriptCompiler* s_pCompiler = [] {
                auto* pCompiler = new Scripting::CAngelScriptCompiler();
                if (!pCompiler->Init())
                {
                    std::fprintf(stderr, "the script compiler did not start\n");
                    std::abort();
                }
                // The engine's interface, then the farm's, as the game registers them.
                RegisterScriptApi(pCompiler);
                Orx::RegisterScriptInterface(pCompiler);
                pCompiler->GetEngine()->SetEngineProperty(AngelScript::asEP_INIT_GLOBAL_VARS_AFTER_BUILD, 0);
                return pCompiler;
            }();
            return *s_pCompiler;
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
        // Script objects that refer to each other go only with a collection.
        compiler.GetEngine()->GarbageCollect();
    }
}
