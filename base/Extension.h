#pragma once

#include "base/String.h"

namespace Base
{
    // The text after the final "." of a file name, without the dot
    // ("ahsmaterial"); may be empty. Set only to valid text: an invalid
    // extension ends the program.
    class CExtension : public CString
    {
    public:
        CExtension() = default;
        // Set from the text: an invalid text ends the program.
        CExtension(const CString& _strText);
        CExtension(const char* _szText);
        CExtension(const CExtension&) = default;
        CExtension& operator=(const CExtension&) = default;

        // Ends the program with "<text> is an invalid extension" when the
        // text is not valid.
        void Set(const CString& _strText);

        const CString& GetString() const { return *this; }

        // Holds none of ?%*|"<> nor ".", "\" or ":".
        bool IsValid() const;
        // One of the extensions the shell would run, whatever the letter case.
        bool IsExecutable() const;

        bool operator==(const CExtension& _other) const { return compare(_other) == 0; }
        bool operator!=(const CExtension& _other) const { return compare(_other) != 0; }
        bool operator<(const CExtension& _other) const { return compare(_other) < 0; }
    };

    namespace Detail
    {
        // The characters a base name or an extension may not hold.
        constexpr const char* s_szForbiddenInFileName = "?%*|\"<>.\\:";
    }
}
