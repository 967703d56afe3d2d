#pragma once

#include "base/CRCString.h"
#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/Script.h"

#include <map>

namespace Engine
{
    class CProgram;
    class CScriptProject;

    // The abstract compiler of scripts and shaders. It collects the sources
    // of the program being built, lets the concrete compiler create, fill
    // and compile the program, and caches every program under the CRC of its
    // name: a later request for the name gets the same program, whatever
    // script it passes. The cache holds no reference of its own; a program
    // lives while some caller holds it, or until Shutdown.
    //
    // The owner calls Init after construction and Shutdown before deletion.
    class CScriptCompiler
    {
        BASE_DECLARE_ROOT_TYPE(CScriptCompiler)
    public:
        using SourceMap = std::map<Base::CFileName, CTypedResourceHandle<CTypedScript<0>>>;
        using ProgramMap = std::map<Base::CCRCString, CProgram*>;

        CScriptCompiler() = default;
        CScriptCompiler(const CScriptCompiler&) = delete;
        CScriptCompiler& operator=(const CScriptCompiler&) = delete;

        // A concrete compiler calls it first, then creates its engine.
        virtual bool Init() { return true; }
        // Releases and deletes every cached program, even those still held.
        virtual void Shutdown();
        // Deletes no program: Shutdown must have run.
        virtual ~CScriptCompiler();
        // Adds the pending sources, in their order, to the program. The base
        // adds nothing.
        virtual void Build(CProgram* _pProgram);
        // The program's Compile.
        virtual bool Link(CProgram* _pProgram);
        // A new program of the concrete class, already through its Init.
        virtual CProgram* CreateProgram(const Base::CString& _strName, const Base::CString& _strSecondText) = 0;

        // False, and the pending source stays, when a source of the same file
        // name is pending; an invalid handle is reported (not fatal) and
        // refused. Otherwise the handle (a new reference) is pending.
        bool AddSource(const CTypedResourceHandle<CTypedScript<0>>& _hSource);
        // The program of the name, with a reference for the caller. A new
        // one is built from the source (Build, then Link) or takes the
        // compiled object (LoadObject). A script of neither form, and an
        // invalid handle, end the program. An exception of the build leaves
        // nothing behind: the program is released and deleted, the pending
        // sources emptied, and the exception passes on.
        CProgram* Compile(const Base::CString& _strName, const CTypedResourceHandle<CScript>& _hScript);
        // The program of the project resource's name, with a reference for
        // the caller; a new one is built from every script of the project.
        // Build sees them in file-name order, each file once. An invalid
        // handle ends the program; an exception of the build is handled as
        // in Compile.
        CProgram* CompileProject(const CTypedResourceHandle<CScriptProject>& _hProject);
        // Gives back the caller's reference; the last one releases and
        // deletes the program. Null does nothing.
        void ReleaseProgram(CProgram* _pProgram);

        // The cached program, without a reference; null when there is none.
        CProgram* FindProgram(const Base::CCRCString& _key) const;
        void ClearSources() { m_Sources.clear(); }

        const SourceMap& GetSources() const { return m_Sources; }
        const ProgramMap& GetPrograms() const { return m_Programs; }

    private:
        // Build and Link with the pending sources, which are emptied
        // afterwards; on an exception the program is released and deleted
        // before it passes on.
        void BuildPending(CProgram* _pProgram);
        // Adds the caller's reference and caches the program under the key.
        CProgram* Cache(const Base::CCRCString& _key, CProgram* _pProgram);
        // Release, then delete.
        static void Destroy(CProgram* _pProgram);

        SourceMap m_Sources;
        ProgramMap m_Programs;
    };
}
