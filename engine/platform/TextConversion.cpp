/*
 * Decodes UTF-8 one sequence at a time: the lead byte gives the length and first bits, each
 * follower adds six bits, and only complete sequences whose code point fits in one byte are kept.
 */
#include "engine/platform/TextConversion.h"

#include <cstdint>

namespace Engine
{
    Base::CString Utf8ToLatin1(const char* _szUtf8)
    {
        Base::CString strResult;
        if (!_szUtf8)
            return strResult;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(_szUtf8);
        while (*p)
        {
            const unsigned char uLead = *p;
            std::uint32_t uCodePoint = 0;
            int iFollowers = 0;
            // The lead byte's high bits give how many followers come. For "é", C3 A9: C3 matches
            // 110xxxxx, so it starts with 0x03 and one follower.
            if (uLead < 0x80)
                uCodePoint = uLead;
            else if ((uLead & 0xE0) == 0xC0)
            {
                uCodePoint = uLead & 0x1Fu;
                iFollowers = 1;
            }
            else if ((uLead & 0xF0) == 0xE0)
            {
                uCodePoint = uLead & 0x0Fu;
                iFollowers = 2;
            }
            else if ((uLead & 0xF8) == 0xF0)
            {
                uCodePoint = uLead & 0x07u;
                iFollowers = 3;
            }
            else
            {
                // A stray continuation byte or an invalid lead: skip it.
                ++p;
                continue;
            }
            // The pointer moves past the lead first, so the loop below reads only followers.
            ++p;
            bool bValid = true;
            for (int i = 0; i < iFollowers; ++i)
            {
                // Stops at the terminator, which never matches 10xxxxxx.
                if ((*p & 0xC0) != 0x80)
                {
                    // The offending byte is not consumed, so the next pass reads it as a lead. A
                    // dropped sequence never swallows the character after it.
                    bValid = false;
                    break;
                }
                // For C3 A9: (0x03 << 6) | 0x29 = 0xE9, which fits in a byte and is kept as 0xE9.
                uCodePoint = (uCodePoint << 6) | (*p & 0x3Fu);
                ++p;
            }
            // Overlong forms of ASCII are refused with the rest.
            if (bValid && uCodePoint <= 0xFF && !(iFollowers > 0 && uCodePoint < 0x80))
                strResult.push_back(static_cast<char>(uCodePoint));
        }
        return strResult;
    }
}
