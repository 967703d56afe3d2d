#include "veve/ScriptInterface.h"

namespace Orx
{
    void RegisterScriptInterface(Engine::CScriptCompiler* _pScriptCompiler)
    {
        (void)_pScriptCompiler;
    }
}
