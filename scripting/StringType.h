#pragma once

#include "base/String.h"
#include "scripting/ScriptTypeRegistrar.h"

namespace Scripting
{
    // Registers Base::CString as the value type "CString" and makes it the
    // type of the scripts' string literals; a literal ends at its first NUL.
    // Stops silently at the first refusal. The caller chains the string's
    // methods on the returned registrar.
    CScriptTypeRegistrar<Base::CString> RegisterStringType(CAngelScriptCompiler* _pCompiler);
}
