/*
 * Compares two ways of filling a script engine with the same interface: RegisterScriptApi on an
 * initialised compiler, and Replay of the recorded entries from ReadInterfaceFile onto a bare
 * engine. Replay walks the record in order and dispatches on each entry's kind. It binds every
 * function and behaviour to Unused with the generic convention and every string constant to one
 * CBenchStrings. Types must therefore come before the properties, methods, enum values and
 * callbacks that name them. Each value type resets the running property offset for the properties
 * that follow it.
 */
#include "scriptapi/InterfaceFile.h"
#include "scriptapi/ScriptApi.h"
#include "scripting/AngelScriptCompiler.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

// The script interface registered on a fresh compiler, against the same
// declarations of the published interface handed straight to a fresh
// engine, every function a generic one that is never called. Both include
// making and releasing the engine; their counters show that both engines
// list the same functions and types.
namespace
{
    using namespace AngelScript;

    // It takes only the generic interface, so this one function fits every declaration the record
    // holds.
    void Unused(asIScriptGeneric* _pGeneric)
    {
        (void)_pGeneric;
    }

    class CBenchStrings : public asIStringFactory
    {
    public:
        // Every string constant maps to the factory object itself and reads back with zero length,
        // which is enough for registration.
        const void* GetStringConstant(const char*, asUINT) override { return this; }
        int ReleaseStringConstant(const void*) override { return asSUCCESS; }
        int GetRawStringData(const void*, char*, asUINT* _puLength) const override
        {
            if (_puLength)
                *_puLength = 0;
            return asSUCCESS;
        }
    };

    // Registers a default constructor, a copy constructor and a destructor; for type CFoo the copy
    // declaration is void f(const CFoo&in).
    void RegisterValueBehaviours(asIScriptEngine* _pEngine, const char* _szType)
    {
        const std::string strCopy = std::string("void f(const ") + _szType + "&in)";
        _pEngine->RegisterObjectBehaviour(_szType, asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(Unused), asCALL_GENERIC);
        _pEngine->RegisterObjectBehaviour(_szType, asBEHAVE_CONSTRUCT, strCopy.c_str(), asFUNCTION(Unused),
                                          asCALL_GENERIC);
        _pEngine->RegisterObjectBehaviour(_szType, asBEHAVE_DESTRUCT, "void f()", asFUNCTION(Unused), asCALL_GENERIC);
    }

    void Replay(asIScriptEngine* _pEngine, const Scripting::ScriptApiRecord& _record)
    {
        // Static, so the factory and the global slots stay valid for every engine made across
        // iterations.
        static CBenchStrings s_Strings;
        // Global properties take these 64 slots in turn, the 65th reusing the first; the same
        // addresses serve every engine.
        static double s_adGlobals[64];
        int iGlobal = 0;
        int iOffset = 0;
        for (const Scripting::CScriptApiEntry& entry : _record)
        {
            const std::string& strKind = entry.m_strKind;
            const char* szType = entry.m_strType.c_str();
            const char* szDeclaration = entry.m_strDeclaration.c_str();
            if (strKind == "value" || strKind == "pod value" || strKind == "string")
            {
                const asDWORD uPod = strKind == "pod value" ? static_cast<asDWORD>(asOBJ_POD) : 0u;
                // Every value type is declared as 32 bytes, whatever its native size.
                _pEngine->RegisterObjectType(szType, 32, asOBJ_VALUE | asOBJ_APP_CLASS_CDAK | uPod);
                RegisterValueBehaviours(_pEngine, szType);
                if (strKind == "string")
                    _pEngine->RegisterStringFactory(szType, &s_Strings);
                // Properties after this entry belong to this type and count their offsets from
                // zero again.
                iOffset = 0;
            }
            else if (strKind == "reference")
            {
                // A reference type of size 0 still needs the AddRef and Release behaviours
                // registered next.
                _pEngine->RegisterObjectType(szType, 0, asOBJ_REF);
                _pEngine->RegisterObjectBehaviour(szType, asBEHAVE_ADDREF, "void f()", asFUNCTION(Unused), asCALL_GENERIC);
                _pEngine->RegisterObjectBehaviour(szType, asBEHAVE_RELEASE, "void f()", asFUNCTION(Unused), asCALL_GENERIC);
            }
            else if (strKind == "property")
            {
                // Offsets go 0, 4, 8 in record order; a reference type does not reset them, so its
                // properties continue from the last value type's count.
                _pEngine->RegisterObjectProperty(szType, szDeclaration, iOffset);
                iOffset += 4;
            }
            else if (strKind == "method" || strKind == "implicit cast" || strKind == "cast")
                _pEngine->RegisterObjectMethod(szType, szDeclaration, asFUNCTION(Unused), asCALL_GENERIC);
            else if (strKind == "function")
                _pEngine->RegisterGlobalFunction(szDeclaration, asFUNCTION(Unused), asCALL_GENERIC);
            else if (strKind == "global property")
                _pEngine->RegisterGlobalProperty(szDeclaration, &s_adGlobals[iGlobal++ % 64]);
            else if (strKind == "enum")
                _pEngine->RegisterEnum(szType);
            else if (strKind == "enum value")
            {
                // Expects name = value: for eLeft = 3 the name is eLeft, and atoi reads 3 from the
                // text after the three-character separator.
                const std::size_t uEquals = entry.m_strDeclaration.find(" = ");
                const std::string strName = entry.m_strDeclaration.substr(0, uEquals);
                _pEngine->RegisterEnumValue(szType, strName.c_str(), std::atoi(szDeclaration + uEquals + 3));
            }
            else if (strKind == "interface")
                _pEngine->RegisterInterface(szType);
            else if (strKind == "handler")
            {
                // The funcdef is registered first so the SetCallback declaration below can name
                // it.
                _pEngine->RegisterFuncdef(szDeclaration);
                // A garbage-collected reference type needs the seven behaviours below, each paired
                // here with its declaration by index.
                _pEngine->RegisterObjectType(szType, 0, asOBJ_REF | asOBJ_GC);
                const asEBehaviours aBehaviours[] = {asBEHAVE_ADDREF,      asBEHAVE_RELEASE,  asBEHAVE_SETGCFLAG,
                                                     asBEHAVE_GETGCFLAG,   asBEHAVE_GETREFCOUNT, asBEHAVE_ENUMREFS,
                                                     asBEHAVE_RELEASEREFS};
                const char* const aszDeclarations[] = {"void f()", "void f()",       "void f()",      "bool f()",
                                                       "int f()",  "void f(int&in)", "void f(int&in)"};
                for (std::size_t i = 0; i < 7; ++i)
                    _pEngine->RegisterObjectBehaviour(szType, aBehaviours[i], aszDeclarations[i], asFUNCTION(Unused),
                                                      asCALL_GENERIC);
                // A factory returning a handle, such as CFooHandler@ f().
                const std::string strFactory = entry.m_strType + "@ f()";
                _pEngine->RegisterObjectBehaviour(szType, asBEHAVE_FACTORY, strFactory.c_str(), asFUNCTION(Unused),
                                                  asCALL_GENERIC);
                // Drops the first letter and then every Handler: CClickHandler becomes
                // ClickHandler and then Click, so the method takes Click@, which must already be a
                // registered type, as must IEventHandler.
                std::string strFuncdef = entry.m_strType.substr(1);
                for (std::size_t uPos = strFuncdef.find("Handler"); uPos != std::string::npos;
                     uPos = strFuncdef.find("Handler"))
                    strFuncdef.erase(uPos, 7);
                const std::string strSetCallback = "void SetCallback(IEventHandler@, " + strFuncdef + "@)";
                _pEngine->RegisterObjectMethod(szType, strSetCallback.c_str(), asFUNCTION(Unused), asCALL_GENERIC);
            }
        }
    }

    void BM_ScriptApi_RegisterOnFreshCompiler(benchmark::State& _state)
    {
        for (auto _ : _state)
        {
            // The compiler is made inside the loop, so Init and Shutdown are timed along with the
            // registration.
            Scripting::CAngelScriptCompiler compiler;
            compiler.Init();
            RegisterScriptApi(&compiler);
            // Counters are overwritten each iteration; the last engine's counts are reported.
            _state.counters["functions"] = compiler.GetEngine()->GetGlobalFunctionCount();
            _state.counters["types"] = compiler.GetEngine()->GetObjectTypeCount();
            compiler.Shutdown();
        }
    }

    void BM_ScriptApi_StraightOnEngine(benchmark::State& _state)
    {
        // Read once, outside the timed loop.
        const Scripting::ScriptApiRecord record = ::Test::ReadInterfaceFile();
        for (auto _ : _state)
        {
            asIScriptEngine* pEngine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
            Replay(pEngine, record);
            _state.counters["functions"] = pEngine->GetGlobalFunctionCount();
            _state.counters["types"] = pEngine->GetObjectTypeCount();
            pEngine->ShutDownAndRelease();
        }
    }
}

BENCHMARK(BM_ScriptApi_RegisterOnFreshCompiler)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptApi_StraightOnEngine)->Unit(benchmark::kMillisecond);
