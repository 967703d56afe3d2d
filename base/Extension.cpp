/*
 * Sets and checks extension text. Both constructors go through Set, which stores the text in the
 * string base first and only then checks it, so IsValid reads the stored text and a bad one ends
 * the program. IsExecutable compares a lowercased copy with a fixed list.
 */
#include "base/Extension.h"

#include "base/Assert.h"

namespace Base
{
    CExtension::CExtension(const CString& _strText)
    {
        Set(_strText);
    }

    CExtension::CExtension(const char* _szText)
    {
        Set(CString(_szText));
    }

    // Ends the program when the extension is not valid.
    void CExtension::Set(const CString& _strText)
    {
        static_cast<CString&>(*this) = _strText;
        VerifyFatal(IsValid(), "IsValid()", ReportedPath(_strText, "\"") + " is an invalid extension");
    }

    bool CExtension::IsValid() const
    {
        return find_first_of(Detail::s_szForbiddenInFileName) == std::string::npos;
    }

    bool CExtension::IsExecutable() const
    {
        static const char* const s_aszExecutables[] = {
            "bat", "bin", "cmd", "com", "cpl", "csh", "exe", "gadget", "ins", "inx", "isu",
            "job", "jse", "lnk", "msc", "msi", "msp", "mst", "paf", "pif", "ps1", "reg",
            "rgs", "sct", "shb", "shs", "u3p", "vb", "vbe", "vbs", "vbscript", "ws", "wsf"};
        // Lowered once, so "EXE" and "Exe" both match the lowercase entries of the list.
        const CString strLower = ToLower();
        for (const char* szExecutable : s_aszExecutables)
        {
            if (strLower == szExecutable)
                return true;
        }
        return false;
    }
}
