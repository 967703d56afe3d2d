#pragma once

#include "base/String.h"

namespace Engine
{
    // The system's texts are single bytes; SDL hands over UTF-8. Each
    // character up to U+00FF becomes its one byte (ISO 8859-1); others and
    // malformed sequences are left out.
    Base::CString Utf8ToLatin1(const char* _szUtf8);
}
