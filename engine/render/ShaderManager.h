#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/Script.h"

namespace Engine
{
    class CScriptCompiler;
    class CShader;

    // Makes and destroys shaders through the two shader compilers it owns.
    // No compiler is plugged in yet, so the renderer keeps no shader manager
    // and every frame takes the fixed-function path.
    class CShaderManager : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CShaderManager, Base::IUncopyable)
    public:
        CShaderManager() = default;
        // Shuts both compilers down and deletes them.
        ~CShaderManager() override;

        // Take ownership of the compiler, replacing (and deleting) the earlier one.
        void SetVertexShaderCompiler(CScriptCompiler* _pCompiler);
        void SetPixelShaderCompiler(CScriptCompiler* _pCompiler);
        CScriptCompiler* GetVertexShaderCompiler() const { return m_pVertexShaderCompiler; }
        CScriptCompiler* GetPixelShaderCompiler() const { return m_pPixelShaderCompiler; }

        // A created vertex shader over the program the vertex-shader compiler
        // gives for the name. Null, reported (not fatal), without a compiler;
        // a program that is not a shader program ends the program.
        CShader* CreateVertexShader(const Base::CString& _strProgramName,
                                    const CTypedResourceHandle<CTypedScript<0>>& _hSource);
        // The same with the pixel-shader compiler.
        CShader* CreatePixelShader(const Base::CString& _strProgramName,
                                   const CTypedResourceHandle<CTypedScript<0>>& _hSource);
        // Give the program back to its compiler, destroy the back-end object
        // and delete the shader. Null does nothing.
        void DestroyVertexShader(CShader* _pShader);
        void DestroyPixelShader(CShader* _pShader);

    private:
        CScriptCompiler* m_pVertexShaderCompiler = nullptr;
        CScriptCompiler* m_pPixelShaderCompiler = nullptr;
    };
}
