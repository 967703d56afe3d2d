#pragma once

#include "base/String.h"

#include <cstdint>

namespace Engine
{
    // The flags of the resource file header. Nothing acts on them: a reader
    // keeps what it read, and the system writes 0.
    namespace KvfFlag
    {
        enum Type : std::uint32_t
        {
            CheckDataLength = 2,
            CompressedData = 4
        };

        // The names of the set flags joined by "|", table order; other bits
        // are not written.
        Base::CString ToString(std::uint32_t _uFlags);
        // ORs the flags named between "|" (exact names); an unknown piece is
        // reported as "<piece> : unknown KvfFlag" and skipped, the first ten,
        // then how many more ("unknown KvfFlags in <n> more places").
        std::uint32_t FromString(const Base::CString& _strFlags);
        // Only the known bits of the number.
        std::uint32_t FromBits(std::uint32_t _uBits);
    }

    // The flags of a material.
    namespace MaterialFlag
    {
        enum Type : std::uint32_t
        {
            Additive = 1,
            NoFilter = 2
        };

        Base::CString ToString(std::uint32_t _uFlags);
        // An unknown piece is reported as "<piece> : unknown Material flag"
        // and skipped, as KvfFlag::FromString does.
        std::uint32_t FromString(const Base::CString& _strFlags);
    }

    // The kind of a sound, which selects one of the mixer's volumes.
    namespace SoundType
    {
        enum Type : std::int32_t
        {
            FX = 0,
            Music = 1,
            Jingle = 2,
            Voice = 3
        };

        // Another value is reported ("Unhandled sound Type") and gives "FX".
        Base::CString ToString(Type _eType);
        // Another text is reported ("<text> is an unkown SoundType."; while a
        // file is read, for its first ten, see Base::VerifyEntry) and gives
        // FX.
        Type FromString(const Base::CString& _strType);
    }
}
