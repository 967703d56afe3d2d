#pragma once

#include "scriptapi/ScriptApi.h"
#include "scripting/ScriptingTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace Test
{
    // A fresh AngelScript compiler with the whole script interface
    // registered, every registration recorded, and scripts run on it.
    class CScriptApiFixture : public CScriptFixture
    {
    protected:
        CScriptApiFixture() { RegisterScriptApi(&Compiler(), &m_Record); }

        // Compiles the text and runs its "void main()"; false when the run
        // did not finish (a script exception, for one).
        bool Run(Scripting::CAngelScriptProgram*& _pProgram, const std::string& _strText,
                 const std::string& _strName = "run")
        {
            _pProgram = Compile(_strName, _strText);
            if (!_pProgram || !_pProgram->IsCompiled())
                return false;
            return _pProgram->Execute(nullptr, false, false);
        }

        Scripting::ScriptApiRecord m_Record;
    };
}
