#pragma once

#include "base/DirName.h"
#include "base/Extension.h"
#include "base/String.h"

namespace Base
{
    // A file name kept split into its folder, its base name and its
    // extension. A name built from text is valid, or the program has ended.
    class CFileName
    {
    public:
        CFileName() = default;
        // Set from the text: an invalid text ends the program.
        CFileName(const CString& _strText);
        CFileName(const char* _szText);
        CFileName(const CFileName&) = default;
        CFileName& operator=(const CFileName&) = default;

        // The shared empty name, for operations that return a reference.
        static const CFileName& Empty();

        // Splits the text ("/" or "\" separators) into its three parts; an
        // empty text gives three empty parts. The extension follows the last
        // dot after the last separator: a dot in a folder starts none. Ends
        // the program when the folder, the extension or the whole name is
        // not valid.
        void Set(const CString& _strText);

        // The folder's text followed by the full text of the file name; ends
        // the program when the result is not a valid name.
        static CFileName Combine(const CDirName& _dirName, const CFileName& _fileName);

        const CDirName& GetDirName() const { return m_DirName; }
        const CExtension& GetExtension() const { return m_Extension; }
        const CString& GetFileNameNoExt() const { return m_strFileNameNoExt; }
        // Base name, then "." and the extension when there is one.
        CString GetFileName() const;
        // Folder, base name, then "." and the extension when there is one.
        CString GetFullFileName() const;
        void GetFullFileName(CString& _strFullFileName) const;

        // Replaces the extension text as it is, without validation.
        void SetExtension(const CString& _strExtension);

        // Valid folder and extension, a base name or an extension, and a base
        // name free of ?%*|"<> . \ and :.
        bool IsValid() const;
        // Whether Set would accept the text; reports nothing. For names that
        // come from outside (folder listings, user input).
        static bool IsValidText(const CString& _strText);

        bool operator==(const CFileName& _other) const;
        bool operator!=(const CFileName& _other) const { return !(*this == _other); }
        // The order of the full file-name texts.
        bool operator<(const CFileName& _other) const;

    private:
        // The raw texts of the three parts ("\\" separators already).
        static void SplitText(const CString& _strText, CString& _strDirText, CString& _strExtensionText,
                              CString& _strFileNameNoExt);

        CDirName m_DirName;
        CExtension m_Extension;
        CString m_strFileNameNoExt;
    };
}
