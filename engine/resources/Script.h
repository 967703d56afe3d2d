#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"

#include <list>

namespace Engine
{
    // The text of one script or shader file, kept byte for byte. Its two
    // typed forms tell a source from a compiled object.
    class CScript : public IResource
    {
        BASE_DECLARE_TYPE(CScript, IResource)
    public:
        CScript() = default;
        ~CScript() override = default;

        // False for an empty file and for a script not loaded yet.
        virtual bool HasText() const { return !m_strText.empty(); }

        const Base::CString& GetText() const { return m_strText; }
        void SetText(const Base::CString& _strText) { m_strText = _strText; }

        // The text handed to the compiler with a program made from this
        // script; nothing sets it, so it is empty.
        const Base::CString& GetEntryPoint() const { return m_strEntryPoint; }
        void SetEntryPoint(const Base::CString& _strEntryPoint) { m_strEntryPoint = _strEntryPoint; }

        // Further texts kept beside the file's own; nothing reads them.
        void AddText(const Base::CString& _strText) { m_lstTexts.push_back(_strText); }
        const std::list<Base::CString>& GetTexts() const { return m_lstTexts; }

    private:
        Base::CString m_strEntryPoint;
        Base::CString m_strText;
        std::list<Base::CString> m_lstTexts;
    };

    // Form 0 is a source to compile, form 1 a compiled object.
    template <int Form>
    class CTypedScript : public CScript
    {
        BASE_DECLARE_TYPE(CTypedScript, CScript)
    public:
        CTypedScript() = default;
        ~CTypedScript() override = default;

        // An empty script, for the resource manager's GetOrCreateResource.
        static CTypedScript* Create() { return new CTypedScript(); }
    };
}
