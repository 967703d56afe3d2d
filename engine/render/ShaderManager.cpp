/*
 * Owns one script compiler for vertex shaders and one for pixel shaders, and builds and tears down
 * shaders through them. Creating compiles the source under the program name, requires the result
 * to be a shader program, wraps it in the matching shader class and calls Create on it. Destroying
 * hands the program back to the compiler the manager holds at that moment, then calls Destroy on
 * the shader and deletes it. Replacing a compiler or deleting the manager shuts the held compiler
 * down and deletes it.
 */
#include "engine/render/ShaderManager.h"

#include "base/Assert.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProgram.h"
#include "engine/resources/ScriptCompiler.h"

namespace Engine
{
    namespace
    {
        // Shutdown runs before the delete, and the pointer is nulled through the reference so the
        // member never keeps a freed compiler; a null compiler does nothing, so unset compilers
        // are fine in the destructor.
        void DeleteCompiler(CScriptCompiler*& _pCompiler)
        {
            if (!_pCompiler)
                return;
            _pCompiler->Shutdown();
            delete _pCompiler;
            _pCompiler = nullptr;
        }

        // Null, reported, without a compiler; a program of another class ends
        // the program.
        template <class TShader>
        CShader* MakeShader(CScriptCompiler* _pCompiler, const Base::CString& _strProgramName,
                            const CTypedResourceHandle<CTypedScript<0>>& _hSource)
        {
            if (!Base::Verify(_pCompiler != nullptr, "pCompiler", "No shader compiler for " + _strProgramName))
                return nullptr;
            // The typed handle is turned into the plain script handle the compiler takes.
            CProgram* pProgram = _pCompiler->Compile(_strProgramName, CTypedResourceHandle<CScript>(_hSource));
            CShaderProgram* pShaderProgram = Base::DynamicCast<CShaderProgram>(pProgram, true);
            // The shader is built over the program and makes its back-end object before the caller
            // sees it.
            CShader* pShader = new TShader(pShaderProgram);
            pShader->Create();
            return pShader;
        }

        void ReleaseShader(CScriptCompiler* _pCompiler, CShader* _pShader)
        {
            if (!_pShader)
                return;
            // Without a compiler the program is not given back, but the shader is still destroyed
            // and deleted.
            if (_pCompiler)
                _pCompiler->ReleaseProgram(_pShader->GetProgram());
            _pShader->Destroy();
            delete _pShader;
        }
    }

    CShaderManager::~CShaderManager()
    {
        DeleteCompiler(m_pVertexShaderCompiler);
        DeleteCompiler(m_pPixelShaderCompiler);
    }

    void CShaderManager::SetVertexShaderCompiler(CScriptCompiler* _pCompiler)
    {
        // Without this early return, setting the same compiler again would delete it and then
        // store the freed pointer.
        if (_pCompiler == m_pVertexShaderCompiler)
            return;
        // Passing null just removes the compiler; later Create calls of that kind then return
        // null.
        DeleteCompiler(m_pVertexShaderCompiler);
        m_pVertexShaderCompiler = _pCompiler;
    }

    void CShaderManager::SetPixelShaderCompiler(CScriptCompiler* _pCompiler)
    {
        if (_pCompiler == m_pPixelShaderCompiler)
            return;
        DeleteCompiler(m_pPixelShaderCompiler);
        m_pPixelShaderCompiler = _pCompiler;
    }

    // Null, reported, without a vertex-shader compiler.
    CShader* CShaderManager::CreateVertexShader(const Base::CString& _strProgramName,
                                                const CTypedResourceHandle<CTypedScript<0>>& _hSource)
    {
        return MakeShader<CVertexShader>(m_pVertexShaderCompiler, _strProgramName, _hSource);
    }

    // Null, reported, without a pixel-shader compiler.
    CShader* CShaderManager::CreatePixelShader(const Base::CString& _strProgramName,
                                               const CTypedResourceHandle<CTypedScript<0>>& _hSource)
    {
        return MakeShader<CPixelShader>(m_pPixelShaderCompiler, _strProgramName, _hSource);
    }

    void CShaderManager::DestroyVertexShader(CShader* _pShader)
    {
        ReleaseShader(m_pVertexShaderCompiler, _pShader);
    }

    void CShaderManager::DestroyPixelShader(CShader* _pShader)
    {
        ReleaseShader(m_pPixelShaderCompiler, _pShader);
    }
}
