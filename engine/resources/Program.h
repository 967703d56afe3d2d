#pragma once

#include "base/Managed.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/Script.h"

#include <vector>

namespace Scripting
{
    class CScriptArgument;
}

namespace Engine
{
    // The arguments of a script function, the i-th passed as its i-th
    // parameter; the record belongs to the scripting layer.
    using ScriptArgumentList = std::vector<Scripting::CScriptArgument>;

    // A compiled program shared by name: game scripts and shader programs
    // alike. The compiler that made it counts its users and deletes it when
    // the last one gives it back (CScriptCompiler::ReleaseProgram); the
    // count itself never deletes.
    class CProgram : public Base::IManaged
    {
        BASE_DECLARE_TYPE(CProgram, Base::IManaged)
    public:
        // Not compiled, no users, the entry point "main".
        CProgram(const Base::CString& _strName, const Base::CString& _strSecondText);
        ~CProgram() override = default;

        // Creates what the program compiles into; false when that fails. The
        // base has nothing to create.
        virtual bool Init() { return true; }
        // Frees what Init created; called once, just before deletion.
        virtual void Release() {}
        // Takes a compiled object in place of a build; false when the object
        // cannot be used.
        virtual bool LoadObject(const CTypedResourceHandle<CTypedScript<1>>& _hObject) = 0;
        // Compiles what the compiler's Build added and looks the entry point
        // up; sets m_bCompiled and returns it.
        virtual bool Compile() = 0;
        // Runs the entry point with the arguments (null for none); false when
        // it could not run.
        virtual bool Execute(ScriptArgumentList* _pArguments, bool _bReturnFlagA, bool _bReturnFlagB) = 0;
        // Called by SetEntryPoint with the effective names ("main" for an
        // empty one) when the entry point changes.
        virtual void OnEntryPointChanged(const Base::CString& _strOldEntryPoint,
                                         const Base::CString& _strNewEntryPoint);

        bool IsCompiled() const { return m_bCompiled; }
        // The key of the compiler's cache.
        const Base::CString& GetName() const { return m_strName; }
        // The text given at creation, kept without further use.
        const Base::CString& GetSecondText() const { return m_strSecondText; }
        // The stored entry point, empty when none was set.
        const Base::CString& GetEntryPointName() const { return m_strEntryPoint; }
        // The stored entry point, or "main" when it is empty.
        const Base::CString& GetEntryPoint() const;
        // False, and nothing changes, when _strName equals GetEntryPoint;
        // otherwise stores it, calls OnEntryPointChanged with the old and the
        // new GetEntryPoint and returns true. An empty name stands for "main"
        // again, but is still a change when nothing was stored.
        bool SetEntryPoint(const Base::CString& _strName);

        // The entry point of a program whose entry point was never set.
        static const Base::CString& GetDefaultEntryPoint();

    protected:
        bool m_bCompiled = false;

    private:
        Base::CString m_strEntryPoint;
        Base::CString m_strName;
        Base::CString m_strSecondText;
    };
}
