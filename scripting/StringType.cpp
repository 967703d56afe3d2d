/*
 * Registers CString with the engine as a value type in steps: the type, the default constructor,
 * the copy constructor and the destructor. It then installs the compiler's string factory for
 * literals. A negative result at any of the first four steps returns the registrar at once, so the
 * remaining steps are never attempted.
 */
#include "scripting/StringType.h"

#include "scripting/StringFactory.h"

namespace Scripting
{
    CScriptTypeRegistrar<Base::CString> RegisterStringType(CAngelScriptCompiler* _pCompiler)
    {
        CScriptTypeRegistrar<Base::CString> registrar(_pCompiler, "CString");
        asIScriptEngine* pEngine = _pCompiler->GetEngine();
        const asDWORD uFlags =
            asOBJ_VALUE | asGetTypeTraits<Base::CString>() | ScriptAlignmentFlags<Base::CString>();
        // The flags join the value-type flag with the C++ traits and alignment of Base::CString,
        // so the engine's construct, copy and destruct calls match the real class.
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
        // Reached only after all four registrations succeed. The factory is passed by address, so
        // it must outlive the engine's use of it.
        pEngine->RegisterStringFactory("CString", &_pCompiler->GetStringFactory());
        return registrar;
    }
}
