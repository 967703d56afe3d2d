#pragma once

namespace Scripting
{
    class CAngelScriptCompiler;

    // The registration slots of one native class: the compiler whose engine
    // receives every registration of the class, and the script name of its
    // first reference or handler type. The first registrar of the class fills
    // them; the compiler's Shutdown empties them again.
    template <class T>
    struct CScriptTypeSlots
    {
        inline static CAngelScriptCompiler* s_pCompiler = nullptr;
        inline static const char* s_szTypeName = nullptr;
    };
}
