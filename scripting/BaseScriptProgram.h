#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/Program.h"

#include <cstdint>
#include <vector>

namespace Scripting
{
    // A script object seen from native code.
    class CBaseScriptObject
    {
        BASE_DECLARE_ROOT_TYPE(CBaseScriptObject)
    public:
        CBaseScriptObject() = default;
        CBaseScriptObject(const CBaseScriptObject&) = delete;
        CBaseScriptObject& operator=(const CBaseScriptObject&) = delete;
        virtual ~CBaseScriptObject() = default;

        // Null when the object has no property of that index.
        virtual void* GetAddressOfProperty(std::uint32_t _uIndex) = 0;
    };

    // A program of a script language: adds script objects, methods as entry
    // points, garbage collection and class introspection.
    class CBaseScriptProgram : public Engine::CProgram
    {
        BASE_DECLARE_TYPE(CBaseScriptProgram, Engine::CProgram)
    public:
        using Engine::CProgram::CProgram;
        ~CBaseScriptProgram() override = default;

        // A new object of the script class; null when the program has no
        // script class of that name.
        virtual CBaseScriptObject* CreateObject(const Base::CString& _strClassName) = 0;
        virtual CBaseScriptObject* CloneObject(CBaseScriptObject* _pObject) = 0;
        virtual void DestroyObject(CBaseScriptObject* _pObject) = 0;
        virtual void GarbageCollect() = 0;
        // Makes the method of the object the entry point; the caller keeps
        // the object alive while it is selected.
        virtual void SetMethod(CBaseScriptObject* _pObject, const Base::CString& _strMethodName) = 0;
        virtual std::uint32_t GetClassCount() const = 0;
        // Empty for an index past the last class.
        virtual Base::CString GetClassName(std::uint32_t _uIndex) const = 0;
        // Appends the names and kinds (argument flags: 0x40 object, 0x01
        // float, 0x10 64-bit, 0x08 any other) of the class's properties,
        // the root base's first; nothing for an unknown class.
        virtual void GetClassProperties(const Base::CString& _strClassName, std::vector<Base::CString>& _vecNames,
                                        std::vector<std::uint32_t>& _vecKinds) const = 0;
    };
}
