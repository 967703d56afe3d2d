#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/ScriptLoader.h"

namespace Scripting
{
    // "kvass" files: script sources, kept as text for the compiler.
    class CAngelScriptSourceLoader : public Engine::CScriptLoader
    {
        BASE_DECLARE_TYPE(CAngelScriptSourceLoader, Engine::CScriptLoader)
    public:
        CAngelScriptSourceLoader() = default;
        ~CAngelScriptSourceLoader() override = default;

        // The source of the name (letter case aside), created when absent.
        // A resource of another class under the name ends the program.
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
    };

    // "kvaso" files: compiled script objects, kept as text; a program made
    // from one is compiled but holds no code.
    class CAngelScriptObjectLoader : public Engine::CScriptLoader
    {
        BASE_DECLARE_TYPE(CAngelScriptObjectLoader, Engine::CScriptLoader)
    public:
        CAngelScriptObjectLoader() = default;
        ~CAngelScriptObjectLoader() override = default;

        // The compiled object of the name (letter case aside), created when
        // absent. A resource of another class under the name ends the program.
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
    };
}
