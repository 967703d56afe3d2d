#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "scripting/AngelScript.h"
#include "scripting/BaseScriptProgram.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Scripting
{
    // One instance of a script class; owns one reference to it.
    class CAngelScriptObject : public CBaseScriptObject
    {
        BASE_DECLARE_TYPE(CAngelScriptObject, CBaseScriptObject)
    public:
        // Takes over the reference the caller holds.
        explicit CAngelScriptObject(asIScriptObject* _pObject) : m_pObject(_pObject) {}
        ~CAngelScriptObject() override;

        void* GetAddressOfProperty(std::uint32_t _uIndex) override;
        asIScriptObject* GetScriptObject() const { return m_pObject; }

    private:
        asIScriptObject* m_pObject;
    };

    // One script module built from a project or a source, run through its
    // entry-point function or a method of a selected script object.
    class CAngelScriptProgram : public CBaseScriptProgram
    {
        BASE_DECLARE_TYPE(CAngelScriptProgram, CBaseScriptProgram)
    public:
        // Adds a reference to the engine, which Release gives back.
        CAngelScriptProgram(const Base::CString& _strName, const Base::CString& _strSecondText,
                            asIScriptEngine* _pEngine);
        ~CAngelScriptProgram() override = default;

        // Creates the module, replacing any of the same name; false when
        // none was obtained.
        bool Init() override;
        // Discards the module and releases the engine.
        void Release() override;
        // A compiled object brings no code: the program is compiled and empty.
        bool LoadObject(const Engine::CTypedResourceHandle<Engine::CTypedScript<1>>& _hObject) override;
        // Logs "Compiling <name>" and builds the module; a failed build
        // throws "Cannot compile scripts" after the engine's messages, with
        // a context naming each file of the build ("compiling <file>").
        // The build runner's exception (see SetBuildRunner) passes on, after
        // the program has let go of its engine (LetGoOfEngine).
        bool Compile() override;
        // Runs the entry point, or the selected method, in a context of its
        // own; false when it did not finish. What ExecuteContext throws
        // goes on to the caller.
        bool Execute(Engine::ScriptArgumentList* _pArguments, bool _bReturnFlagA, bool _bReturnFlagB) override;
        // Looks the new function up (a missing one is reported, and Execute
        // then fails) and leaves method mode.
        void OnEntryPointChanged(const Base::CString& _strOldEntryPoint,
                                 const Base::CString& _strNewEntryPoint) override;

        // Null, with a report, for a class that is not a script class.
        CBaseScriptObject* CreateObject(const Base::CString& _strClassName) override;
        CBaseScriptObject* CloneObject(CBaseScriptObject* _pObject) override;
        void DestroyObject(CBaseScriptObject* _pObject) override;
        void GarbageCollect() override;
        // A missing method is reported; Execute then fails.
        void SetMethod(CBaseScriptObject* _pObject, const Base::CString& _strMethodName) override;
        std::uint32_t GetClassCount() const override;
        Base::CString GetClassName(std::uint32_t _uIndex) const override;
        void GetClassProperties(const Base::CString& _strClassName, std::vector<Base::CString>& _vecNames,
                                std::vector<std::uint32_t>& _vecKinds) const override;

        // How Compile has the library build the module: the module's own
        // Build unless a runner is set (null: the module's Build again),
        // for every program of the process. A runner returns what the
        // library's Build returned, or leaves the build part-way by
        // throwing (a harness whose build passed its time); the library's
        // state is then not known, so its engine must never be called again.
        using BuildRunner = int (*)(asIScriptModule* _pModule);
        static void SetBuildRunner(BuildRunner _pRunner);

        // Forgets the module and the engine without another call to them
        // (the engine's build did not finish): the program is not compiled,
        // runs nothing and its Release does nothing.
        void LetGoOfEngine();
        // Whether the program let go of its engine.
        bool HasLostEngine() const { return m_bEngineLost; }

        // The file a section of the module was read from, as it lies on
        // disk (the compiler tells each); a section not told is its own
        // name.
        void SetSectionFile(const Base::CString& _strSection, const Base::CString& _strFile);
        Base::CString GetSectionFile(const Base::CString& _strSection) const;
        // The files of every section told, in the order they were told.
        std::vector<Base::CString> GetSectionFiles() const;
        // A build's fatal context (Base::CFatalContext's lines function):
        // one "compiling" line for each file of _pFiles, a
        // std::vector<Base::CString>.
        static void AppendCompiledFiles(const void* _pFiles, std::vector<Base::CString>& _vecLines);
        // The program whose module this is; null for a module of no program.
        static const CAngelScriptProgram* OfModule(const asIScriptModule* _pModule);

        asIScriptModule* GetModule() const { return m_pModule; }
        asIScriptEngine* GetEngine() const { return m_pEngine; }
        int GetFunctionID() const { return m_FunctionID; }
        int GetMethodID() const { return m_MethodID; }

    private:
        asIScriptEngine* m_pEngine;
        asIScriptModule* m_pModule = nullptr;
        int m_FunctionID = -1;
        asIScriptObject* m_pSelectedObject = nullptr;
        int m_MethodID = -1;
        // The functions of the two ids, which the module keeps alive.
        asIScriptFunction* m_pFunction = nullptr;
        asIScriptFunction* m_pMethod = nullptr;
        std::map<Base::CString, Base::CString> m_SectionFiles;
        // The sections in the order they were told.
        std::vector<Base::CString> m_vecSections;
        bool m_bEngineLost = false;
    };
}
