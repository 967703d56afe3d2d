#pragma once

#include "base/FileName.h"
#include "base/String.h"

namespace Base
{
    class CBuffer;

    // Replaces a file's contents whole or not at all. The bytes go to a new
    // file in the same folder, reach the disk, and only then take the
    // target's name in one step: a crash, a kill or a full disk at any point
    // leaves either the complete old file or the complete new one. A new
    // file gets the permissions the target had (the usual ones for a file
    // that did not exist); a target that is a symbolic link is replaced
    // where the link points.
    //
    // Returns false when the file cannot be written, with _strError naming
    // the file and the reason; the old file is then untouched and the
    // temporary file removed. Nothing is logged.
    bool WriteFileWhole(const CFileName& _fileName, const CBuffer& _data, CString& _strError);
}
