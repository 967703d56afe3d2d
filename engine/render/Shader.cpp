/*
 * Connects shaders to the application's renderer: each vertex or pixel shader asks the renderer
 * for a back-end object made from its program's entry-point name, binds and frees it through that
 * renderer, and writes matrix parameters as vertex-shader constants. The renderer is looked up
 * through the application instance on every call, so each operation does nothing when no
 * application or renderer exists.
 */
#include "engine/render/Shader.h"

#include "base/Assert.h"
#include "base/CRCString.h"
#include "engine/application/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"

namespace Engine
{
    namespace
    {
        CRenderer* ApplicationRenderer()
        {
            CApplication* pApplication = CApplication::GetInstance();
            return pApplication ? pApplication->GetRenderer() : nullptr;
        }

        Base::CString EntryPointOf(const CShaderProgram* _pProgram)
        {
            // An empty string for a null program, which the constructor reports but accepts, so
            // Create does not dereference it.
            return _pProgram ? _pProgram->GetEntryPointName() : Base::CString();
        }
    }

    // Reports a program that is not compiled and goes on.
    CShader::CShader(CShaderProgram* _pShaderProgram) : m_pShaderProgram(_pShaderProgram)
    {
        Base::Verify(_pShaderProgram && _pShaderProgram->IsCompiled(), "_pShaderProgram->IsCompiled()",
                     "Shader program should be compiled before creating Shader");
    }

    // Nothing without a program, a parameter or a renderer.
    void CShader::SetParameter(const Base::CString& _strName, const Maths::CMatrix& _mValue)
    {
        if (!m_pShaderProgram)
            return;
        // Looked up by the name's CRC first; only when that finds nothing is GetParameter asked
        // with the plain name.
        CShaderParameter* pParameter = m_pShaderProgram->FindParameter(Base::CCRCString(_strName));
        if (!pParameter)
            pParameter = m_pShaderProgram->GetParameter(_strName);
        CRenderer* pRenderer = ApplicationRenderer();
        if (pParameter && pRenderer)
            pRenderer->SetVertexShaderConstant(pParameter, _mValue);
    }

    bool CVertexShader::Create()
    {
        CShader::Create();
        if (CRenderer* pRenderer = ApplicationRenderer())
            m_pShaderObject = pRenderer->CreateVertexShader(EntryPointOf(m_pShaderProgram));
        // True even when the back-end object stays null; a failure shows only as a null
        // GetShaderObject.
        return true;
    }

    void CVertexShader::Destroy()
    {
        if (CRenderer* pRenderer = ApplicationRenderer())
            pRenderer->DestroyVertexShader(m_pShaderObject);
        // Nulled so a second Destroy passes null to the renderer, which does nothing with it.
        m_pShaderObject = nullptr;
    }

    void CVertexShader::Bind()
    {
        if (CRenderer* pRenderer = ApplicationRenderer())
            pRenderer->SetVertexShader(m_pShaderObject);
    }

    bool CPixelShader::Create()
    {
        CShader::Create();
        if (CRenderer* pRenderer = ApplicationRenderer())
            m_pShaderObject = pRenderer->CreatePixelShader(EntryPointOf(m_pShaderProgram));
        return true;
    }

    void CPixelShader::Destroy()
    {
        if (CRenderer* pRenderer = ApplicationRenderer())
            pRenderer->DestroyPixelShader(m_pShaderObject);
        m_pShaderObject = nullptr;
    }

    void CPixelShader::Bind()
    {
        if (CRenderer* pRenderer = ApplicationRenderer())
            pRenderer->SetPixelShader(m_pShaderObject);
    }
}
