#pragma once

#include "scriptapi/ScriptApiRegistry.h"

namespace Engine
{
    class CScriptCompiler;
}

namespace Orx
{
    // Registers the farm's script types, methods, enumeration, event-handler
    // types and global functions, right after the engine's interface, in
    // their fixed order. The farm's types are reference types that count no
    // references: the native side owns every farm object. A compiler that
    // is not the AngelScript one (or not initialised) is reported and gets
    // nothing; a declaration the script engine refuses is reported by it and
    // the registration goes on. With a record, every registration is
    // appended to it too.
    void RegisterScriptInterface(Engine::CScriptCompiler* _pScriptCompiler,
                                 Scripting::ScriptApiRecord* _pRecord = nullptr);
}
