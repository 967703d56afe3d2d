#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ScriptCompiler.h"

namespace Scripting
{
    // The script compilers of the scripting layer, between the engine's
    // abstract compiler and the concrete one.
    class CBaseScriptCompiler : public Engine::CScriptCompiler
    {
        BASE_DECLARE_TYPE(CBaseScriptCompiler, Engine::CScriptCompiler)
    public:
        CBaseScriptCompiler() = default;
        ~CBaseScriptCompiler() override = default;
    };
}
