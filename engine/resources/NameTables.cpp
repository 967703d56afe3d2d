/*
 * Converts flag masks and sound types to and from their names. The two flag kinds share one table
 * shape and two templates: FlagsToString walks a table and joins the names of the set flags, and
 * FlagsFromString splits a text on "|" and ORs together the value of each piece that matches a
 * name. Sound types use a switch and string compares instead of a table.
 */
#include "engine/resources/NameTables.h"

#include "base/Assert.h"

#include <vector>

namespace Engine
{
    namespace
    {
        struct CFlagName
        {
            const char* m_szName;
            std::uint32_t m_uValue;
        };

        // Table order is the order in which ToString writes the names.
        const CFlagName s_KvfFlags[] = {{"CheckDataLength", KvfFlag::CheckDataLength},
                                        {"CompressedData", KvfFlag::CompressedData}};
        const CFlagName s_MaterialFlags[] = {{"Additive", MaterialFlag::Additive},
                                             {"NoFilter", MaterialFlag::NoFilter}};

        template <std::size_t N>
        Base::CString FlagsToString(const CFlagName (&_table)[N], std::uint32_t _uFlags)
        {
            Base::CString strText;
            for (const CFlagName& flag : _table)
            {
                // A flag counts only when all of its bits are set; for example, 6 gives
                // "CheckDataLength|CompressedData", and 3 gives "CheckDataLength" because its bit
                // 1 is in no entry.
                if ((_uFlags & flag.m_uValue) != flag.m_uValue)
                    continue;
                // Separators go only between names, and 0 gives an empty text.
                if (!strText.IsEmpty())
                    strText += "|";
                strText += flag.m_szName;
            }
            return strText;
        }

        // Reports every piece that names no flag, the first ten, then how
        // many more, and goes on without them: "<piece> : unknown <_szKind>".
        template <std::size_t N>
        std::uint32_t FlagsFromString(const CFlagName (&_table)[N], const Base::CString& _strFlags,
                                      const char* _szKind)
        {
            std::vector<Base::CString> vecPieces;
            _strFlags.Split(vecPieces, "|");
            // The bounded report limits how many unknown pieces are reported one by one;
            // ReportUntold sums up the rest once the loop ends.
            Base::CBoundedReport unknown;
            std::uint32_t uFlags = 0;
            for (const Base::CString& strPiece : vecPieces)
            {
                bool bFound = false;
                for (const CFlagName& flag : _table)
                {
                    // Matching is by whole piece, so "Additive|NoFilter" gives 3, while "Additive,
                    // NoFilter" is a single unknown piece and gives 0.
                    if (strPiece == flag.m_szName)
                    {
                        uFlags |= flag.m_uValue;
                        bFound = true;
                        break;
                    }
                }
                if (!bFound && unknown.Count())
                    Base::Verify(false, "0", strPiece + " : unknown " + _szKind);
            }
            unknown.ReportUntold("0", Base::CString("unknown ") + _szKind + "s");
            return uFlags;
        }
    }

    namespace KvfFlag
    {
        Base::CString ToString(std::uint32_t _uFlags)
        {
            return FlagsToString(s_KvfFlags, _uFlags);
        }

        std::uint32_t FromString(const Base::CString& _strFlags)
        {
            return FlagsFromString(s_KvfFlags, _strFlags, "KvfFlag");
        }

        std::uint32_t FromBits(std::uint32_t _uBits)
        {
            // Bits outside the two known flags are dropped; 7 gives 6.
            return _uBits & (CheckDataLength | CompressedData);
        }
    }

    namespace MaterialFlag
    {
        Base::CString ToString(std::uint32_t _uFlags)
        {
            return FlagsToString(s_MaterialFlags, _uFlags);
        }

        std::uint32_t FromString(const Base::CString& _strFlags)
        {
            return FlagsFromString(s_MaterialFlags, _strFlags, "Material flag");
        }
    }

    namespace SoundType
    {
        // Reports a value outside the table and gives "FX".
        Base::CString ToString(Type _eType)
        {
            // There is no default case, so a value outside the enum leaves the switch and reaches
            // the report below.
            switch (_eType)
            {
            case FX:
                return "FX";
            case Music:
                return "Music";
            case Jingle:
                return "Jingle";
            case Voice:
                return "Voice";
            }
            Base::Verify(false, "0", "Unhandled sound Type");
            return "FX";
        }

        // Reports a text outside the table and gives FX.
        Type FromString(const Base::CString& _strType)
        {
            // Names compare exactly, so "fx" or "music" are unknown and give FX.
            if (_strType == "FX")
                return FX;
            if (_strType == "Music")
                return Music;
            if (_strType == "Voice")
                return Voice;
            if (_strType == "Jingle")
                return Jingle;
            // A sound mix may give it for each of its entries.
            static const Base::CEntryCheck s_Unknown{"0", "Unknown SoundTypes"};
            // The static check is made once and shared by every call, so all unknown types are
            // reported through the same entry.
            Base::VerifyEntry(false, s_Unknown, _strType + " is an unkown SoundType.");
            return FX;
        }
    }
}
