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
    //
    // An exception that a native function threw into the script (an engine
    // error: a check sum, a file that cannot be read) ends the run, which a
    // script cannot catch, and is thrown on to the caller, after the same
    // log lines, once the context has stopped: it ends the program as it
    // would have outside a script. While the run goes on, reports name the
    // place the script has reached ("while running void Init() at
    // <file>, line 12", one line for each script function called).
    // While script exceptions are fatal (SetScriptExceptionsFatal), a
    // script exception is thrown too, as a Base::CException that names the
    // script's file and line, instead of the failed assertion.
    // The caller gives the context back when this throws (CContextReturn).
    bool ExecuteContext(asIScriptContext* _pContext, Engine::ScriptArgumentList* _pArguments, bool _bReturnFlagA,
                        bool _bReturnFlagB);
    // The same with the arguments in an array (_uCount of them, none when
    // null), for callers that keep them on their stack.
    bool ExecuteContext(asIScriptContext* _pContext, const CScriptArgument* _pArguments, std::size_t _uCount,
                        bool _bReturnFlagA, bool _bReturnFlagB);

    // Gives a context back to its engine when the object ends, the run
    // ended by an exception too.
    struct CContextReturn
    {
        asIScriptEngine* m_pEngine;
        asIScriptContext* m_pContext;
        ~CContextReturn() { m_pEngine->ReturnContext(m_pContext); }
    };

    // Whether a script exception ends the program (off at the start): the
    // game sets it for its start-up, which cannot go on without what its
    // scripts make.
    void SetScriptExceptionsFatal(bool _bFatal);
    bool AreScriptExceptionsFatal();
}
