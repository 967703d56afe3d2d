#pragma once

#include "base/CRC32.h"
#include "base/String.h"

#include <cstdint>

namespace Base
{
    class CStreamReader;
    class CStreamWriter;
}

namespace Engine
{
    class CResourceInfo;

    // The header in front of the data of a resource file: signature "KV",
    // format letter ('A' text, 'B' binary), tag and type name of the data,
    // version, flags, and the length and CRC of the data, protected by a CRC
    // of its own. The binary form takes 59 bytes; the text form is "KVA"
    // followed by eight CR LF lines.
    class CResourceFileHeader
    {
    public:
        static constexpr std::uint32_t BinarySize = 59;
        // The lines the text form takes, "KVA" and its line end included.
        static constexpr std::uint32_t TextLineCount = 8;

        // With _bCheckHeaderCRC, reading verifies the header's own CRC.
        explicit CResourceFileHeader(bool _bCheckHeaderCRC);
        CResourceFileHeader(const CResourceFileHeader&) = delete;
        CResourceFileHeader& operator=(const CResourceFileHeader&) = delete;

        // Letter from the record's binary flag, tag from its format, name
        // from its type name, data version from its version.
        void InitFromInfo(const CResourceInfo& _info);

        // At most the first 3 characters; the rest of the 4 bytes are zeros.
        void SetTag(const Base::CString& _strTag);
        // At most the first 31 characters; the rest of the 32 bytes are zeros.
        void SetName(const Base::CString& _strName);
        void SetBinary(bool _bBinary) { m_cFormat = _bBinary ? 'B' : 'A'; }
        bool IsText() const { return m_cFormat == 'A' || m_cFormat == 'a'; }
        bool IsBinary() const { return m_cFormat == 'B' || m_cFormat == 'b'; }
        char GetFormatLetter() const { return m_cFormat; }

        // The low 16 bits of the version word.
        void SetDataVersion(std::uint16_t _uVersion);
        std::uint16_t GetDataVersion() const { return static_cast<std::uint16_t>(m_uVersion & 0xFFFFu); }
        std::uint16_t GetHeaderVersion() const { return static_cast<std::uint16_t>(m_uVersion >> 16); }
        std::uint32_t GetVersion() const { return m_uVersion; }

        void SetFlags(std::uint32_t _uFlags) { m_uFlags = _uFlags; }
        std::uint32_t GetFlags() const { return m_uFlags; }
        void SetDataLength(std::uint32_t _uLength) { m_uDataLength = _uLength; }
        std::uint32_t GetDataLength() const { return m_uDataLength; }
        void SetDataCRC(const Base::CCRC32& _crc) { m_DataCRC = _crc; }
        const Base::CCRC32& GetDataCRC() const { return m_DataCRC; }
        const Base::CCRC32& GetHeaderCRC() const { return m_HeaderCRC; }

        // The tag (up to a zero, at most 4 characters) directly followed by
        // the name (up to a zero, at most 32).
        Base::CString GetTypeString() const;

        // The CRC over signature and letter, tag, name, version, flags, data
        // length and data CRC, each piece continuing from the complemented
        // result of the one before (not the plain CRC of those 55 bytes).
        Base::CCRC32 ComputeHeaderCRC() const;

        // Reads either form. A bad signature or letter, a malformed text
        // line or, when checked, a header CRC that does not match is
        // reported and ends the program; otherwise returns true. The report
        // names the file when its name is given.
        bool Read(Base::CStreamReader& _reader, const Base::CString& _strFileName = Base::CString());
        // The same reading for files that must not end the program: every
        // failure, and a header cut short, returns false with what failed in
        // _strError (nothing is reported).
        bool TryRead(Base::CStreamReader& _reader, Base::CString& _strError);
        // Writes the form of the letter; the header CRC is computed anew.
        void Write(Base::CStreamWriter& _writer);

    private:
        // Why a reading failed: the check's expression and message.
        struct CFailure
        {
            const char* m_szExpression = "0";
            const char* m_szMessage = "";
        };

        bool ReadHeader(Base::CStreamReader& _reader, bool _bRefuseShort, CFailure& _failure);
        bool ReadText(Base::CStreamReader& _reader, bool _bRefuseShort, CFailure& _failure);
        bool ReadBinary(Base::CStreamReader& _reader, bool _bRefuseShort, CFailure& _failure);
        bool CheckHeaderCRC(CFailure& _failure) const;

        char m_Signature[2];
        char m_cFormat = 0;
        char m_Tag[4];
        char m_Name[32];
        std::uint32_t m_uVersion = 0x10000u;
        std::uint32_t m_uFlags = 0;
        std::uint32_t m_uDataLength = 0;
        Base::CCRC32 m_DataCRC;
        Base::CCRC32 m_HeaderCRC;
        bool m_bCheckHeaderCRC;
    };
}
