/*
 * Reads and writes the header that precedes a resource file's data, either as text lines or as a
 * fixed 59-byte binary block, depending on the format letter. Read and TryRead share ReadHeader,
 * which reads the three signature characters and hands off by letter to ReadText or ReadBinary.
 * Both of those decode the remaining fields and finish in CheckHeaderCRC. Failures travel back in
 * a CFailure, which Read turns into a fatal report and TryRead into an error string. Write emits
 * the same layout and recomputes the header CRC from the current fields just before writing it, so
 * the setters may be called in any order beforehand.
 */
#include "engine/resources/ResourceFileHeader.h"

#include "base/Assert.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/resources/NameTables.h"
#include "engine/resources/ResourceInfo.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace Engine
{
    namespace
    {
        // Shared by three failures: a signature that is not KV in either case, an unknown format
        // letter, and text after "KVA" on the signature line.
        constexpr const char* s_szInvalidSignature = "Invalid file signature";

        // Lowest byte first, so the bytes fed to the header CRC do not depend on the host's byte
        // order: 0x01020304 becomes 04 03 02 01.
        void PutLittleEndian(std::uint8_t* _pOut, std::uint32_t _uValue)
        {
            for (int i = 0; i < 4; ++i)
                _pOut[i] = static_cast<std::uint8_t>(_uValue >> (8 * i));
        }

        // The inverse of PutLittleEndian: bytes 04 03 02 01 give 0x01020304.
        std::uint32_t GetLittleEndian(const std::uint8_t* _pIn)
        {
            return static_cast<std::uint32_t>(_pIn[0]) | (static_cast<std::uint32_t>(_pIn[1]) << 8) |
                   (static_cast<std::uint32_t>(_pIn[2]) << 16) | (static_cast<std::uint32_t>(_pIn[3]) << 24);
        }

        // Decimal as strtoul reads it: 0 for text without leading digits.
        std::uint32_t ToUInt(const Base::CString& _strText)
        {
            return static_cast<std::uint32_t>(std::strtoul(_strText.c_str(), nullptr, 10));
        }

        Base::CString ToText(std::uint32_t _uValue)
        {
            return Base::CString(std::to_string(_uValue));
        }

        // The characters of a fixed field up to its first zero byte.
        Base::CString FieldText(const char* _pField, std::size_t _size)
        {
            // A field filled to its full size has no zero, so the size bounds the scan: a tag
            // "ABCD" yields all four characters.
            std::size_t length = 0;
            while (length < _size && _pField[length] != 0)
                ++length;
            return Base::CString(_pField, length);
        }

        void SetField(char* _pField, std::size_t _size, const Base::CString& _strText, std::size_t _maxCopied)
        {
            // Clearing first leaves zeros after the copied text, which FieldText relies on and the
            // header CRC covers; with _maxCopied one below _size, the last byte always stays zero.
            std::memset(_pField, 0, _size);
            const std::size_t count = _strText.size() < _maxCopied ? _strText.size() : _maxCopied;
            std::memcpy(_pField, _strText.data(), count);
        }
    }

    CResourceFileHeader::CResourceFileHeader(bool _bCheckHeaderCRC) : m_bCheckHeaderCRC(_bCheckHeaderCRC)
    {
        // Upper case only here; a header that was read keeps the case it was read with, and Write
        // copies that case back out.
        m_Signature[0] = 'K';
        m_Signature[1] = 'V';
        std::memset(m_Tag, 0, sizeof(m_Tag));
        std::memset(m_Name, 0, sizeof(m_Name));
    }

    void CResourceFileHeader::InitFromInfo(const CResourceInfo& _info)
    {
        SetBinary(_info.m_uBinary != 0);
        SetTag(_info.m_strFormat);
        SetName(_info.m_strTypeName);
        SetDataVersion(_info.m_Version);
    }

    void CResourceFileHeader::SetTag(const Base::CString& _strTag)
    {
        SetField(m_Tag, sizeof(m_Tag), _strTag, sizeof(m_Tag) - 1);
    }

    void CResourceFileHeader::SetName(const Base::CString& _strName)
    {
        SetField(m_Name, sizeof(m_Name), _strName, sizeof(m_Name) - 1);
    }

    void CResourceFileHeader::SetDataVersion(std::uint16_t _uVersion)
    {
        // Keeps the header version in the high half: with the default 0x10000, data version 3
        // gives 0x10003, header version 1.
        m_uVersion = (m_uVersion & 0xFFFF0000u) | _uVersion;
    }

    Base::CString CResourceFileHeader::GetTypeString() const
    {
        return FieldText(m_Tag, sizeof(m_Tag)) + FieldText(m_Name, sizeof(m_Name));
    }

    Base::CCRC32 CResourceFileHeader::ComputeHeaderCRC() const
    {
        // The signature bytes as stored, so a header read as "kva" has a different CRC from one
        // read as "KVA".
        const char signature[3] = {m_Signature[0], m_Signature[1], m_cFormat};
        // Version, flags, data length and data CRC as four little-endian words, hashed after the
        // tag and name; the header CRC itself is left out, since it is the value compared.
        std::uint8_t numbers[16];
        PutLittleEndian(numbers, m_uVersion);
        PutLittleEndian(numbers + 4, m_uFlags);
        PutLittleEndian(numbers + 8, m_uDataLength);
        PutLittleEndian(numbers + 12, m_DataCRC.GetValue());

        Base::CCRC32 crc;
        crc.Compute(signature, 3, 0xFFFFFFFFu);
        // Tag and name are hashed over their full widths, zero padding included, so bytes after a
        // field's first zero also change the CRC.
        crc.Compute(m_Tag, sizeof(m_Tag), crc.GetValue());
        crc.Compute(m_Name, sizeof(m_Name), crc.GetValue());
        for (int i = 0; i < 4; ++i)
            crc.Compute(numbers + 4 * i, 4, crc.GetValue());
        return crc;
    }

    // Ends the program on any failure.
    bool CResourceFileHeader::Read(Base::CStreamReader& _reader, const Base::CString& _strFileName)
    {
        CFailure failure;
        // Passing false lets a short stream through: missing text lines read as empty and missing
        // binary bytes as zero, so any failure comes from the later checks.
        if (!ReadHeader(_reader, false, failure))
        {
            // With a name given, the message reads like "data.bin : Header CRC does not match".
            const Base::CString strMessage =
                _strFileName.empty() ? Base::CString(failure.m_szMessage) : _strFileName + " : " + failure.m_szMessage;
            // m_szExpression stays "0" except for a header CRC mismatch, so only that failure
            // shows its check in the report.
            Base::VerifyFatal(false, failure.m_szExpression, strMessage);
            return false;
        }
        return true;
    }

    // Returns false with the failure's message; reports nothing.
    bool CResourceFileHeader::TryRead(Base::CStreamReader& _reader, Base::CString& _strError)
    {
        CFailure failure;
        if (ReadHeader(_reader, true, failure))
            return true;
        _strError = failure.m_szMessage;
        return false;
    }

    bool CResourceFileHeader::ReadHeader(Base::CStreamReader& _reader, bool _bRefuseShort, CFailure& _failure)
    {
        if (_bRefuseShort)
        {
            // Read as a block: a file too short for the signature is a
            // header cut short, without the reader's end-of-stream report.
            char signature[3] = {};
            if (_reader.ReadBlock(signature, sizeof(signature)) < sizeof(signature))
            {
                _failure.m_szMessage = "Header is cut short";
                return false;
            }
            m_Signature[0] = signature[0];
            m_Signature[1] = signature[1];
            m_cFormat = signature[2];
        }
        else
        {
            m_Signature[0] = _reader.GetChar();
            m_Signature[1] = _reader.GetChar();
            m_cFormat = _reader.GetChar();
        }
        // Either case of K and V is accepted, and IsText and IsBinary accept the letter in either
        // case too.
        const bool bSignature =
            (m_Signature[0] == 'K' || m_Signature[0] == 'k') && (m_Signature[1] == 'V' || m_Signature[1] == 'v');
        if (bSignature && IsText())
            return ReadText(_reader, _bRefuseShort, _failure);
        if (bSignature && IsBinary())
            return ReadBinary(_reader, _bRefuseShort, _failure);
        _failure.m_szMessage = s_szInvalidSignature;
        return false;
    }

    bool CResourceFileHeader::ReadText(Base::CStreamReader& _reader, bool _bRefuseShort, CFailure& _failure)
    {
        // The rest of the signature line and the seven lines after it; a
        // header cut short reads its missing lines as empty.
        Base::CString lines[TextLineCount];
        for (Base::CString& strLine : lines)
        {
            // Checked before each of the eight reads, so a stream that ends right after the
            // seventh line fails even though that line was complete.
            if (_bRefuseShort && _reader.IsEndOfStream())
            {
                _failure.m_szMessage = "Header is cut short";
                return false;
            }
            strLine = _reader.ReadLine();
        }

        // ReadLine after the three signature characters returns the rest of that line, so anything
        // between "KVA" and the line end makes it non-empty.
        if (!lines[0].IsEmpty())
        {
            _failure.m_szMessage = s_szInvalidSignature;
            return false;
        }
        // Equal length is allowed: a 4-character tag fills the field with no zero, which FieldText
        // handles through its size bound.
        if (lines[1].GetLength() > sizeof(m_Tag))
        {
            _failure.m_szMessage = "Invalid data format";
            return false;
        }
        std::memset(m_Tag, 0, sizeof(m_Tag));
        std::memcpy(m_Tag, lines[1].data(), lines[1].size());
        if (lines[2].GetLength() > sizeof(m_Name))
        {
            _failure.m_szMessage = "Invalid data length";
            return false;
        }
        std::memset(m_Name, 0, sizeof(m_Name));
        std::memcpy(m_Name, lines[2].data(), lines[2].size());

        // The line holds the header version and the data version separated by a space, as Write
        // emits them: "1 3" gives 0x10003.
        std::vector<Base::CString> vecVersion;
        lines[3].Split(vecVersion, " ");
        if (vecVersion.size() != 2)
        {
            _failure.m_szMessage = "Invalid file version";
            return false;
        }
        // Each half goes through strtoul, so a non-numeric part reads as 0 rather than failing;
        // only the data version is masked to 16 bits.
        m_uVersion = (ToUInt(vecVersion[0]) << 16) | (ToUInt(vecVersion[1]) & 0xFFFFu);
        m_uFlags = KvfFlag::FromString(lines[4]);
        m_uDataLength = ToUInt(lines[5]);
        m_DataCRC = Base::CCRC32(ToUInt(lines[6]));
        m_HeaderCRC = Base::CCRC32(ToUInt(lines[7]));
        return CheckHeaderCRC(_failure);
    }

    bool CResourceFileHeader::ReadBinary(Base::CStreamReader& _reader, bool _bRefuseShort, CFailure& _failure)
    {
        // Tag, name and five numbers; bytes missing at the end read as 0.
        std::uint8_t bytes[BinarySize - 3] = {};
        // The block is 56 bytes, 59 minus the signature: the tag at offset 0, the name at 4, and
        // five little-endian words from 36 to 55.
        const std::uint32_t uRead = _reader.ReadBlock(bytes, sizeof(bytes));
        if (_bRefuseShort && uRead < sizeof(bytes))
        {
            _failure.m_szMessage = "Header is cut short";
            return false;
        }
        std::memcpy(m_Tag, bytes, sizeof(m_Tag));
        std::memcpy(m_Name, bytes + 4, sizeof(m_Name));
        const std::uint8_t* pNumbers = bytes + 36;
        m_uVersion = GetLittleEndian(pNumbers);
        m_uFlags = KvfFlag::FromBits(GetLittleEndian(pNumbers + 4));
        m_uDataLength = GetLittleEndian(pNumbers + 8);
        m_DataCRC = Base::CCRC32(GetLittleEndian(pNumbers + 12));
        m_HeaderCRC = Base::CCRC32(GetLittleEndian(pNumbers + 16));
        return CheckHeaderCRC(_failure);
    }

    bool CResourceFileHeader::CheckHeaderCRC(CFailure& _failure) const
    {
        // With checking off, any stored CRC is accepted, even one that does not match the fields.
        if (!m_bCheckHeaderCRC || m_HeaderCRC == ComputeHeaderCRC())
            return true;
        _failure.m_szExpression = "!m_bCheckHeaderCRC || m_HeaderCRC == ComputeHeaderCRC()";
        _failure.m_szMessage = "Header CRC does not match";
        return false;
    }

    void CResourceFileHeader::Write(Base::CStreamWriter& _writer)
    {
        _writer.Write(m_Signature[0]);
        _writer.Write(m_Signature[1]);
        _writer.Write(m_cFormat);
        if (IsText())
        {
            // Ends the signature line, giving the empty rest-of-line that ReadText requires as its
            // first line.
            _writer.WriteLine("");
            _writer.WriteLine(FieldText(m_Tag, sizeof(m_Tag)));
            _writer.WriteLine(FieldText(m_Name, sizeof(m_Name)));
            // Written as two decimal halves, the inverse of the split that ReadText performs.
            _writer.WriteLine(ToText(GetHeaderVersion()) + " " + ToText(GetDataVersion()));
            _writer.WriteLine(KvfFlag::ToString(m_uFlags));
            _writer.WriteLine(ToText(m_uDataLength));
            _writer.WriteLine(ToText(m_DataCRC.GetValue()));
            // Computed after every other field is final, so the stored CRC matches the fields
            // written.
            m_HeaderCRC = ComputeHeaderCRC();
            _writer.WriteLine(ToText(m_HeaderCRC.GetValue()));
            return;
        }
        // Any letter other than A or a takes the binary form, including a letter that was never
        // set.
        _writer.WriteBlock(m_Tag, sizeof(m_Tag));
        _writer.WriteBlock(m_Name, sizeof(m_Name));
        m_HeaderCRC = ComputeHeaderCRC();
        // The five numbers in the order ReadBinary decodes them; the header CRC covers the four
        // before it.
        _writer << m_uVersion << m_uFlags << m_uDataLength << m_DataCRC.GetValue() << m_HeaderCRC.GetValue();
    }
}
