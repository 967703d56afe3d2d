#include "base/DirName.h"

#include "base/Assert.h"

namespace Base
{
    const CDirName& CDirName::Empty()
    {
        static const CDirName s_dirEmpty;
        return s_dirEmpty;
    }

    CDirName::CDirName(const CString& _strText)
    {
        Set(_strText);
    }

    CDirName::CDirName(const char* _szText)
    {
        Set(CString(_szText));
    }

    // Ends the program when the folder is not valid.
    void CDirName::Set(const CString& _strText)
    {
        // Copied first: the text may be this folder itself.
        const CString strPassed(_strText);
        SetUnchecked(strPassed);
        VerifyFatal(IsValid(), "IsValid()", ReportedPath(strPassed, "\"") + " is an invalid dir name");
    }

    void CDirName::SetUnchecked(const CString& _strText)
    {
        CString strText(_strText);
        strText.ReplaceAll("/", "\\");
        if (!strText.empty() && strText.back() != '\\')
            strText.push_back('\\');
        static_cast<CString&>(*this) = strText;
    }

    bool CDirName::IsValidText(const CString& _strText)
    {
        CDirName dirName;
        dirName.SetUnchecked(_strText);
        return dirName.IsValid();
    }

    bool CDirName::IsValid() const
    {
        if (empty())
            return true;
        if (back() != '\\')
            return false;
        if (find_first_of("?%*|\"<>") != std::string::npos)
            return false;
        if (find(':', 2) != std::string::npos)
            return false;
        if (front() == '.')
            return compare(0, 3, "..\\") == 0;
        return true;
    }

    bool CDirName::IsNetwork() const
    {
        return size() >= 2 && (*this)[0] == '\\' && (*this)[1] == '\\';
    }

    bool CDirName::IsRelative() const
    {
        if (empty())
            return true;
        // A rooted folder ("\home\...") is absolute; so is a network path,
        // which starts with a separator too.
        if (front() == '\\')
            return false;
        return !(size() >= 2 && (*this)[1] == ':');
    }

    void CDirName::Split(std::list<CString>& _lstComponents) const
    {
        CString::Split(_lstComponents, "\\");
    }

    void CDirName::Join(const std::list<CString>& _lstComponents)
    {
        for (const CString& strComponent : _lstComponents)
        {
            append(strComponent);
            push_back('\\');
        }
    }

    // Reports an absolute or network argument and joins it anyway; ends the
    // program when the joined text is not a valid folder.
    CDirName CDirName::operator+(const CDirName& _dirName) const
    {
        Verify(_dirName.IsRelative() && !_dirName.IsNetwork(), "_dirName.IsRelative() && !_dirName.IsNetwork()",
               "cannot add a network or absolute path");
        return CDirName(static_cast<const CString&>(*this) + static_cast<const CString&>(_dirName));
    }

    // Same failures as operator+.
    CDirName& CDirName::operator+=(const CDirName& _dirName)
    {
        *this = *this + _dirName;
        return *this;
    }

    CString CDirName::GetLastDirName() const
    {
        if (empty())
            return CString();
        const std::size_t end = size() - 1; // the final "\"
        const std::size_t separator = end == 0 ? std::string::npos : rfind('\\', end - 1);
        const std::size_t start = separator == std::string::npos ? 0 : separator + 1;
        return CString(substr(start, end - start));
    }
}
