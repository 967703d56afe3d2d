#pragma once

namespace Engine
{
    class CScriptCompiler;
}

namespace Game
{
    // The script interface lies above the game layer: it installs here the
    // functions the game calls into it. Until then the game goes without.

    // Registers the whole script interface with a new compiler.
    using ScriptApiRegistration = void (*)(Engine::CScriptCompiler* _pCompiler);
    // Writes the documentation of the registered script interface.
    using ScriptDocWriter = void (*)();

    // Null uninstalls.
    void SetScriptApiRegistration(ScriptApiRegistration _pRegistration);
    ScriptApiRegistration GetScriptApiRegistration();
    void SetScriptDocWriter(ScriptDocWriter _pWriter);
    ScriptDocWriter GetScriptDocWriter();
}
