#pragma once

#include "engine/resources/Program.h"
#include "scripting/AngelScript.h"
#include "scripting/ScriptArgument.h"

#include <cstddef>

namespace Scripting
{
    // Runs a prepared context with the arguments (null for none). True when
    // the script finished; with both return flags set, an object the script
    // returned gets one more reference so that it outlives the context.
    // Every other outcome logs "Call Stack" and the stack at level Error and
    // returns false; a script exception logs its report first and is also
    // reported as a failed assertion.
    bool ExecuteContext(asIScriptContext* _pContext, Engine::ScriptArgumentList* _pArguments, bool _bReturnFlagA,
                        bool _bReturnFlagB);
    // The same with the arguments in an array (_uCount of them, none when
    // null), for callers that keep them on their stack.
    bool ExecuteContext(asIScriptContext* _pContext, const CScriptArgument* _pArguments, std::size_t _uCount,
                        bool _bReturnFlagA, bool _bReturnFlagB);
}
