/*
 * Runs a prepared AngelScript context and turns its outcome into a result, log lines or a C++
 * exception. Native arguments go into the context first. The run is then pushed onto a chain of
 * active runs, so that an exception a native function throws during the script can be matched to
 * its run, kept, and rethrown once the context has stopped. While the run is active, a
 * fatal-context object lists the script call stack. The chain head and the fatal switch are
 * function-local statics, one for the whole process rather than one per thread.
 */
#include "scripting/ExecuteContext.h"

#include "base/Assert.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "base/String.h"
#include "scripting/AngelScriptProgram.h"
#include "scripting/ScriptArgument.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace Scripting
{
    namespace
    {
        // Level handed to the logger by LogError.
        constexpr std::int32_t s_iLevelError = 2;

        void LogError(const Base::CString& _strText)
        {
            Base::CLogger::GetInstance().Log(_strText, s_iLevelError, 0);
        }

        // Copies with memcpy, so the argument's storage need not be aligned for T; it reads
        // exactly sizeof(T) bytes, so that storage must hold at least that many.
        template <class T>
        T ReadValue(const void* _pAddress)
        {
            T value;
            std::memcpy(&value, _pAddress, sizeof(T));
            return value;
        }

        // The checks run in order. A handle passes its object, a reference passes the address
        // itself, and only a by-value argument reads from the address; a null address leaves that
        // argument unset. Float wins over the integer widths, and Int8 and Bool both go as a byte.
        // Example: Int32|Unsigned over a uint32 reaches SetArgDWord with its four bytes. Flags
        // matching none of the kinds set nothing.
        void SetArgument(asIScriptContext* _pContext, asUINT _uIndex, const CScriptArgument& _argument)
        {
            const std::uint32_t uFlags = _argument.GetFlags();
            const void* pAddress = _argument.GetAddress();
            if (uFlags & CScriptArgument::Pointer)
                _pContext->SetArgObject(_uIndex, _argument.GetObject());
            else if (uFlags & CScriptArgument::Reference)
                _pContext->SetArgAddress(_uIndex, const_cast<void*>(pAddress));
            else if (!pAddress)
                return;
            else if (uFlags & CScriptArgument::Float)
                _pContext->SetArgFloat(_uIndex, ReadValue<float>(pAddress));
            else if (uFlags & (CScriptArgument::Int8 | CScriptArgument::Bool))
                _pContext->SetArgByte(_uIndex, ReadValue<asBYTE>(pAddress));
            else if (uFlags & CScriptArgument::Int16)
                _pContext->SetArgWord(_uIndex, ReadValue<asWORD>(pAddress));
            else if (uFlags & CScriptArgument::Int32)
                _pContext->SetArgDWord(_uIndex, ReadValue<asDWORD>(pAddress));
            else if (uFlags & CScriptArgument::Int64)
                _pContext->SetArgQWord(_uIndex, ReadValue<asQWORD>(pAddress));
        }

        // Section name for the "file:" log line of a script exception.
        Base::CString SectionOf(const asIScriptFunction* _pFunction)
        {
            const char* szSection = _pFunction ? _pFunction->GetScriptSectionName() : nullptr;
            return Base::CString(szSection);
        }

        // One ExecuteContext under way; runs nest when a native function
        // runs a script.
        struct CRun
        {
            // The context this run executes; KeepApplicationException compares incoming contexts
            // with it.
            asIScriptContext* m_pContext;
            // What a native function threw into this run's script.
            std::exception_ptr m_Error;
            // The run that was innermost when this one began; CEndRun restores it, so the runs
            // form a stack through nested calls.
            CRun* m_pOuter;
        };

        // Head of the chain of active runs; it points at CRun objects living on ExecuteContext's
        // stack frames.
        CRun*& InnermostRun()
        {
            static CRun* s_pRun = nullptr;
            return s_pRun;
        }

        // The switch behind SetScriptExceptionsFatal; false until it is set.
        bool& ScriptExceptionsFatal()
        {
            static bool s_bFatal = false;
            return s_bFatal;
        }

        // Called by the script engine from inside its handler of what a
        // native function threw: keeps it for the run of that context and
        // ends the script with its message, where no script may catch it.
        // A context run by no ExecuteContext only gets the message.
        void KeepApplicationException(asIScriptContext* _pContext, void*)
        {
            // current_exception has to be taken here, inside the engine's handler; the rethrow
            // below serves only to read a message by type. A Base::CException gives GetMessage, a
            // std::exception gives what(), and anything else keeps the default text.
            const std::exception_ptr error = std::current_exception();
            std::string strText = "Caught an exception from the application";
            try
            {
                std::rethrow_exception(error);
            }
            catch (const Base::CException& _exception)
            {
                strText = _exception.GetMessage();
            }
            catch (const std::exception& _exception)
            {
                strText = _exception.what();
            }
            catch (...)
            {
            }
            // Walks from the innermost run outward, so the nearest run of this context keeps the
            // error. The false passed to SetException is AngelScript's allowCatch, so no script
            // try/catch sees it.
            for (CRun* pRun = InnermostRun(); pRun; pRun = pRun->m_pOuter)
            {
                if (pRun->m_pContext == _pContext)
                {
                    pRun->m_Error = error;
                    _pContext->SetException(strText.c_str(), false);
                    return;
                }
            }
            // Here allowCatch keeps its default, so a script may catch this message.
            _pContext->SetException(strText.c_str());
        }

        // The file of a function's script section as it lies on disk, where
        // the function's program knows it; else the section's name.
        Base::CString FileOf(const asIScriptFunction* _pFunction, const char* _szSection)
        {
            const Base::CString strSection(_szSection);
            const CAngelScriptProgram* pProgram =
                _pFunction ? CAngelScriptProgram::OfModule(_pFunction->GetModule()) : nullptr;
            // Falls back to the bare section name when the function is null or its module yields
            // no program.
            return pProgram ? pProgram->GetSectionFile(strSection) : strSection;
        }

        Base::CString Place(const asIScriptFunction* _pFunction, const char* _szSection, int _iLine)
        {
            return FileOf(_pFunction, _szSection) + ", line " + Base::CString(std::to_string(_iLine));
        }

        // The line a level of the context's stack stands on, and its
        // section. A context stopped by an exception has moved on past the
        // call that raised it: its innermost level stands on the
        // exception's line.
        int LineOf(asIScriptContext* _pContext, asUINT _uLevel, const char** _pszSection)
        {
            if (_uLevel == 0 && _pContext->GetState() == asEXECUTION_EXCEPTION)
                return _pContext->GetExceptionLineNumber(nullptr, _pszSection);
            return _pContext->GetLineNumber(_uLevel, nullptr, _pszSection);
        }

        // The fatal contexts of a running context: one line for each script
        // function on its stack, innermost first.
        void AppendScriptPlaces(const void* _pData, std::vector<Base::CString>& _vecLines)
        {
            // _pData is the context that ExecuteContext gave to CFatalContext. Stack levels
            // without a function are skipped, so only script functions produce lines.
            asIScriptContext* pContext = static_cast<asIScriptContext*>(const_cast<void*>(_pData));
            for (asUINT uLevel = 0; uLevel < pContext->GetCallstackSize(); ++uLevel)
            {
                const asIScriptFunction* pFunction = pContext->GetFunction(uLevel);
                if (!pFunction)
                    continue;
                const char* szSection = nullptr;
                const int iLine = LineOf(pContext, uLevel, &szSection);
                _vecLines.push_back("running " + Base::CString(pFunction->GetDeclaration(true, false, false)) +
                                    " at " + Place(pFunction, szSection, iLine));
            }
        }

        // Unlike AppendScriptPlaces, this keeps levels without a function, with an empty
        // declaration, and prints the raw section name rather than the file, as "main.as(12) :
        // void Init()".
        void LogCallStack(asIScriptContext* _pContext)
        {
            LogError("Call Stack");
            for (asUINT uLevel = 0; uLevel < _pContext->GetCallstackSize(); ++uLevel)
            {
                const char* szSection = nullptr;
                const int iLine = LineOf(_pContext, uLevel, &szSection);
                const asIScriptFunction* pFunction = _pContext->GetFunction(uLevel);
                const char* szDeclaration = pFunction ? pFunction->GetDeclaration(true, false, false) : "";
                LogError(Base::CString(szSection) + "(" + Base::CString(std::to_string(static_cast<std::uint32_t>(iLine))) +
                         ") : " + szDeclaration);
            }
        }
    }

    bool ExecuteContext(asIScriptContext* _pContext, Engine::ScriptArgumentList* _pArguments, bool _bReturnFlagA,
                        bool _bReturnFlagB)
    {
        // A null list is run as no arguments.
        return _pArguments ? ExecuteContext(_pContext, _pArguments->data(), _pArguments->size(), _bReturnFlagA,
                                            _bReturnFlagB)
                           : ExecuteContext(_pContext, nullptr, 0, _bReturnFlagA, _bReturnFlagB);
    }

    bool ExecuteContext(asIScriptContext* _pContext, const CScriptArgument* _pArguments, std::size_t _uCount,
                        bool _bReturnFlagA, bool _bReturnFlagB)
    {
        // Argument i goes to parameter i; a null array skips the loop whatever the count.
        for (std::size_t i = 0; _pArguments && i < _uCount; ++i)
            SetArgument(_pContext, static_cast<asUINT>(i), _pArguments[i]);

        // Set on each run so that native exceptions reach KeepApplicationException; it replaces
        // whatever translate callback the engine had before.
        _pContext->GetEngine()->SetTranslateAppExceptionCallback(asFUNCTION(KeepApplicationException), nullptr,
                                                                   asCALL_CDECL);
        // Pushes this run as innermost. CEndRun pops it on any exit, the rethrow and throws below
        // included, so the chain does not keep pointing at this frame after it ends.
        CRun run{_pContext, nullptr, InnermostRun()};
        InnermostRun() = &run;
        struct CEndRun
        {
            CRun& m_Run;
            ~CEndRun() { InnermostRun() = m_Run.m_pOuter; }
        } endRun{run};
        // Declared after endRun, so it is destroyed before the run is popped; while it exists,
        // fatal reports carry the script places.
        const Base::CFatalContext place(&AppendScriptPlaces, _pContext);

        const int r = _pContext->Execute();
        if (r == asEXECUTION_FINISHED)
        {
            // The extra reference needs both flags and a non-null object and function; without it
            // the returned object may not outlive the context.
            if (_bReturnFlagA && _bReturnFlagB)
            {
                void* pReturned = _pContext->GetReturnObject();
                const asIScriptFunction* pFunction = _pContext->GetFunction(0);
                if (pReturned && pFunction)
                {
                    asIScriptEngine* pEngine = _pContext->GetEngine();
                    pEngine->AddRefScriptObject(pReturned, pEngine->GetTypeInfoById(pFunction->GetReturnTypeId()));
                }
            }
            return true;
        }

        // Stays empty for outcomes other than a script exception, such as a suspended or aborted
        // run, which log only the call stack.
        Base::CString strException;
        if (r == asEXECUTION_EXCEPTION)
        {
            strException = Base::CString(_pContext->GetExceptionString());
            LogError("An exception occurred in the script\n" + strException);
            LogError("file: " + SectionOf(_pContext->GetExceptionFunction()));
            LogError("line: " + Base::CString(std::to_string(_pContext->GetExceptionLineNumber())));
            LogError("desc: " + strException);
        }
        LogCallStack(_pContext);

        // A kept native exception wins over the script-exception handling below. It is rethrown
        // only now, after the log lines and with the context stopped.
        if (run.m_Error)
            std::rethrow_exception(run.m_Error);
        // With the fatal switch on, a script exception becomes a Base::CException naming file and
        // line instead of the failed assertion.
        if (r == asEXECUTION_EXCEPTION && ScriptExceptionsFatal())
        {
            const char* szSection = nullptr;
            const int iLine = _pContext->GetExceptionLineNumber(nullptr, &szSection);
            throw Base::CException("r == AngelScript::asEXECUTION_FINISHED",
                                   "An exception occurred in the script at " +
                                       Place(_pContext->GetExceptionFunction(), szSection, iLine) + ": " +
                                       strException);
        }
        if (r == asEXECUTION_EXCEPTION)
            Base::Verify(false, "r == AngelScript::asEXECUTION_FINISHED",
                         "An exception occurred in the scripts. Read the logs for callstack.\n" + strException);
        // A non-exception failure reaches this return without an assertion; a script exception
        // reaches it after Verify.
        return false;
    }

    void SetScriptExceptionsFatal(bool _bFatal)
    {
        ScriptExceptionsFatal() = _bFatal;
    }

    bool AreScriptExceptionsFatal()
    {
        return ScriptExceptionsFatal();
    }
}
