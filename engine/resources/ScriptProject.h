#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/Script.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    // The source scripts that make up one program, in the order the project
    // file lists them. The project holds a reference to each of them.
    class CScriptProject : public IResource
    {
        BASE_DECLARE_TYPE(CScriptProject, IResource)
    public:
        using ScriptHandle = CTypedResourceHandle<CTypedScript<0>>;

        CScriptProject() = default;
        ~CScriptProject() override = default;

        // An empty project, for the resource manager's GetOrCreateResource.
        static CScriptProject* Create() { return new CScriptProject(); }

        // The text handed to the compiler as the program's second text; the
        // loader leaves it empty. The resource's own name (GetName) is the
        // program's name.
        const Base::CString& GetProjectName() const { return m_strName; }

        std::uint32_t GetScriptCount() const { return static_cast<std::uint32_t>(m_Scripts.size()); }
        // An index at or past the count ends the program.
        const ScriptHandle& GetScript(std::uint32_t _uIndex) const;
        void AddScript(const ScriptHandle& _hScript) { m_Scripts.push_back(_hScript); }

    private:
        std::vector<ScriptHandle> m_Scripts;
        Base::CString m_strName;
    };
}
