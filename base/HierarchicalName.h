#pragma once

#include "base/String.h"

#include <cstdint>
#include <list>

namespace Base
{
    // A path-like name whose components are separated by "/", such as a
    // joint below its parents in a skeleton. Backslashes given to the *Path
    // operations become "/".
    class CHierarchicalName
    {
    public:
        CHierarchicalName() = default;
        explicit CHierarchicalName(const CString& _strPath);

        const CString& GetString() const { return m_strName; }

        // Adds "/" when the name is not empty, then the component unchanged.
        void Append(const CString& _strComponent);
        // Append, then every backslash of the whole name becomes "/".
        void AppendPath(const CString& _strPath);
        // The parent, "/" and the name; an empty name becomes the parent.
        void Prepend(const CString& _strParent);
        // Prepend, then every backslash of the whole name becomes "/".
        void PrependPath(const CString& _strParent);

        bool operator==(const CHierarchicalName& _other) const { return m_strName == _other.m_strName; }
        bool operator!=(const CHierarchicalName& _other) const { return m_strName != _other.m_strName; }
        bool operator<(const CHierarchicalName& _other) const { return m_strName < _other.m_strName; }

        // Appends the components to the list; does nothing without a list.
        void Split(std::list<CString>* _pLstComponents) const;
        std::uint32_t GetComponentCount() const;
        // The component at that index; empty past the last one.
        CString GetComponent(std::uint32_t _index) const;

        // Whether a text is a well-formed name: not empty, no separator at
        // either end, no two separators in a row ("/" or backslash).
        static bool IsValid(const CString& _strText);

    private:
        void ReplaceBackslashes();

        CString m_strName;
    };
}
