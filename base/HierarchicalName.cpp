/*
 * Keeps a name as one "/"-separated string and grows or queries it in place. Append and Prepend
 * join a part with a single "/", and the *Path variants then turn every backslash in the whole
 * stored name into "/", earlier parts included. The component queries scan that same string for
 * "/" each time, so there is no separate list to keep in step. IsValid only checks a text and does
 * not touch any name.
 */
#include "base/HierarchicalName.h"

namespace Base
{
    CHierarchicalName::CHierarchicalName(const CString& _strPath)
    {
        AppendPath(_strPath);
    }

    void CHierarchicalName::Append(const CString& _strComponent)
    {
        // The separator goes only between parts, so appending "a" then "b" to an empty name gives
        // "a/b", with no leading "/".
        if (!m_strName.IsEmpty())
            m_strName += '/';
        m_strName += _strComponent;
    }

    void CHierarchicalName::AppendPath(const CString& _strPath)
    {
        Append(_strPath);
        // Converting after the join also rewrites backslashes that an earlier plain Append left in
        // the name.
        ReplaceBackslashes();
    }

    void CHierarchicalName::Prepend(const CString& _strParent)
    {
        if (m_strName.IsEmpty())
            m_strName = _strParent;
        else
            m_strName = _strParent + "/" + m_strName;
    }

    void CHierarchicalName::PrependPath(const CString& _strParent)
    {
        Prepend(_strParent);
        ReplaceBackslashes();
    }

    void CHierarchicalName::Split(std::list<CString>* _pLstComponents) const
    {
        if (!_pLstComponents)
            return;
        m_strName.Split(*_pLstComponents, "/");
    }

    std::uint32_t CHierarchicalName::GetComponentCount() const
    {
        if (m_strName.IsEmpty())
            return 0;
        // The count is the number of separators plus one, so "a/b/c" gives 3 and "a//b" also gives
        // 3, counting the empty middle part.
        std::uint32_t count = 1;
        for (char c : m_strName)
        {
            if (c == '/')
                ++count;
        }
        return count;
    }

    CString CHierarchicalName::GetComponent(std::uint32_t _index) const
    {
        std::size_t start = 0;
        for (std::uint32_t i = 0; i < _index; ++i)
        {
            const std::size_t separator = m_strName.find('/', start);
            // An index beyond the last separator has no component, so the result is empty.
            if (separator == std::string::npos)
                return CString();
            start = separator + 1;
        }
        const std::size_t end = m_strName.find('/', start);
        // For "a/b/c" and index 1, start is 2 and end is 3, so the result is "b". The last
        // component runs to the end of the string.
        return CString(m_strName.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }

    bool CHierarchicalName::IsValid(const CString& _strText)
    {
        if (_strText.IsEmpty() || _strText.front() == '/' || _strText.front() == '\\')
            return false;
        // The front was already found not to be a separator, so a one-character text such as "a"
        // is valid.
        if (_strText.size() == 1)
            return true;
        if (_strText.back() == '/' || _strText.back() == '\\')
            return false;
        return _strText.find("//") == std::string::npos && _strText.find("\\\\") == std::string::npos;
    }

    void CHierarchicalName::ReplaceBackslashes()
    {
        m_strName.ReplaceAll("\\", "/");
    }
}
