#include "scripting/StringType.h"

#include <cstdint>
#include <cstring>
#include <map>

namespace Scripting
{
    namespace
    {
        // Each literal of a script becomes a string constant, one for each
        // text however many scripts and engines use it, alive until the
        // engines release its last use. The factory keeps the constants
        // itself: an engine holds them only inside its byte code, where a
        // pointer need not be aligned and the leak checker does not see it,
        // and the engines live to the process's end on every quit but an
        // exit code of 0.
        class CStringFactory : public asIStringFactory
        {
        public:
            const void* GetStringConstant(const char* _pData, asUINT _uLength) override
            {
                const void* pEnd = std::memchr(_pData, 0, _uLength);
                const std::size_t uLength =
                    pEnd ? static_cast<std::size_t>(static_cast<const char*>(pEnd) - _pData) : _uLength;
                const auto entry = Constants().try_emplace(Base::CString(_pData, uLength), 0).first;
                ++entry->second;
                return &entry->first;
            }
            // asERROR, changing nothing, for a pointer this factory did not
            // give out.
            int ReleaseStringConstant(const void* _pString) override
            {
                const auto* pString = static_cast<const Base::CString*>(_pString);
                const auto entry = Constants().find(*pString);
                if (entry == Constants().end() || &entry->first != pString)
                    return asERROR;
                if (--entry->second == 0)
                    Constants().erase(entry);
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

        private:
            // Each text's constant and how many uses hold it. Never
            // destroyed, so that an engine released while the process's
            // statics are destroyed still finds its constants.
            static std::map<Base::CString, std::uint32_t>& Constants()
            {
                static auto* const s_pConstants = new std::map<Base::CString, std::uint32_t>();
                return *s_pConstants;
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
