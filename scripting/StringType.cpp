#include "scripting/StringType.h"

#include <cstring>

namespace Scripting
{
    namespace
    {
        // Each literal of a script becomes one string constant, alive until
        // the engine releases it.
        class CStringFactory : public asIStringFactory
        {
        public:
            const void* GetStringConstant(const char* _pData, asUINT _uLength) override
            {
                const void* pEnd = std::memchr(_pData, 0, _uLength);
                const std::size_t uLength =
                    pEnd ? static_cast<std::size_t>(static_cast<const char*>(pEnd) - _pData) : _uLength;
                return new Base::CString(_pData, uLength);
            }
            int ReleaseStringConstant(const void* _pString) override
            {
                delete static_cast<const Base::CString*>(_pString);
                return asSUCCESS;
            }
            int GetRawStringData(const void* _pString, char* _pData, asUINT* _puLength) const override
            {
                const auto* pString = static_cast<const Base::CString*>(_pString);
                if (_puLength)
                    *_puLength = static_cast<asUINT>(pString->size());
                if (_pData)
                    std::memcpy(_pData, pString->data(), pString->size());
                return asSUCCESS;
            }
        };

        CStringFactory s_StringFactory;
    }

    CScriptTypeRegistrar<Base::CString> RegisterStringType(CAngelScriptCompiler* _pCompiler)
    {
        CScriptTypeRegistrar<Base::CString> registrar(_pCompiler, "CString");
        asIScriptEngine* pEngine = _pCompiler->GetEngine();
        const asDWORD uFlags =
            asOBJ_VALUE | asGetTypeTraits<Base::CString>() | ScriptAlignmentFlags<Base::CString>();
        if (pEngine->RegisterObjectType("CString", sizeof(Base::CString), uFlags) < 0)
            return registrar;
        if (pEngine->RegisterObjectBehaviour("CString", asBEHAVE_CONSTRUCT, "void f()",
                                             asFunctionPtr(&ConstructValue<Base::CString>), asCALL_CDECL_OBJFIRST) < 0)
            return registrar;
        if (pEngine->RegisterObjectBehaviour("CString", asBEHAVE_CONSTRUCT, "void f(const CString&in)",
                                             asFunctionPtr(&CopyConstructValue<Base::CString>),
                                             asCALL_CDECL_OBJFIRST) < 0)
            return registrar;
        if (pEngine->RegisterObjectBehaviour("CString", asBEHAVE_DESTRUCT, "void f()",
                                             asFunctionPtr(&DestructValue<Base::CString>), asCALL_CDECL_OBJFIRST) < 0)
            return registrar;
        pEngine->RegisterStringFactory("CString", &s_StringFactory);
        return registrar;
    }
}
