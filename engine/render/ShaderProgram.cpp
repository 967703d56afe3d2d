/*
 * Keeps a compiled shader program's parameters by the CRC of their name, each made once by the
 * concrete program's CreateParameter and shared through reference counts. GetParameter finds or
 * creates a parameter and adds a reference for the caller. Release gives back one reference of
 * each parameter, deletes those left unreferenced and empties the map, so the destructor deletes
 * only what is still mapped, which after Release is nothing. Execute never runs the program.
 */
#include "engine/render/ShaderProgram.h"

#include "base/Assert.h"

namespace Engine
{
    CShaderProgram::CShaderProgram(const Base::CString& _strName, const Base::CString& _strSecondText)
        : CProgram(_strName, _strSecondText)
    {
    }

    CShaderProgram::~CShaderProgram()
    {
        for (auto& entry : m_Parameters)
            delete entry.second;
    }

    void CShaderProgram::Release()
    {
        for (auto& entry : m_Parameters)
        {
            CShaderParameter* pParameter = entry.second;
            // The check keeps a parameter whose references were all given back from being released
            // again.
            if (pParameter->IsReferenced())
                pParameter->ReleaseRef();
            // A parameter a caller still references is not deleted here, but the clear below drops
            // it from the map, so the program no longer reaches it.
            if (!pParameter->IsReferenced())
                delete pParameter;
        }
        m_Parameters.clear();
    }

    // Always reports and returns false.
    bool CShaderProgram::Execute(ScriptArgumentList* _pArguments, bool _bReturnFlagA, bool _bReturnFlagB)
    {
        (void)_pArguments;
        (void)_bReturnFlagA;
        (void)_bReturnFlagB;
        Base::Verify(false, "0",
                     "Cannot execute a shader program, it should be handled by the CShader class wich would pass it "
                     "to the render");
        return false;
    }

    CShaderParameter* CShaderProgram::FindParameter(const Base::CCRCString& _name) const
    {
        const auto it = m_Parameters.find(_name);
        return it == m_Parameters.end() ? nullptr : it->second;
    }

    // Null when the concrete program makes no parameter for the name.
    CShaderParameter* CShaderProgram::GetParameter(const Base::CString& _strName)
    {
        // The CRC is built once and serves both for the lookup and as the map key.
        const Base::CCRCString name(_strName);
        CShaderParameter* pParameter = FindParameter(name);
        if (!pParameter)
        {
            pParameter = CreateParameter(_strName);
            // A null from CreateParameter is not stored, so the next call for the name asks again.
            if (!pParameter)
                return nullptr;
            m_Parameters[name] = pParameter;
        }
        // Every call, the first included, adds a reference, so two calls for one name add two
        // references to the same object.
        pParameter->AddRef();
        return pParameter;
    }
}
