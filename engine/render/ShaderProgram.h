#pragma once

#include "base/CRCString.h"
#include "base/Managed.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/Program.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/Script.h"

#include <cstdint>
#include <map>

namespace Engine
{
    // A named shader constant: the first of the four vertex-shader constant
    // registers that receive a matrix.
    class CShaderParameter : public Base::IManaged
    {
        BASE_DECLARE_TYPE(CShaderParameter, Base::IManaged)
    public:
        CShaderParameter() = default;
        ~CShaderParameter() override = default;

        std::uint32_t GetRegister() const { return m_uRegister; }
        // Set by the compiler that made the parameter.
        void SetRegister(std::uint32_t _uRegister) { m_uRegister = _uRegister; }

    private:
        std::uint32_t m_uRegister = 0;
    };

    // A compiled shader program: the source it came from and its named
    // parameters. A concrete shader compiler derives it; none exists yet, so
    // shaders stay off.
    class CShaderProgram : public CProgram
    {
        BASE_DECLARE_TYPE(CShaderProgram, CProgram)
    public:
        using ParameterMap = std::map<Base::CCRCString, CShaderParameter*>;

        CShaderProgram(const Base::CString& _strName, const Base::CString& _strSecondText);
        // Deletes the parameters Release left.
        ~CShaderProgram() override;

        bool Init() override { return CProgram::Init(); }
        // Gives back one reference of every parameter and deletes those no
        // longer referenced; the program forgets them all.
        void Release() override;
        // Reports that a shader program runs only through its shader, and
        // returns false.
        bool Execute(ScriptArgumentList* _pArguments, bool _bReturnFlagA, bool _bReturnFlagB) override;
        // A new parameter of the concrete program for the name.
        virtual CShaderParameter* CreateParameter(const Base::CString& _strName) = 0;

        void SetSource(const CTypedResourceHandle<CTypedScript<0>>& _hSource) { m_hSource = _hSource; }
        const CTypedResourceHandle<CTypedScript<0>>& GetSource() const { return m_hSource; }

        // The parameter of the name, or null.
        CShaderParameter* FindParameter(const Base::CCRCString& _name) const;
        // The parameter of the name, made by CreateParameter the first time,
        // with one more reference for the caller. Null when the concrete
        // program makes none.
        CShaderParameter* GetParameter(const Base::CString& _strName);

    private:
        CTypedResourceHandle<CTypedScript<0>> m_hSource;
        ParameterMap m_Parameters;
    };
}
