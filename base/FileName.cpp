/*
 * Splits file-name text into folder, base name and extension, and joins them back. Set and
 * IsValidText share SplitText. Set builds the folder and extension objects, whose constructors end
 * the program on bad text, and then checks the whole name. IsValidText runs the same checks
 * without ending anything: it sets the extension unchecked and asks IsValid. Combine, the
 * full-name getters and the ordering all work on the joined text.
 */
#include "base/FileName.h"

#include "base/Assert.h"

namespace Base
{
    const CFileName& CFileName::Empty()
    {
        static const CFileName s_fileNameEmpty;
        return s_fileNameEmpty;
    }

    CFileName::CFileName(const CString& _strText)
    {
        Set(_strText);
    }

    CFileName::CFileName(const char* _szText)
    {
        Set(CString(_szText));
    }

    // Ends the program when a part or the whole name is not valid.
    void CFileName::Set(const CString& _strText)
    {
        // Copied first: the text may be one of this name's own parts.
        CString strText(_strText);
        strText.ReplaceAll("/", "\\");
        CString strDirText;
        CString strExtensionText;
        SplitText(strText, strDirText, strExtensionText, m_strFileNameNoExt);
        // The parts' own setters end the program on an invalid folder or
        // extension, with their own messages.
        m_DirName = strDirText.empty() ? CDirName::Empty() : CDirName(strDirText);
        m_Extension = CExtension(strExtensionText);
        // An empty text leaves an empty name, which IsValid would refuse for having neither base
        // name nor extension, so it is kept without the check.
        if (strText.empty())
            return;
        VerifyFatal(IsValid(), "IsValid()", ReportedPath(strText, "\"") + " is an invalid file name");
    }

    bool CFileName::IsValidText(const CString& _strText)
    {
        CString strText(_strText);
        strText.ReplaceAll("/", "\\");
        CString strDirText;
        CString strExtensionText;
        CString strFileNameNoExt;
        SplitText(strText, strDirText, strExtensionText, strFileNameNoExt);
        if (!CDirName::IsValidText(strDirText))
            return false;
        CFileName fileName;
        // SetExtension skips CExtension's check, so a bad extension only makes IsValid false
        // instead of ending the program.
        fileName.SetExtension(strExtensionText);
        fileName.m_strFileNameNoExt = strFileNameNoExt;
        return fileName.IsValid();
    }

    void CFileName::SplitText(const CString& _strText, CString& _strDirText, CString& _strExtensionText,
                              CString& _strFileNameNoExt)
    {
        _strDirText.clear();
        _strExtensionText.clear();
        _strFileNameNoExt.clear();
        if (_strText.empty())
            return;
        // For "\a.txt" the separator is at 0 and the folder is "\". For "dir\a.txt" the folder is
        // "dir", without the separator. With no separator the folder stays empty.
        const std::size_t lastSeparator = _strText.rfind('\\');
        if (lastSeparator == 0)
            _strDirText = "\\"; // a file at the root keeps its root
        else if (lastSeparator != std::string::npos)
            _strDirText = _strText.GetSubString(0, static_cast<std::uint32_t>(lastSeparator));

        // Only a dot of the name itself starts the extension: a folder such
        // as "games\with.dot\" has none to give.
        const std::size_t nameStart = lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
        const std::size_t lastDot = _strText.rfind('.');
        if (lastDot != std::string::npos && lastDot >= nameStart)
            _strExtensionText = _strText.GetSubString(static_cast<std::uint32_t>(lastDot + 1));

        // For "notes.txt" the base name is "notes" and the extension "txt". For "with.dot\readme"
        // the last dot lies before nameStart, so there is no extension and the base name runs to
        // the end: "readme".
        const std::size_t nameEnd = _strExtensionText.empty() ? _strText.size() : lastDot;
        _strFileNameNoExt = CString(_strText.substr(nameStart, nameEnd - nameStart));
    }

    CFileName CFileName::Combine(const CDirName& _dirName, const CFileName& _fileName)
    {
        // The folder text is put in front as it is, and the result goes back through Set, so the
        // joined name is split and validated again.
        return CFileName(static_cast<const CString&>(_dirName) + _fileName.GetFullFileName());
    }

    CString CFileName::GetFileName() const
    {
        if (m_Extension.empty())
            return m_strFileNameNoExt;
        return m_strFileNameNoExt + "." + m_Extension;
    }

    CString CFileName::GetFullFileName() const
    {
        CString strFullFileName;
        GetFullFileName(strFullFileName);
        return strFullFileName;
    }

    void CFileName::GetFullFileName(CString& _strFullFileName) const
    {
        _strFullFileName = m_DirName;
        _strFullFileName += m_strFileNameNoExt;
        if (!m_Extension.empty())
        {
            _strFullFileName.push_back('.');
            _strFullFileName += m_Extension;
        }
    }

    void CFileName::SetExtension(const CString& _strExtension)
    {
        static_cast<CString&>(m_Extension) = _strExtension;
    }

    bool CFileName::IsValid() const
    {
        // A name needs a base name or an extension: ".txt" passes with an empty base name.
        return m_DirName.IsValid() && m_Extension.IsValid() && !(m_strFileNameNoExt.empty() && m_Extension.empty()) &&
               m_strFileNameNoExt.find_first_of(Detail::s_szForbiddenInFileName) == std::string::npos;
    }

    bool CFileName::operator==(const CFileName& _other) const
    {
        return m_DirName == _other.m_DirName && m_strFileNameNoExt == _other.m_strFileNameNoExt &&
               m_Extension == _other.m_Extension;
    }

    bool CFileName::operator<(const CFileName& _other) const
    {
        // Compares the joined texts, so the order is the byte order of folder then name, not part
        // by part.
        return GetFullFileName() < _other.GetFullFileName();
    }
}
