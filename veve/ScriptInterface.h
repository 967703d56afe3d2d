#pragma once

namespace Engine
{
    class CScriptCompiler;
}

namespace Orx
{
    // Registers the farm's own script types and functions, right after the
    // engine's interface. The farm's types come with the farm gameplay;
    // until then it registers nothing.
    void RegisterScriptInterface(Engine::CScriptCompiler* _pScriptCompiler);
}
