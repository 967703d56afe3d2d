#pragma once

#include "base/CRC32.h"
#include "base/String.h"

namespace Base
{
    // A name kept only as the CRC-32 of its exact bytes: the text is not
    // stored, two names are equal exactly when their CRCs are, and ordered
    // containers order names by the unsigned CRC value.
    class CCRCString : public CCRC32
    {
    public:
        CCRCString();
        CCRCString(const CString& _strText);
        // A null pointer counts as the empty text.
        CCRCString(const char* _szText);
        // The name as a run of bytes; a null pointer counts as no bytes.
        CCRCString(const char* _pText, std::uint32_t _uLength);
        CCRCString(const CCRCString& _other);
        CCRCString& operator=(const CCRCString& _other) = default;

        using CCRC32::operator==;
        using CCRC32::operator!=;
        virtual bool operator==(const CCRCString& _other) const;
        virtual bool operator!=(const CCRCString& _other) const;
        virtual bool operator<(const CCRCString& _other) const;

        // Continues the update over more text with the stored value itself as
        // the register. The result is not the CRC of the joined text.
        virtual void Append(const CString& _strText);

        // The empty name (value 0): compared against to mean "no name".
        static const CCRCString& Null();
    };
}
