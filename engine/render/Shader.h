#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "maths/Matrix.h"

namespace Engine
{
    class CLibShaderWrap;
    class CShaderProgram;

    // A shader made from a compiled shader program: the back-end object the
    // application's renderer creates from the program's entry-point text.
    // The compiler owns the program.
    class CShader
    {
        BASE_DECLARE_ROOT_TYPE(CShader)
    public:
        // An uncompiled program is reported (not fatal); the shader is made
        // all the same.
        explicit CShader(CShaderProgram* _pShaderProgram);
        virtual ~CShader() = default;
        CShader(const CShader&) = delete;
        CShader& operator=(const CShader&) = delete;

        // Makes the back-end object; the base has none to make and answers true.
        virtual bool Create() { return true; }
        // Frees the back-end object; the base has none.
        virtual void Destroy() {}
        // Makes the shader the current one of its kind.
        virtual void Bind() = 0;

        // Writes the matrix into the parameter of the name, made on first use,
        // through the application's renderer. Nothing without a renderer or
        // when the program makes no such parameter.
        void SetParameter(const Base::CString& _strName, const Maths::CMatrix& _mValue);

        CShaderProgram* GetProgram() const { return m_pShaderProgram; }
        CLibShaderWrap* GetShaderObject() const { return m_pShaderObject; }

    protected:
        CShaderProgram* m_pShaderProgram;
        CLibShaderWrap* m_pShaderObject = nullptr;
    };

    class CVertexShader : public CShader
    {
        BASE_DECLARE_TYPE(CVertexShader, CShader)
    public:
        explicit CVertexShader(CShaderProgram* _pShaderProgram) : CShader(_pShaderProgram) {}
        ~CVertexShader() override = default;

        // Always true; the back-end object stays null when the renderer has
        // no vertex shaders or the source does not assemble.
        bool Create() override;
        void Destroy() override;
        void Bind() override;
    };

    class CPixelShader : public CShader
    {
        BASE_DECLARE_TYPE(CPixelShader, CShader)
    public:
        explicit CPixelShader(CShaderProgram* _pShaderProgram) : CShader(_pShaderProgram) {}
        ~CPixelShader() override = default;

        // Always true; the back-end object stays null when the renderer has
        // no pixel shaders or the source does not assemble.
        bool Create() override;
        void Destroy() override;
        void Bind() override;
    };
}
