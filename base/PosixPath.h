#pragma once

#include "base/String.h"

namespace Base
{
    // The system keeps Windows-style names ("\" separators); the operating
    // system wants "/". Every "\" becomes "/"; nothing else changes.
    CString ToOsPath(const CString& _strPath);

    // Finds an existing file or folder the way the Windows file system would
    // have found it: each component of the OS path (in "/" form) is matched
    // exactly when it exists, else without regard to ASCII letter case among
    // the entries of its folder (the first in byte order when several match).
    // Returns the path as it exists on disk, or an empty string when some
    // component matches nothing.
    CString FindPathNoCase(const CString& _strOsPath);
}
