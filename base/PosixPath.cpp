/*
 * Maps Windows-style paths onto the POSIX file system. ToOsPath only swaps separators.
 * FindPathNoCase first tries the path as given, then walks it one component at a time, building
 * the on-disk path in a growing prefix: a component is kept when it exists exactly, and otherwise
 * its folder is listed for an entry that matches without regard to case. A single component that
 * matches nothing ends the walk with an empty result.
 */
#include "base/PosixPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>

namespace Base
{
    namespace
    {
        bool Exists(const CString& _strPath)
        {
            // stat follows symbolic links, so a link whose target is missing counts as not
            // existing.
            struct stat info;
            return ::stat(_strPath.c_str(), &info) == 0;
        }

        char ToLowerAscii(char _c)
        {
            // Only A to Z are folded, so letters outside ASCII must match byte for byte.
            return (_c >= 'A' && _c <= 'Z') ? static_cast<char>(_c - 'A' + 'a') : _c;
        }

        bool EqualsNoCase(const char* _szA, const CString& _strB)
        {
            std::size_t i = 0;
            for (; _szA[i] != 0 && i < _strB.size(); ++i)
                if (ToLowerAscii(_szA[i]) != ToLowerAscii(_strB[i]))
                    return false;
            // Both names must end together, so "ab" does not match "abc".
            return _szA[i] == 0 && i == _strB.size();
        }

        // The entry of the folder whose name equals _strName without regard
        // to case; empty when there is none or the folder cannot be listed.
        CString FindEntryNoCase(const CString& _strFolder, const CString& _strName)
        {
            // An empty folder is the prefix of a relative path's first component, which lives in
            // the working folder.
            DIR* pDir = ::opendir(_strFolder.empty() ? "." : _strFolder.c_str());
            if (!pDir)
                return CString();
            CString strBest;
            bool bFound = false;
            while (const dirent* pEntry = ::readdir(pDir))
            {
                if (!EqualsNoCase(pEntry->d_name, _strName))
                    continue;
                // readdir's order is arbitrary; byte order keeps the choice stable.
                if (!bFound || strBest.compare(pEntry->d_name) > 0)
                    strBest = pEntry->d_name;
                bFound = true;
            }
            ::closedir(pDir);
            // Stays empty when nothing matched, which the caller takes as failure.
            return strBest;
        }
    }

    CString ToOsPath(const CString& _strPath)
    {
        CString strResult(_strPath);
        for (char& c : strResult)
            if (c == '\\')
                c = '/';
        return strResult;
    }

    // Returns an empty string when the path cannot be found in any case.
    CString FindPathNoCase(const CString& _strOsPath)
    {
        if (_strOsPath.empty())
            return CString();
        // The exact path is the common case and costs a single stat, with no folder listing.
        if (Exists(_strOsPath))
            return _strOsPath;

        CString strResult;
        std::size_t start = 0;
        // An absolute path keeps its root, so the first lookup lists "/" and not the working
        // folder.
        if (_strOsPath[0] == '/')
        {
            strResult = "/";
            start = 1;
        }
        while (start < _strOsPath.size())
        {
            std::size_t end = _strOsPath.find('/', start);
            const bool bLast = end == std::string::npos;
            if (bLast)
                end = _strOsPath.size();
            const CString strComponent(_strOsPath.substr(start, end - start));
            // Empty components come from doubled slashes; they collapse to one separator, so
            // "a//b" gives "a/b".
            if (!strComponent.empty())
            {
                CString strFolder(strResult);
                CString strCandidate = strResult + strComponent;
                // "." and ".." never appear in a case-insensitive search, so they are kept as
                // written.
                if (strComponent != "." && strComponent != ".." && !Exists(strCandidate))
                {
                    const CString strEntry = FindEntryNoCase(strFolder, strComponent);
                    if (strEntry.empty())
                        return CString();
                    // Example: "/Usr/Lib" with /usr/lib on disk; "Usr" lists "/" and finds "usr",
                    // giving "/usr/", and then "Lib" lists "/usr/" and finds "lib".
                    strCandidate = strResult + strEntry;
                }
                strResult = strCandidate;
                if (!bLast)
                    strResult += '/';
            }
            else if (!bLast && !strResult.empty() && strResult.back() != '/')
                strResult += '/';
            start = end + 1;
        }
        // A trailing slash on the input is kept on the result.
        if (_strOsPath.back() == '/' && (strResult.empty() || strResult.back() != '/'))
            strResult += '/';
        return strResult;
    }
}
