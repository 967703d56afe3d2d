#include "scripting/ExecuteContext.h"

#include "base/Assert.h"
#include "base/Logger.h"
#include "base/String.h"
#include "scripting/ScriptArgument.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace Scripting
{
    namespace
    {
        constexpr std::int32_t s_iLevelError = 2;

        void LogError(const Base::CString& _strText)
        {
            Base::CLogger::GetInstance().Log(_strText, s_iLevelError, 0);
        }

        template <class T>
        T ReadValue(const void* _pAddress)
        {
            T value;
            std::memcpy(&value, _pAddress, sizeof(T));
            return value;
        }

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

        Base::CString SectionOf(const asIScriptFunction* _pFunction)
        {
            const char* szSection = _pFunction ? _pFunction->GetScriptSectionName() : nullptr;
            return Base::CString(szSection);
        }

        void LogCallStack(asIScriptContext* _pContext)
        {
            LogError("Call Stack");
            for (asUINT uLevel = 0; uLevel < _pContext->GetCallstackSize(); ++uLevel)
            {
                const char* szSection = nullptr;
                const int iLine = _pContext->GetLineNumber(uLevel, nullptr, &szSection);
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
        return _pArguments ? ExecuteContext(_pContext, _pArguments->data(), _pArguments->size(), _bReturnFlagA,
                                            _bReturnFlagB)
                           : ExecuteContext(_pContext, nullptr, 0, _bReturnFlagA, _bReturnFlagB);
    }

    bool ExecuteContext(asIScriptContext* _pContext, const CScriptArgument* _pArguments, std::size_t _uCount,
                        bool _bReturnFlagA, bool _bReturnFlagB)
    {
        for (std::size_t i = 0; _pArguments && i < _uCount; ++i)
            SetArgument(_pContext, static_cast<asUINT>(i), _pArguments[i]);

        const int r = _pContext->Execute();
        if (r == asEXECUTION_FINISHED)
        {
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

        if (r == asEXECUTION_EXCEPTION)
            Base::Verify(false, "r == AngelScript::asEXECUTION_FINISHED",
                         "An exception occurred in the scripts. Read the logs for callstack.\n" + strException);
        return false;
    }
}
