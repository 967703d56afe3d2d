#pragma once

#include "base/DirName.h"
#include "base/Extension.h"
#include "base/FileName.h"
#include "base/String.h"

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace Base
{
    class CBuffer;

    // Replaces a file's contents whole or not at all. The bytes go to a new
    // file in the same folder, reach the disk, and only then take the
    // target's name in one step: a crash, a kill or a full disk at any point
    // leaves either the complete old file or the complete new one. A new
    // file gets the permissions the target had (the usual ones for a file
    // that did not exist); a target that is a symbolic link is replaced
    // where the link points, and a link that leads nowhere at the time (its
    // disk not mounted) fails the write, naming the link and its target:
    // the link is never replaced by a file.
    //
    // The temporary file is "<file>.<process id>.<16 hex digits>.tmp". A
    // write killed before its rename leaves it behind; the next write of the
    // same file first removes every such file whose process is gone. Writes
    // of one file may run at the same time, in one process or several: each
    // keeps its own temporary file, and the file ends as the one whose
    // rename came last.
    //
    // Returns false when the file cannot be written, with _strError naming
    // the file and the step, then ": " and the system's words for the
    // reason ("No space left on device"); the old file is then untouched
    // and the temporary file removed. Nothing is logged.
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

    // The system's reason at the end of a failure text of this file's
    // functions ("Read-only file system"): what follows its last ": ", the
    // whole text when it has none.
    CString WriteFailureReason(const CString& _strError);

    // Makes the folder and every missing folder above it, as a file is
    // about to be written there. Returns false when a level cannot be made
    // (a read-only or full disk, a file in its place), with _strError
    // naming it and ending with the reason as WriteFileWhole's does; the
    // levels made before it stay. The folder is named as it lies on disk,
    // with "/".
    bool MakeFolders(const CDirName& _folder, CString& _strError);

    // The bytes of a regular file. False, _bytes unchanged, for anything
    // else: a name that is missing, a folder, a device or pipe (never
    // waited on), a file that cannot be opened or read. Never throws.
    bool ReadFileWhole(const CFileName& _fileName, CBuffer& _bytes);
    // The same, giving on a failure its reason in the system's words
    // ("Permission denied"; "No such file or directory" for a link whose
    // target is missing; "Is a directory"), or "Not a regular file" for a
    // device or pipe.
    bool ReadFileWhole(const CFileName& _fileName, CBuffer& _bytes, CString& _strReason);

    // Whether anything lies at the name, a symbolic link counting as itself
    // whatever it points to. False only when the system answers that nothing
    // does; a name it cannot look at (a folder on the way that cannot be
    // searched, a read error) counts as taken.
    bool IsNameTaken(const CFileName& _fileName);

    // Where the symbolic link of that name points, as it lies on disk (a
    // relative target joined to the link's folder); empty when the name is
    // not a link or the link cannot be read.
    CString LinkTargetOnDisk(const CFileName& _fileName);

    // Why the folder cannot be listed, in the system's words ("Permission
    // denied"); empty when it can be, and when no folder lies at the name
    // (nothing there, or a file on the way).
    CString FolderListingFailure(const CDirName& _folder);

    // Whether this process may give names in the folder, make files there
    // and move them, as its permissions and a read-only file system allow;
    // free space is not looked at. False for a folder that is missing.
    bool CanNameFilesIn(const CDirName& _folder);

    // Whether the name is a regular file holding exactly these bytes. The
    // sizes are compared before anything is read, and no more than _bytes
    // holds is ever read, however large the file. False for anything else:
    // a symbolic link (whatever it points to), a folder, a device or pipe
    // (never waited on), a file that cannot be opened or read.
    bool FileHoldsBytes(const CFileName& _fileName, const CBuffer& _bytes);

    // The system calls by which the functions above change the disk. A
    // harness that shows what callers make of a disk that refuses installs
    // its own (a write that stops half-way with ENOSPC, a rename refused
    // with EROFS), each setting errno as the system's would; null restores
    // the system's.
    struct CDiskCalls
    {
        int (*m_pMakeFolder)(const char* _szPath, mode_t _uMode);
        // open(2) with O_CREAT: the mode is always given.
        int (*m_pOpen)(const char* _szPath, int _iFlags, mode_t _uMode);
        ssize_t (*m_pWrite)(int _iHandle, const void* _pData, std::size_t _uSize);
        int (*m_pSync)(int _iHandle);
        int (*m_pRename)(const char* _szFrom, const char* _szTo);
    };
    void SetDiskCalls(const CDiskCalls* _pCalls);
    // The system's calls, for a harness's own to fall back on.
    const CDiskCalls& GetSystemDiskCalls();
}
