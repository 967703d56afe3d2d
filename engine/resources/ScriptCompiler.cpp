/*
 * Caches programs by the CRC string of a name and builds new ones from pending sources. On a cache
 * miss, Compile and CompileProject create a program through the concrete compiler, queue sources
 * with AddSource, run BuildPending and store the result with Cache, which adds the caller's
 * reference. ReleaseProgram drops references and takes the program out of the cache on the last
 * one. Shutdown destroys whatever is left.
 */
#include "engine/resources/ScriptCompiler.h"

#include "base/Assert.h"
#include "engine/resources/Program.h"
#include "engine/resources/ScriptProject.h"

namespace Engine
{
    CScriptCompiler::~CScriptCompiler() = default;

    void CScriptCompiler::Shutdown()
    {
        ProgramMap programs;
        // Swapping empties the member map before any program is destroyed, so the cache never
        // points at a deleted program, even while the loop runs.
        programs.swap(m_Programs);
        for (auto& entry : programs)
            Destroy(entry.second);
    }

    void CScriptCompiler::Build(CProgram* _pProgram)
    {
        (void)_pProgram;
    }

    bool CScriptCompiler::Link(CProgram* _pProgram)
    {
        return _pProgram->Compile();
    }

    // Refuses, with a report, an invalid handle; refuses silently a file
    // name that is already pending.
    bool CScriptCompiler::AddSource(const CTypedResourceHandle<CTypedScript<0>>& _hSource)
    {
        if (!Base::Verify(_hSource.IsValidHandle(), "_hSource.IsValidHandle()",
                          "A script source without a resource cannot be compiled"))
            return false;
        // emplace leaves an existing entry untouched, so the first handle for a file name stays,
        // and second is false for any later one.
        return m_Sources.emplace(_hSource->GetFileName(), _hSource).second;
    }

    // Ends the program for an invalid handle and for a script that is neither
    // a source nor a compiled object; passes a build's exception on.
    CProgram* CScriptCompiler::Compile(const Base::CString& _strName, const CTypedResourceHandle<CScript>& _hScript)
    {
        const Base::CCRCString key(_strName);
        if (CProgram* pCached = FindProgram(key))
        {
            pCached->AddRef();
            return pCached;
        }

        const IResource* pScript = _hScript.GetResource();
        CProgram* pProgram = CreateProgram(_strName, _hScript->GetEntryPoint());
        // Sources queued by earlier AddSource calls are still pending and join this build. If a
        // pending source has the same file name, this one is refused and the pending one is built
        // instead.
        if (pScript->IsTypeOf(Base::CTypeInfo<CTypedScript<0>>::GetID()))
        {
            AddSource(_hScript.StaticCast<CTypedScript<0>>());
            BuildPending(pProgram);
        }
        else
        {
            const CTypedResourceHandle<CTypedScript<1>> hObject = _hScript.StaticCast<CTypedScript<1>>();
            pProgram->LoadObject(hObject);
        }
        // Reached only after a cache miss, so Cache never overwrites an entry.
        return Cache(key, pProgram);
    }

    // Ends the program for an invalid handle; passes a build's exception on.
    CProgram* CScriptCompiler::CompileProject(const CTypedResourceHandle<CScriptProject>& _hProject)
    {
        const CScriptProject* pProject = static_cast<const CScriptProject*>(_hProject.GetResource());
        const Base::CCRCString key(pProject->GetName());
        if (CProgram* pCached = FindProgram(key))
        {
            pCached->AddRef();
            return pCached;
        }

        CProgram* pProgram = CreateProgram(pProject->GetName(), pProject->GetProjectName());
        // AddSource drops duplicate file names, and the map orders the rest by file name rather
        // than by the project's order.
        for (std::uint32_t i = 0; i < pProject->GetScriptCount(); ++i)
            AddSource(pProject->GetScript(i));
        BuildPending(pProgram);
        return Cache(key, pProgram);
    }

    void CScriptCompiler::ReleaseProgram(CProgram* _pProgram)
    {
        if (!_pProgram)
            return;
        _pProgram->ReleaseRef();
        if (_pProgram->IsReferenced())
            return;

        const auto it = m_Programs.find(Base::CCRCString(_pProgram->GetName()));
        // The pointer check leaves any other program cached under the same name in place; this
        // program is destroyed either way.
        if (it != m_Programs.end() && it->second == _pProgram)
            m_Programs.erase(it);
        Destroy(_pProgram);
    }

    CProgram* CScriptCompiler::FindProgram(const Base::CCRCString& _key) const
    {
        const auto it = m_Programs.find(_key);
        return it == m_Programs.end() ? nullptr : it->second;
    }

    void CScriptCompiler::BuildPending(CProgram* _pProgram)
    {
        try
        {
            Build(_pProgram);
            Link(_pProgram);
        }
        catch (...)
        {
            // A program that never reached the cache would be lost, and the
            // sources left pending would join the next build.
            ClearSources();
            Destroy(_pProgram);
            throw;
        }
        ClearSources();
    }

    CProgram* CScriptCompiler::Cache(const Base::CCRCString& _key, CProgram* _pProgram)
    {
        // This reference is the caller's; the map holds none, so ReleaseProgram can destroy the
        // program once callers are done.
        _pProgram->AddRef();
        m_Programs[_key] = _pProgram;
        return _pProgram;
    }

    void CScriptCompiler::Destroy(CProgram* _pProgram)
    {
        _pProgram->Release();
        delete _pProgram;
    }
}
