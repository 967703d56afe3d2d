/*
 * Keeps the two hooks that the script layer installs, in file-level pointers that start null.
 * Setters overwrite them and getters read them, with no locking.
 */
#include "game/ScriptInterfaceHooks.h"

namespace Game
{
    namespace
    {
        // Callers must check for null before calling through it.
        ScriptApiRegistration s_pRegistration = nullptr;
        ScriptDocWriter s_pDocWriter = nullptr;
    }

    void SetScriptApiRegistration(ScriptApiRegistration _pRegistration)
    {
        s_pRegistration = _pRegistration;
    }

    ScriptApiRegistration GetScriptApiRegistration()
    {
        return s_pRegistration;
    }

    void SetScriptDocWriter(ScriptDocWriter _pWriter)
    {
        s_pDocWriter = _pWriter;
    }

    ScriptDocWriter GetScriptDocWriter()
    {
        return s_pDocWriter;
    }
}
