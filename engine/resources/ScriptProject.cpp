#include "engine/resources/ScriptProject.h"

#include "base/Assert.h"
#include "base/Convert.h"

namespace Engine
{
    // Ends the program when the index is out of range.
    const CScriptProject::ScriptHandle& CScriptProject::GetScript(std::uint32_t _uIndex) const
    {
        Base::VerifyFatal(_uIndex < m_Scripts.size(), "_uIndex < GetScriptCount()",
                          "Script index " + Base::ConvertToString(_uIndex) + " is out of range in the project " +
                              GetName());
        return m_Scripts[_uIndex];
    }
}
