#pragma once

#include "scriptapi/ScriptApiRegistry.h"

namespace Engine
{
    class CScriptCompiler;
}

// Registers the engine's, the GUI's and the game framework's script
// interface with the compiler, section after section in their fixed order.
// A compiler that is not the AngelScript one (or not initialised) is
// reported and gets nothing; so does a second registration while the
// interface is registered with a compiler that has not been shut down.
// With a record, every registration is appended to it too.
void RegisterScriptApi(Engine::CScriptCompiler* _pScriptCompiler, Scripting::ScriptApiRecord* _pRecord = nullptr);

namespace Scripting
{
    // The compiler as the AngelScript one, ready for registrations. Null,
    // after a report, for another compiler or one not initialised.
    CAngelScriptCompiler* GetRegistrationCompiler(Engine::CScriptCompiler* _pScriptCompiler);

    // Hands the game layer the interface's registration and its
    // documentation writer; the application calls it once, at creation.
    void InstallScriptApi();
}
