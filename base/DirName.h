#pragma once

#include "base/String.h"

#include <list>

namespace Base
{
    // A folder path with "\" separators: either empty or ending with "\".
    // Forward slashes are turned into backslashes when the text is set, and
    // an invalid folder ends the program, so a CDirName is always valid.
    class CDirName : public CString
    {
    public:
        CDirName() = default;
        // Set from the text: an invalid text ends the program.
        CDirName(const CString& _strText);
        CDirName(const char* _szText);
        CDirName(const CDirName&) = default;
        CDirName& operator=(const CDirName&) = default;

        // The shared empty folder, for operations that return a reference.
        static const CDirName& Empty();

        // Turns "/" into "\" and appends a final "\" when missing.
        // Ends the program with "<text> is an invalid dir name" when the
        // result is not a valid folder.
        void Set(const CString& _strText);

        // Empty, or ends with "\", holds none of ?%*|"<> and no ":" past a
        // leading drive letter; a leading "." is allowed only as "..\".
        bool IsValid() const;
        // Whether setting the text would give a valid folder; reports nothing.
        static bool IsValidText(const CString& _strText);
        // Starts with two backslashes.
        bool IsNetwork() const;
        // Not a drive path ("C:\"), not a network path and not rooted ("\");
        // an empty folder is relative.
        bool IsRelative() const;

        // The components, without the separators.
        void Split(std::list<CString>& _lstComponents) const;
        // Appends each component followed by "\".
        void Join(const std::list<CString>& _lstComponents);

        // Joins a relative folder onto this one. An absolute or network folder
        // is reported (the program goes on) and joined all the same.
        CDirName operator+(const CDirName& _dirName) const;
        CDirName operator+(const CString& _strDirName) const { return *this + CDirName(_strDirName); }
        CDirName operator+(const char* _szDirName) const { return *this + CDirName(_szDirName); }
        CDirName& operator+=(const CDirName& _dirName);
        CDirName& operator+=(const CString& _strDirName) { return *this += CDirName(_strDirName); }
        CDirName& operator+=(const char* _szDirName) { return *this += CDirName(_szDirName); }

        // The last component: "Levels" for "Data\Levels\"; empty for an empty folder.
        CString GetLastDirName() const;

        bool operator==(const CDirName& _other) const { return compare(_other) == 0; }
        bool operator!=(const CDirName& _other) const { return compare(_other) != 0; }
        bool operator<(const CDirName& _other) const { return compare(_other) < 0; }
    private:
        // Normalises the separators and the final back slash, without the check.
        void SetUnchecked(const CString& _strText);
    };
}
