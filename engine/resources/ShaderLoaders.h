#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/ScriptLoader.h"

namespace Engine
{
    // The four shader file types. Each file's bytes, uninterpreted, become
    // the text of a script resource: a source (CTypedScript<0>) for
    // "pssource" and "vssource", a compiled object (CTypedScript<1>) for
    // "psobject" and "vsobject". Assembling and using them is the renderer's
    // work. None of them streams. CreateResource ends the program when a
    // resource of another class already has the name.

    class CPixelShaderSourceLoader : public CScriptLoader
    {
        BASE_DECLARE_TYPE(CPixelShaderSourceLoader, CScriptLoader)
    public:
        CPixelShaderSourceLoader() = default;
        ~CPixelShaderSourceLoader() override = default;

        // The source script of the name, created when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };

    class CPixelShaderObjectLoader : public CScriptLoader
    {
        BASE_DECLARE_TYPE(CPixelShaderObjectLoader, CScriptLoader)
    public:
        CPixelShaderObjectLoader() = default;
        ~CPixelShaderObjectLoader() override = default;

        // The compiled-object script of the name, created when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };

    class CVertexShaderSourceLoader : public CScriptLoader
    {
        BASE_DECLARE_TYPE(CVertexShaderSourceLoader, CScriptLoader)
    public:
        CVertexShaderSourceLoader() = default;
        ~CVertexShaderSourceLoader() override = default;

        // The source script of the name, created when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };

    class CVertexShaderObjectLoader : public CScriptLoader
    {
        BASE_DECLARE_TYPE(CVertexShaderObjectLoader, CScriptLoader)
    public:
        CVertexShaderObjectLoader() = default;
        ~CVertexShaderObjectLoader() override = default;

        // The compiled-object script of the name, created when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };
}
