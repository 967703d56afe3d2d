#pragma once

#include "base/DirName.h"
#include "base/Extension.h"
#include "base/FileName.h"
#include "base/String.h"

#include <cstdint>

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
    // The temporary file is "<file>.<process id>.<16 hex digits>.tmp". A
    // write killed before its rename leaves it behind; the next write of the
    // same file first removes every such file whose process is gone. Writes
    // of one file may run at the same time, in one process or several: each
    // keeps its own temporary file, and the file ends as the one whose
    // rename came last.
    //
    // Returns false when the file cannot be written, with _strError naming
    // the file and the reason; the old file is then untouched and the
    // temporary file removed. Nothing is logged.
    bool WriteFileWhole(const CFileName& _fileName, const CBuffer& _data, CString& _strError);

    // WriteFileWhole for a file that must not exist yet: never replaces
    // anything, not even a file another process creates under that name
    // while this one writes. Returns false with _strError as WriteFileWhole
    // does, and with _bNameTaken set when the name was taken.
    bool CreateFileWhole(const CFileName& _fileName, const CBuffer& _data, CString& _strError, bool& _bNameTaken);

    // Removes the temporary files that killed writes left in the folder for
    // files of the extension (any letter case), those of running processes
    // kept; returns how many went. A
    // folder that cannot be listed, and a file that cannot be removed, are
    // passed over in silence.
    std::uint32_t RemoveStaleTemporaries(const CDirName& _folder, const CExtension& _extension);
}
