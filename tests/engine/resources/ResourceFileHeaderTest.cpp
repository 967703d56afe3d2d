/*
 * Checks CResourceFileHeader in its text form ('A', one value per CRLF line) and its binary form
 * ('B', 59 bytes). The tests cover round trips, the chained header CRC, the fixed tag and name
 * widths, flag parsing and every failure path. WriteHeader serializes a header into a string.
 * ReadHeader parses it with a checking or non-checking header, where a checking Read ends the
 * program on any fault. TryReadHeader uses TryRead, which returns the message instead.
 */
#include "engine/resources/ResourceFileHeader.h"

#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/resources/NameTables.h"
#include "engine/resources/ResourceInfo.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
    using Engine::CResourceFileHeader;

    // The writer lives in an inner scope and is flushed, so all its bytes are in the buffer before
    // the buffer is copied out.
    std::string WriteHeader(CResourceFileHeader& _header)
    {
        Base::CBuffer buffer;
        {
            Base::CStreamWriter writer(&buffer);
            _header.Write(writer);
            writer.Flush();
        }
        return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
    }

    // Reads the bytes with a checking or non-checking header; the header is
    // handed to the check afterwards.
    template <class TCheck>
    bool ReadHeader(const std::string& _strBytes, bool _bCheck, TCheck _check)
    {
        Base::CBuffer buffer(_strBytes.data(), static_cast<std::uint32_t>(_strBytes.size()));
        Base::CStreamReader reader(&buffer);
        // The constructor flag decides whether Read compares the stored header CRC with the
        // computed one.
        CResourceFileHeader header(_bCheck);
        const bool bRead = header.Read(reader);
        // The check runs whether or not Read succeeded, so a test can inspect a partly read
        // header.
        _check(header);
        return bRead;
    }

    bool TryReadHeader(const std::string& _strBytes, std::string& _strError)
    {
        Base::CBuffer buffer(_strBytes.data(), static_cast<std::uint32_t>(_strBytes.size()));
        Base::CStreamReader reader(&buffer);
        CResourceFileHeader header(true);
        Base::CString strError;
        const bool bRead = header.TryRead(reader, strError);
        _strError = strError;
        return bRead;
    }

    // A material header as the system writes it, 'A' or 'B'.
    void InitMaterial(CResourceFileHeader& _header, bool _bBinary)
    {
        // The first argument picks binary (1) or text (0). These are the format "ahs" and type
        // name "material" that the default loader record also holds.
        const Engine::CResourceInfo info(_bBinary ? 1 : 0, "ahs", "material", 1, true, nullptr, nullptr);
        _header.InitFromInfo(info);
    }

    TEST(ResourceFileHeader, TheWorkedHeaderCRCChainsItsPieces)
    {
        CResourceFileHeader header(true);
        InitMaterial(header, false);
        // The expected value is fixed, so any change to how the pieces feed the CRC fails here.
        EXPECT_EQ(header.ComputeHeaderCRC().GetValue(), 3575143081u);

        // The plain CRC-32 of the same 55 bytes differs.
        std::uint8_t bytes[55] = {'K', 'V', 'A', 'a', 'h', 's', 0};
        std::memcpy(bytes + 7, "material", 8);
        bytes[39] = 1;
        bytes[41] = 1;
        EXPECT_EQ(Base::CCRC32(bytes, sizeof(bytes)).GetValue(), 951282627u);
    }

    TEST(ResourceFileHeader, ATextHeaderReadsBackAsWritten)
    {
        CResourceFileHeader header(false);
        InitMaterial(header, false);
        header.SetDataLength(12);
        header.SetDataCRC(Base::CCRC32(0xDEADBEEFu));
        const std::string strText = WriteHeader(header);
        // The lines are: signature, tag, name, the two versions separated by a space, an empty
        // flags line, data length, data CRC in decimal (0xDEADBEEF is 3735928559), and the header
        // CRC.
        EXPECT_EQ(strText, "KVA\r\nahs\r\nmaterial\r\n1 1\r\n\r\n12\r\n3735928559\r\n" +
                               std::to_string(header.GetHeaderCRC().GetValue()) + "\r\n");

        EXPECT_TRUE(ReadHeader(strText, true, [](const CResourceFileHeader& _read) {
            EXPECT_TRUE(_read.IsText());
            // The type string is the tag followed by the name.
            EXPECT_EQ(_read.GetTypeString(), "ahsmaterial");
            EXPECT_EQ(_read.GetDataVersion(), 1);
            EXPECT_EQ(_read.GetHeaderVersion(), 1);
            EXPECT_EQ(_read.GetFlags(), 0u);
            EXPECT_EQ(_read.GetDataLength(), 12u);
            EXPECT_EQ(_read.GetDataCRC().GetValue(), 0xDEADBEEFu);
        }));
    }

    TEST(ResourceFileHeader, ABinaryHeaderTakesFiftyNineBytesAndReadsBack)
    {
        CResourceFileHeader header(false);
        InitMaterial(header, true);
        // 70000 does not fit in 16 bits, so a read back through a narrower field would show up
        // here.
        header.SetDataLength(70000);
        header.SetDataCRC(Base::CCRC32(0x01020304u));
        const std::string strBytes = WriteHeader(header);
        ASSERT_EQ(strBytes.size(), CResourceFileHeader::BinarySize);
        EXPECT_EQ(strBytes.substr(0, 7), std::string("KVBahs\0", 7));
        // The header CRC is the CRC of bytes 0 to 54, chained piece by piece.
        std::uint32_t uStored = 0;
        // The 4 bytes after the first 55 are copied raw into a host integer and compared with the
        // freshly computed CRC.
        std::memcpy(&uStored, strBytes.data() + 55, 4);
        EXPECT_EQ(uStored, header.ComputeHeaderCRC().GetValue());

        EXPECT_TRUE(ReadHeader(strBytes, true, [](const CResourceFileHeader& _read) {
            EXPECT_TRUE(_read.IsBinary());
            EXPECT_EQ(_read.GetTypeString(), "ahsmaterial");
            EXPECT_EQ(_read.GetDataLength(), 70000u);
            EXPECT_EQ(_read.GetDataCRC().GetValue(), 0x01020304u);
        }));
    }

    TEST(ResourceFileHeader, TheFormatLetterIsPartOfTheHeaderCRC)
    {
        CResourceFileHeader text(false);
        InitMaterial(text, false);
        CResourceFileHeader binary(false);
        InitMaterial(binary, true);
        // Both headers differ only in the binary flag, so a differing CRC shows that the letter
        // byte is hashed.
        EXPECT_NE(text.ComputeHeaderCRC(), binary.ComputeHeaderCRC());
    }

    TEST(ResourceFileHeader, LowerCaseSignatureAndLettersAreAccepted)
    {
        CResourceFileHeader header(false);
        InitMaterial(header, false);
        std::string strText = WriteHeader(header);
        // Only the first three bytes change. The rest of the text, including the stored CRC, is
        // kept.
        strText[0] = 'k';
        strText[1] = 'v';
        strText[2] = 'a';
        // The CRC was computed over "KVA": only a non-checking read takes it.
        EXPECT_TRUE(ReadHeader(strText, false, [](const CResourceFileHeader& _read) {
            EXPECT_TRUE(_read.IsText());
            EXPECT_FALSE(_read.IsBinary());
        }));

        CResourceFileHeader binary(false);
        // A default header switched to binary; byte 2 holds its format letter 'B'.
        binary.SetBinary(true);
        std::string strBytes = WriteHeader(binary);
        strBytes[2] = 'b';
        EXPECT_TRUE(ReadHeader(strBytes, false, [](const CResourceFileHeader& _read) { EXPECT_TRUE(_read.IsBinary()); }));
    }

    TEST(ResourceFileHeader, SetTagAndSetNameKeepATerminatingZero)
    {
        CResourceFileHeader header(false);
        // The tag field holds 4 bytes and the name holds 32, and each setter keeps the last byte
        // zero. So "abcd" keeps "abc", and 40 'n's keep 31.
        header.SetTag("abcd");
        header.SetName(std::string(40, 'n'));
        EXPECT_EQ(header.GetTypeString(), "abc" + std::string(31, 'n'));
    }

    TEST(ResourceFileHeader, AFullTagLineIsReadWithoutTerminatingZero)
    {
        CResourceFileHeader header(false);
        header.SetName("x");
        // A 4-character tag and a 32-character name fill their fields completely on read, one
        // character more than the setters keep.
        const std::string strText = "KVA\r\nabcd\r\n" + std::string(32, 'n') + "\r\n1 1\r\n\r\n0\r\n0\r\n0\r\n";
        EXPECT_TRUE(ReadHeader(strText, false, [](const CResourceFileHeader& _read) {
            EXPECT_EQ(_read.GetTypeString(), "abcd" + std::string(32, 'n'));
        }));
    }

    TEST(ResourceFileHeader, ABinaryFlagsWordOfSevenReadsAsSix)
    {
        // The stored header CRC is computed over the flags 7 as written.
        CResourceFileHeader header(false);
        InitMaterial(header, true);
        // Flags 7 read back as CheckDataLength | CompressedData, so the value 1 bit is dropped on
        // read. The CRC written over 7 then fails a checking read.
        header.SetFlags(7);
        const std::string strBytes = WriteHeader(header);

        EXPECT_TRUE(ReadHeader(strBytes, false, [](const CResourceFileHeader& _read) {
            EXPECT_EQ(_read.GetFlags(), static_cast<std::uint32_t>(Engine::KvfFlag::CheckDataLength |
                                                                    Engine::KvfFlag::CompressedData));
        }));

        ::Test::CLogFile log;
        // The death runs in a child process. The log afterwards holds the failed assertion's
        // condition text and its message.
        EXPECT_DEATH(ReadHeader(strBytes, true, [](const CResourceFileHeader&) {}), "");
        EXPECT_TRUE(log.Contains("!m_bCheckHeaderCRC || m_HeaderCRC == ComputeHeaderCRC() failed\n"
                                 " Header CRC does not match"));
    }

    TEST(ResourceFileHeader, AChangedDataLengthFailsOnlyACheckingRead)
    {
        CResourceFileHeader header(false);
        InitMaterial(header, false);
        header.SetDataLength(1234);
        std::string strText = WriteHeader(header);
        // Only the length digits change, so the text stays well formed and just the header CRC no
        // longer matches.
        strText.replace(strText.find("1234"), 4, "1235");

        EXPECT_TRUE(ReadHeader(strText, false, [](const CResourceFileHeader& _read) {
            EXPECT_EQ(_read.GetDataLength(), 1235u);
        }));
        ::Test::CLogFile log;
        EXPECT_DEATH(ReadHeader(strText, true, [](const CResourceFileHeader&) {}), "");
        EXPECT_TRUE(log.Contains("Header CRC does not match"));
    }

    // Every malformed header ends the program with its own message; the
    // non-fatal reading gives the same message and returns false.
    struct CBadHeader
    {
        const char* m_szName;
        std::string m_strBytes;
        const char* m_szMessage;
    };

    // Each entry breaks one thing in an otherwise small text header. The entries are, in order: a
    // wrong first letter, an unknown format letter, extra text after the letter, a 5-character
    // tag, a 33-character name, two spaces in the version line, and a well-formed header whose
    // stored CRC does not match.
    const CBadHeader s_BadHeaders[] = {
        {"signature", "XVA\r\nahs\r\nm\r\n1 1\r\n\r\n0\r\n0\r\n0\r\n", "Invalid file signature"},
        {"letter", "KVC\r\nahs\r\nm\r\n1 1\r\n\r\n0\r\n0\r\n0\r\n", "Invalid file signature"},
        {"first line", "KVAx\r\nahs\r\nm\r\n1 1\r\n\r\n0\r\n0\r\n0\r\n", "Invalid file signature"},
        {"tag", "KVA\r\nahsxy\r\nm\r\n1 1\r\n\r\n0\r\n0\r\n0\r\n", "Invalid data format"},
        {"name", "KVA\r\nahs\r\n" + std::string(33, 'm') + "\r\n1 1\r\n\r\n0\r\n0\r\n0\r\n", "Invalid data length"},
        {"version", "KVA\r\nahs\r\nm\r\n1  1\r\n\r\n0\r\n0\r\n0\r\n", "Invalid file version"},
        {"header CRC", "KVA\r\nahs\r\nm\r\n1 1\r\n\r\n0\r\n0\r\n0\r\n", "Header CRC does not match"},
    };

    TEST(ResourceFileHeader, MalformedHeadersEndTheProgramWithTheirMessage)
    {
        for (const CBadHeader& bad : s_BadHeaders)
        {
            ::Test::CLogFile log;
            EXPECT_DEATH(ReadHeader(bad.m_strBytes, true, [](const CResourceFileHeader&) {}), "") << bad.m_szName;
            // In the log, the message is framed by a leading space and a trailing " \n".
            EXPECT_TRUE(log.Contains(std::string(" ") + bad.m_szMessage + " \n")) << bad.m_szName;
        }
    }

    TEST(ResourceFileHeader, TryReadReturnsTheFailureInsteadOfEnding)
    {
        for (const CBadHeader& bad : s_BadHeaders)
        {
            std::string strError;
            EXPECT_FALSE(TryReadHeader(bad.m_strBytes, strError)) << bad.m_szName;
            EXPECT_EQ(strError, bad.m_szMessage) << bad.m_szName;
        }

        CResourceFileHeader header(false);
        InitMaterial(header, true);
        const std::string strBinary = WriteHeader(header);
        CResourceFileHeader text(false);
        InitMaterial(text, false);
        const std::string strText = WriteHeader(text);
        for (const std::string& strShort :
             {strBinary.substr(0, 58), strText.substr(0, strText.rfind("\r\n", strText.size() - 3) + 2), std::string("KVA"),
              std::string("KV"), std::string("K"), std::string()})
        {
            // Nothing is reported, not even the reader's end of stream.
            ::Test::CLogFile log;
            std::string strError;
            EXPECT_FALSE(TryReadHeader(strShort, strError)) << strShort.size();
            EXPECT_EQ(strError, "Header is cut short") << strShort.size();
            EXPECT_TRUE(log.ReadLines().empty()) << strShort.size();
        }

        std::string strError;
        // The complete headers pass a checking TryRead, so the short ones fail only because of
        // their length.
        EXPECT_TRUE(TryReadHeader(strBinary, strError));
        EXPECT_TRUE(TryReadHeader(strText, strError));
    }

    TEST(ResourceFileHeader, UnknownFlagNamesAreReportedAndSkipped)
    {
        ::Test::CLogFile log;
        // Flag names are separated by '|'. An unknown name is logged and ignored, while the known
        // ones are still set.
        const std::string strText = "KVA\r\nahs\r\nm\r\n1 1\r\nCompressedData|Bogus\r\n0\r\n0\r\n0\r\n";
        EXPECT_TRUE(ReadHeader(strText, false, [](const CResourceFileHeader& _read) {
            EXPECT_EQ(_read.GetFlags(), static_cast<std::uint32_t>(Engine::KvfFlag::CompressedData));
        }));
        EXPECT_TRUE(log.Contains("Bogus : unknown KvfFlag"));
    }
}
