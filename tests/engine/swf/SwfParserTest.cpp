/*
 * Tests for the SWF file reading that every parser shares, using CRecordingSwfParser, which
 * records each tag, header and End tag it is handed. They cover the header fields and 8.8
 * fixed-point frame rate, the refusal of compressed files, short and long tag headers, and unknown
 * tags that are skipped by their length yet still recorded. They also cover reading up to the
 * stated file length, sprite parents and depth maps, and refusals of broken data that stop the
 * parse and name the file. A final sweep cuts a valid file at every byte and checks that no cut
 * reads tags or reaches the end of the stream unnoticed.
 */
#include "engine/swf/SwfParser.h"

#include "base/File.h"
#include "base/FileName.h"
#include "engine/support/AppTestSupport.h"
#include "engine/swf/CharacterTag.h"
#include "engine/swf/SwfAnimationParser.h"
#include "engine/swf/SwfMeshParser.h"
#include "engine/swf/SwfTagManager.h"
#include "support/TempDir.h"
#include "engine/swf/SwfTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    namespace Swf = ::Test::Swf;
    using ::Test::CRecordingSwfParser;
    using ::Test::SwfOf;

    // The rate is 8.8 fixed point: 0x1800 is 24, 0x0C80 is 12 + 0x80 / 256 = 12.5, and 0x0080 is
    // 0.5; 0xFF00 reads as -1, so the high byte is signed.
    TEST(SwfFile, TheHeaderGivesTheFrameRateAsFixed8AndTheStage)
    {
        const struct
        {
            std::uint16_t m_uRate;
            float m_fExpected;
        } cases[] = {{0x1800, 24.0f}, {0x0C80, 12.5f}, {0xFF00, -1.0f}, {0x0080, 0.5f}};
        for (const auto& test : cases)
        {
            Swf::SHeader header;
            header.m_uFrameRate = test.m_uRate;
            header.m_uFrameCount = 7;
            header.m_uVersion = 9;
            CRecordingSwfParser parser;
            ASSERT_TRUE(parser.Parse(Swf::File(header, "")));
            const Engine::Swf::SFileHeader& read = parser.GetFileHeader();
            EXPECT_FLOAT_EQ(read.m_FrameRate, test.m_fExpected);
            EXPECT_STREQ(read.m_Signature, "FWS");
            EXPECT_EQ(read.m_Version, 9);
            EXPECT_EQ(read.m_FrameCount, 7);
            // The expected 550 by 400 stage comes from the default stage size in Swf::SHeader.
            EXPECT_FLOAT_EQ(read.m_FrameSize.m_XMax, 550.0f);
            EXPECT_FLOAT_EQ(read.m_FrameSize.m_YMax, 400.0f);
        }
    }

    // Both refused signatures start with 'C'; "ZWS" and lower-case "fws" are still read.
    TEST(SwfFile, OnlyACompressedSignatureIsRefusedAndThenNoTagIsRead)
    {
        const struct
        {
            const char* m_szSignature;
            bool m_bRead;
        } cases[] = {{"CWS", false}, {"FWS", true}, {"ZWS", true}, {"fws", true}, {"CXX", false}};
        for (const auto& test : cases)
        {
            ::Test::CLogCapture log;
            Swf::SHeader header;
            header.m_strSignature = test.m_szSignature;
            CRecordingSwfParser parser;
            EXPECT_EQ(parser.Parse(Swf::File(header, Swf::ShowFrame())), test.m_bRead) << test.m_szSignature;
            // A read file records the ShowFrame and the End tag that closes it, plus one header; a
            // refused file records neither.
            EXPECT_EQ(parser.m_vecTags.size(), test.m_bRead ? 2u : 0u);
            EXPECT_EQ(parser.m_iHeaders, test.m_bRead ? 1 : 0);
            EXPECT_EQ(parser.IsRefused(), !test.m_bRead);
            if (!test.m_bRead)
            {
                EXPECT_EQ(parser.GetError(), std::string(::Test::SwfTestName) +
                                                 ": Trying to read a compressed SWF, only uncompressed can be read");
                EXPECT_TRUE(log.HasContaining(parser.GetError()));
            }
        }
    }

    // Writes a compressed file to a temporary directory and parses it through a reader over the
    // opened file, so the error carries the file's full name rather than the test name.
    TEST(SwfFile, ARefusalNamesTheOpenedFile)
    {
        ::Test::CTempDir dir;
        Swf::SHeader compressed;
        compressed.m_strSignature = "CWS";
        ::Test::WriteWholeFile(dir.File("Hat.swf"), Swf::File(compressed, ""));
        Base::CFile file;
        const Base::CFileName name(dir.File("Hat.swf"));
        ASSERT_TRUE(file.OpenForRead(name));
        Engine::Swf::CSwfStreamReader reader(&file);
        EXPECT_EQ(reader.GetName(), name.GetFullFileName());
        ::Test::CLogCapture log;
        Engine::Swf::CSwfMeshParser parser;
        EXPECT_FALSE(parser.ParseTags(reader));
        // The refusal names the file as it lies on disk.
        EXPECT_EQ(parser.GetError(), dir.File("Hat.swf") + ": Trying to read a compressed SWF, only uncompressed can be read");
        EXPECT_TRUE(log.HasContaining(parser.GetError()));
        // Closes the file before the temporary directory is removed.
        file.Close();
    }

    // The short header packs the code into the top 10 bits and the length into the low 6 bits:
    // 0x0085 is code 2, length 5. A length field of 0x3F means a 4-byte length follows, so the
    // reader ends at 6.
    TEST(SwfFile, TagHeadersComeShortOrLong)
    {
        const struct
        {
            std::string m_strBytes;
            std::int32_t m_iCode;
            std::int32_t m_iLength;
            std::uint32_t m_uPosition;
        } cases[] = {
            {std::string("\x3F\x00\x05\x00\x00\x00", 6), 0, 5, 6},
            {std::string("\x85\x00", 2), 2, 5, 2},
            {std::string("\xFF\xFF\xFF\xFF\xFF\x7F", 6), 1023, 0x7FFFFFFF, 6},
        };
        for (const auto& test : cases)
        {
            ::Test::CMemoryStream stream(test.m_strBytes);
            Engine::Swf::CSwfStreamReader reader(&stream);
            Engine::Swf::STagHeader header;
            header.Read(reader);
            EXPECT_EQ(header.m_Code, test.m_iCode);
            EXPECT_EQ(header.m_Length, test.m_iLength);
            EXPECT_EQ(reader.GetPosition(), test.m_uPosition);
        }
    }

    // The short-form unknown tag takes 2 header bytes plus 10 of data; the long-form one takes 6
    // plus 3.
    TEST(SwfFile, UnknownTagsAreSkippedByTheirLengthAndStillReachTheParser)
    {
        const std::string strUnknown = Swf::Tag(9, "0123456789");
        const std::string strLongUnknown = Swf::Tag(77, "abc", true);
        CRecordingSwfParser parser;
        ASSERT_TRUE(parser.Parse(SwfOf(strUnknown + strLongUnknown + Swf::ShowFrame())));
        ASSERT_EQ(parser.m_vecTags.size(), 4u);
        // The offset of the first tag is the size of an empty file minus its closing End tag.
        const std::uint32_t uFirst = static_cast<std::uint32_t>(SwfOf("").size() - Swf::End().size());
        EXPECT_EQ(parser.m_vecTags[0].m_Code, 9);
        EXPECT_EQ(parser.m_vecTags[0].m_Length, 10);
        EXPECT_TRUE(parser.m_vecTags[0].m_bPlainTag);
        EXPECT_EQ(parser.m_vecTags[0].m_uPositionAfter, uFirst + 2 + 10);
        EXPECT_EQ(parser.m_vecTags[1].m_Code, 77);
        EXPECT_EQ(parser.m_vecTags[1].m_uPositionAfter, uFirst + 12 + 6 + 3);
        EXPECT_EQ(parser.m_vecTags[2].m_Code, 1);
        EXPECT_EQ(parser.m_vecTags[3].m_Code, 0);
        EXPECT_EQ(parser.GetTags().size(), 4u);
        EXPECT_EQ(parser.m_iEnds, 1);

        // The factory's classes by code.
        Engine::Swf::STagHeader header;
        header.m_Length = 0;
        // Per the expectations, codes 0, 1, 5, 20 and 28 come out as plain CTag, and the others as
        // CTag subclasses; every tag keeps its code.
        for (std::int32_t iCode : {2, 26, 35, 36, 39, 43, 76, 0, 1, 5, 20, 28})
        {
            header.m_Code = iCode;
            std::unique_ptr<Engine::Swf::CTag> pTag(Engine::Swf::CSwfTagManager::GetInstance().CreateTag(header));
            const bool bPlain = pTag->GetType() == Engine::Swf::CTag::GetStaticType();
            EXPECT_EQ(bPlain, iCode < 2 || iCode == 5 || iCode == 20 || iCode == 28) << iCode;
            EXPECT_EQ(pTag->GetCode(), iCode);
        }
    }

    // Both End tags inside the body are recorded, and the closing End that SwfOf adds makes 5
    // tags.
    TEST(SwfFile, TheLoopEndsAtTheFileLengthNotAtAnEndTag)
    {
        CRecordingSwfParser parser;
        ASSERT_TRUE(parser.Parse(SwfOf(Swf::End() + Swf::ShowFrame() + Swf::End() + Swf::ShowFrame())));
        ASSERT_EQ(parser.m_vecTags.size(), 5u);
        EXPECT_EQ(parser.m_vecTags[1].m_Code, 1);
        EXPECT_EQ(parser.m_vecTags[4].m_Code, 0);

        // Bytes after the stated length are not the file's.
        Swf::SHeader header;
        // Two ShowFrame tags are appended past the header's stated length, and they must not be
        // read: only the ShowFrame and End inside the file count.
        const std::string strFile = Swf::File(header, Swf::ShowFrame()) + Swf::ShowFrame() + Swf::ShowFrame();
        CRecordingSwfParser trailing;
        ASSERT_TRUE(trailing.Parse(strFile));
        EXPECT_EQ(trailing.m_vecTags.size(), 2u);
    }

    // Clip 7 is defined on the main timeline but placed inside clip 9, so its parent is 9; clip 9
    // is placed on the main timeline, whose id is -1.
    TEST(SwfFile, ASpriteLivesInTheTimelineThatLastPlacedIt)
    {
        Swf::SPlace place = Swf::SPlace::Character(7, 1);
        const std::string strTags = Swf::DefineSprite(7, 1, Swf::ShowFrame()) +
                                    Swf::DefineSprite(9, 1, Swf::PlaceObject2(place) + Swf::ShowFrame()) +
                                    Swf::PlaceObject2(Swf::SPlace::Character(9, 1)) + Swf::ShowFrame();
        CRecordingSwfParser parser;
        ASSERT_TRUE(parser.Parse(SwfOf(strTags)));
        const auto& parents = parser.GetSpriteParents();
        EXPECT_EQ(parents.at(7), 9);
        EXPECT_EQ(parents.at(9), -1);
        // Code 39 is the sprite definition tag.
        EXPECT_EQ(parser.GetCharacters().at(7)->GetCode(), 39);
        EXPECT_EQ(parser.GetDepthCharacters().at(1), 9);
        // The main timeline's End leaves the entry of -1, of which there is none.
        EXPECT_EQ(parser.GetCurrentSprite(), 0);

        // A placement of a character never defined only notes the depth.
        CRecordingSwfParser undefined;
        ASSERT_TRUE(undefined.Parse(SwfOf(Swf::PlaceObject2(Swf::SPlace::Character(42, 3)))));
        EXPECT_EQ(undefined.GetDepthCharacters().at(3), 42);
        EXPECT_TRUE(undefined.GetSpriteParents().empty());
    }

    // Parsing stops at the bitmap without alpha: the first ShowFrame and the bitmap tag are
    // recorded, and no End tag is reached.
    TEST(SwfFile, ABitmapWithoutAlphaIsRefusedAndStopsTheParse)
    {
        ::Test::CLogCapture log;
        CRecordingSwfParser parser;
        EXPECT_FALSE(parser.Parse(SwfOf(Swf::ShowFrame() + Swf::DefineBitsLossless(4) + Swf::ShowFrame())));
        EXPECT_EQ(parser.GetError(), std::string(::Test::SwfTestName) + ": You used textures with no alpha");
        EXPECT_TRUE(log.HasContaining("You used textures with no alpha"));
        EXPECT_EQ(parser.m_vecTags.size(), 2u);
        EXPECT_EQ(parser.m_iEnds, 0);
    }

    // Clips nested in a chain, each defined in the previous one's timeline.
    std::string NestedSprites(std::uint16_t _uFirst, std::uint16_t _uCount)
    {
        // Builds from the innermost clip outward, so NestedSprites(1, 3) wraps clip 3 in clip 2 in
        // clip 1.
        std::string strTags;
        for (std::uint16_t i = _uCount; i > 0; --i)
            strTags = Swf::DefineSprite(static_cast<std::uint16_t>(_uFirst + i - 1), 1, strTags);
        return strTags;
    }

    // Every refusal of bad outside data: fast, named, and the parse stops.
    TEST(SwfFile, BrokenFilesAreRefusedWithTheFileName)
    {
        // Each case gives its label, the file, a fragment of the expected error, and whether only
        // the animation parser is checked.
        const std::string strGood = SwfOf(Swf::ShowFrame());
        Swf::SHeader longHeader;
        longHeader.m_uFileLength = 100000;
        Swf::SHeader zeroRate;
        zeroRate.m_uFrameRate = 0;
        Swf::SHeader negativeRate;
        negativeRate.m_uFrameRate = Swf::FrameRate(-2.0);
        // Clip 5 placing clip 5 inside its own body.
        Swf::SPlace selfPlace = Swf::SPlace::Character(5, 1);
        // Placed inside clip 6, which is defined inside clip 5, so clip 5 would stand inside
        // itself one level down.
        Swf::SPlace outerPlace = Swf::SPlace::Character(5, 1);
        const struct
        {
            const char* m_szCase;
            std::string m_strFile;
            const char* m_szError;
            bool m_bAnimationOnly;
        } cases[] = {
            {"stated length beyond the data", Swf::File(longHeader, Swf::ShowFrame()),
             "the header gives a length of 100000 bytes but the file holds only", false},
            {"negative tag length", SwfOf(Swf::RawTag(9, -5, "")), "has a negative length (-5)", false},
            {"huge tag length", SwfOf(Swf::RawTag(9, 0x7FFFFFFF, "abc")), "past the end of the file", false},
            {"sprite body past the end", SwfOf(Swf::RawTag(39, 5000, std::string("\x01\x00\x01\x00", 4))),
             "past the end of the file", false},
            {"sprite placed in itself", SwfOf(Swf::DefineSprite(5, 1, Swf::PlaceObject2(selfPlace))),
             "clip 5 would stand inside itself", false},
            {"sprite defined in itself", SwfOf(Swf::DefineSprite(5, 1, Swf::DefineSprite(5, 1, ""))),
             "clip 5 would stand inside itself", false},
            {"sprites in each other",
             SwfOf(Swf::DefineSprite(5, 1, Swf::DefineSprite(6, 1, Swf::PlaceObject2(outerPlace)))),
             "clip 5 would stand inside itself (placed in clip 6)", false},
            {"sprites 257 deep", SwfOf(NestedSprites(1, 257)), "clip 257 stands more than 256 clips deep", false},
            {"frame rate 0", Swf::File(zeroRate, Swf::ShowFrame()), "the frame rate 0 is not above 0", true},
            {"negative frame rate", Swf::File(negativeRate, Swf::ShowFrame()), "the frame rate -2 is not above 0",
             true},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_szCase);
            ::Test::CLogCapture log;
            CRecordingSwfParser plain;
            Engine::Swf::CSwfMeshParser mesh;
            Engine::Swf::CSwfAnimationParser animation;
            if (!test.m_bAnimationOnly)
            {
                EXPECT_FALSE(plain.Parse(test.m_strFile));
                EXPECT_NE(plain.GetError().find(test.m_szError), std::string::npos) << plain.GetError();
                // rfind with position 0 returns 0 only when the error starts with the test file
                // name.
                EXPECT_EQ(plain.GetError().rfind(::Test::SwfTestName, 0), 0u) << plain.GetError();
                EXPECT_EQ(plain.m_iEnds, 0);
                EXPECT_FALSE(::Test::ParseSwf(mesh, test.m_strFile));
            }
            // The animation parser is checked on every case and must also log its error.
            EXPECT_FALSE(::Test::ParseSwf(animation, test.m_strFile));
            EXPECT_NE(animation.GetError().find(test.m_szError), std::string::npos) << animation.GetError();
            EXPECT_TRUE(log.HasContaining(animation.GetError()));
        }

        // 256 deep is still allowed.
        CRecordingSwfParser deep;
        // One level less than the refused 257 parses, and clip 256 still records clip 255 as its
        // parent.
        EXPECT_TRUE(deep.Parse(SwfOf(NestedSprites(1, 256))));
        EXPECT_EQ(deep.GetSpriteParents().at(256), 255);
    }

    // The whole file must parse first, so any refusal of a cut comes from the cut alone.
    TEST(SwfFile, EveryCutOfAValidFileIsRefusedOrReadsNothing)
    {
        Swf::SPlace place = Swf::SPlace::Character(3, 1, "arm");
        place.m_bMatrix = true;
        place.m_Matrix = Swf::SMatrix::Translation(10, 20);
        const std::string strFile =
            Swf::File(Swf::SHeader(), Swf::DefineShape(Swf::SShape::Bitmap(2, 1, 0, 0, 4, 4)) +
                                          Swf::DefineBitsLossless2(1, 2, 2, Swf::SolidPixels(2, 2, 0xFF102030)) +
                                          Swf::DefineSprite(3, 1, Swf::PlaceObject2(Swf::SPlace::Character(2, 1)) +
                                                                      Swf::ShowFrame()) +
                                          Swf::PlaceObject2(place) + Swf::FrameLabel("DoEvent x") + Swf::ShowFrame());
        Engine::Swf::CSwfMeshParser whole;
        ASSERT_TRUE(::Test::ParseSwf(whole, strFile));
        // Cuts from 0 up to one byte short of the whole file; a cut may read without error only if
        // it yields no tags, and otherwise its error must start with the file name.
        for (std::size_t uCut = 0; uCut < strFile.size(); ++uCut)
        {
            ::Test::CLogCapture log;
            CRecordingSwfParser parser;
            const bool bRead = parser.Parse(strFile.substr(0, uCut));
            if (bRead)
                EXPECT_TRUE(parser.GetTags().empty()) << uCut;
            else
                EXPECT_EQ(parser.GetError().rfind(::Test::SwfTestName, 0), 0u) << uCut;
            Engine::Swf::CSwfMeshParser mesh;
            ::Test::ParseSwf(mesh, strFile.substr(0, uCut));
            EXPECT_FALSE(log.HasContaining("EOS")) << uCut;
        }
    }
}
