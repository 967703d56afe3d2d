/*
 * Tests SWF records and tags. Records such as colour transforms and matrices are written with
 * CSwfBitWriter and read back through a CSwfStreamReader. Whole tag lists, wrapped by SwfOf and
 * parsed by CRecordingSwfParser, check that tags whose bodies are cut short or announce more than
 * they hold still leave the next tag intact. Other tests cover which fill a shape keeps, and how
 * lossless bitmaps are inflated and un-multiplied by alpha. The last tests cover how oversized or
 * unfillable bitmaps are left empty, with counted log reports and a memory ceiling checked in a
 * child process.
 */
#include "engine/support/AppTestSupport.h"
#include "engine/swf/DefineBitsJPEG3.h"
#include "engine/swf/DefineBitsLossLess2Tag.h"
#include "engine/swf/DefineShapeTag.h"
#include "engine/swf/DefineSpriteTag.h"
#include "engine/swf/FrameLabelTag.h"
#include "engine/swf/PlaceObject2Tag.h"
#include "engine/swf/SwfColor.h"
#include "engine/swf/SwfMatrix.h"
#include "engine/swf/SymbolClassTag.h"
#include "engine/swf/SwfTestSupport.h"
#include "support/ChildRun.h"
#include "support/DeflatedZeros.h"

#include <gtest/gtest.h>


#include <string>

namespace
{
    namespace Swf = ::Test::Swf;
    using namespace Engine::Swf;
    using ::Test::CRecordingSwfParser;
    using ::Test::SwfOf;

    // The first tag of that class the parser kept.
    template <class T>
    const T* FirstTag(const CSwfParser& _parser)
    {
        // Tags are visited in parse order, and DynamicCast yields null for tags of other classes,
        // so the first match wins.
        for (CTag* pTag : _parser.GetTags())
            if (const T* pFound = Base::DynamicCast<T>(pTag))
                return pFound;
        return nullptr;
    }

    // A record read from the bytes a writer call makes.
    template <class TRecord, class TWrite>
    TRecord ReadRecord(TWrite _write)
    {
        ::Test::CSwfBitWriter writer;
        _write(writer);
        // The 0xEE marker after the record shows that the record used exactly its own bits and
        // aligned to the next byte.
        writer.WriteU8(0xEE);
        ::Test::CMemoryStream stream(writer.GetBytes());
        CSwfStreamReader reader(&stream);
        TRecord record;
        reader >> record;
        std::uint8_t uNext = 0;
        reader >> uNext;
        EXPECT_EQ(uNext, 0xEE) << "the record did not end where it should";
        return record;
    }

    // Terms are stored in 256ths, so 128 gives 0.5 and -64 gives -0.25. Alpha 1 becomes 1 × 0.5 −
    // 0.25 = 0.25, and alpha 0.25 would give −0.125, which the expectation of 0 shows is held at
    // zero.
    TEST(SwfRecords, AColourTransformHoldsItsTermsIn256ths)
    {
        Swf::SColorTransform written;
        written.m_bMultiply = true;
        written.m_bAdd = true;
        written.m_uBits = 10;
        const std::int32_t multiply[4] = {256, 256, 256, 128};
        const std::int32_t add[4] = {0, 0, 0, -64};
        std::copy(multiply, multiply + 4, written.m_Multiply);
        std::copy(add, add + 4, written.m_Add);
        const CColorTransformA both = ReadRecord<CColorTransformA>(
            [&](::Test::CSwfBitWriter& _writer) { Swf::WriteColorTransform(_writer, written); });
        EXPECT_EQ(both.GetMultiply().r, 1.0f);
        EXPECT_EQ(both.GetMultiply().g, 1.0f);
        EXPECT_EQ(both.GetMultiply().b, 1.0f);
        EXPECT_EQ(both.GetMultiply().a, 0.5f);
        EXPECT_EQ(both.GetAdd().r, 0.0f);
        EXPECT_EQ(both.GetAdd().a, -0.25f);
        EXPECT_FLOAT_EQ(both.Apply(Base::CColor(1, 1, 1, 1)).a, 0.25f);
        EXPECT_FLOAT_EQ(both.Apply(Base::CColor(1, 1, 1, 0.25f)).a, 0.0f);

        // An absent group keeps the identity.
        written.m_bMultiply = false;
        const CColorTransformA addOnly = ReadRecord<CColorTransformA>(
            [&](::Test::CSwfBitWriter& _writer) { Swf::WriteColorTransform(_writer, written); });
        EXPECT_EQ(addOnly.GetMultiply().a, 1.0f);
        EXPECT_EQ(addOnly.GetAdd().a, -0.25f);
    }

    TEST(SwfRecords, AMatrixReadsScaleRotationAndTranslation)
    {
        const CMatrix plain = ReadRecord<CMatrix>(
            [](::Test::CSwfBitWriter& _writer) { Swf::WriteMatrix(_writer, Swf::SMatrix::Translation(-2.5, 100)); });
        EXPECT_FALSE(plain.m_bScale);
        EXPECT_EQ(plain.m_ScaleX, 1.0f);
        EXPECT_EQ(plain.m_ScaleY, 1.0f);
        EXPECT_FLOAT_EQ(plain.m_TranslateX, -2.5f);
        EXPECT_FLOAT_EQ(plain.m_TranslateY, 100.0f);

        // The same bits 0x10000 as 18 and as 17 bits.
        for (const auto& test : {std::make_pair(18u, 1.0f), std::make_pair(17u, -1.0f)})
        {
            const CMatrix scaled = ReadRecord<CMatrix>(
                [&](::Test::CSwfBitWriter& _writer)
                {
                    _writer.WriteUB(1, 1);
                    _writer.WriteUB(test.first, 5);
                    // 0x10000 fills bit 16: as 18 bits that bit is a value bit (+1.0), and as 17
                    // bits it is the sign, so the field sign-extends to −0x10000 (−1.0).
                    _writer.WriteUB(0x10000, test.first);
                    _writer.WriteUB(0x10000, test.first);
                    _writer.WriteUB(0, 1);
                    _writer.WriteUB(0, 5);
                });
            EXPECT_TRUE(scaled.m_bScale);
            EXPECT_EQ(scaled.m_ScaleX, test.second);
            EXPECT_EQ(scaled.m_ScaleY, test.second);
        }

        Swf::SMatrix rotated;
        rotated.m_bRotate = true;
        rotated.m_dRotateSkew0 = 0.5;
        rotated.m_dRotateSkew1 = -0.25;
        const CMatrix read =
            ReadRecord<CMatrix>([&](::Test::CSwfBitWriter& _writer) { Swf::WriteMatrix(_writer, rotated); });
        EXPECT_TRUE(read.m_bRotate);
        EXPECT_EQ(read.m_RotateSkew0, 0.5f);
        EXPECT_EQ(read.m_RotateSkew1, -0.25f);
    }

    TEST(SwfTags, APlacementReadsOnlyWhatItsFlagsAnnounce)
    {
        // A move placement with a matrix but no character must read no character id, so
        // GetCharacterID stays 0.
        Swf::SPlace move = Swf::SPlace::Move(4, Swf::SMatrix::Translation(3, 4));
        Swf::SPlace full = Swf::SPlace::Character(12, 2, "arm\\hand");
        full.m_bRatio = true;
        full.m_uRatio = 77;
        full.m_bClipDepth = true;
        full.m_uClipDepth = 9;
        full.m_bColorTransform = true;
        full.m_ColorTransform.m_bMultiply = true;
        // Clip actions are not interpreted: the reader moves to the body's end.
        full.m_strClipActions = std::string("\x01\x02\x03\x04\x05\x06", 6);
        // A placement whose body ends before the character and matrix its
        // flags announce: they read as zeros and the next tag is intact.
        const std::string strCut = Swf::Tag(26, std::string("\x06\x01\x00", 3));
        CRecordingSwfParser parser;
        ASSERT_TRUE(parser.Parse(
            SwfOf(Swf::PlaceObject2(move) + Swf::PlaceObject2(full) + strCut + Swf::ShowFrame())));
        // The count includes the three placements, the ShowFrame and one tag after it, so the cut
        // body must not swallow the tags that follow.
        ASSERT_EQ(parser.GetTags().size(), 5u);
        const CPlaceObject2Tag* pMove = Base::DynamicCast<CPlaceObject2Tag>(parser.GetTags()[0]);
        ASSERT_NE(pMove, nullptr);
        EXPECT_TRUE(pMove->m_bMove);
        EXPECT_TRUE(pMove->m_bHasMatrix);
        EXPECT_FALSE(pMove->HasCharacter());
        EXPECT_EQ(pMove->m_Depth, 4);
        EXPECT_EQ(pMove->GetCharacterID(), 0);
        EXPECT_FLOAT_EQ(pMove->m_Matrix.m_TranslateY, 4.0f);

        const CPlaceObject2Tag* pFull = Base::DynamicCast<CPlaceObject2Tag>(parser.GetTags()[1]);
        ASSERT_NE(pFull, nullptr);
        EXPECT_TRUE(pFull->m_bHasClipActions);
        EXPECT_EQ(pFull->GetCharacterID(), 12);
        EXPECT_EQ(pFull->m_Ratio, 77);
        // The backslash in the name is written and read as a plain byte, with no escape meaning.
        EXPECT_EQ(pFull->GetName(), "arm\\hand");
        EXPECT_EQ(pFull->m_ClipDepth, 9);

        const CPlaceObject2Tag* pCut = Base::DynamicCast<CPlaceObject2Tag>(parser.GetTags()[2]);
        ASSERT_NE(pCut, nullptr);
        EXPECT_TRUE(pCut->HasCharacter());
        EXPECT_EQ(pCut->GetCharacterID(), 0);
        EXPECT_EQ(pCut->m_Matrix.m_TranslateX, 0.0f);
        // The missing matrix reads as zeros, leaving the translation at 0 and the scale at the
        // identity 1.0.
        EXPECT_EQ(pCut->m_Matrix.m_ScaleX, 1.0f);
        // A ShowFrame (code 1) right after the cut placement shows the parser moved on to the next
        // tag by the tag's length.
        EXPECT_EQ(parser.GetTags()[3]->GetCode(), 1);
    }

    TEST(SwfTags, LabelsSpritesSymbolsAndJpegsEndAtTheirBodysEnd)
    {
        // Tag 43 is a label followed by one extra byte after its terminator; only "Walk" is kept
        // as the label.
        std::string strTags = Swf::Tag(43, std::string("Walk\0\x01", 6)) + Swf::DefineSprite(3, 25, "");
        // The ids are 10 + uBytes % 7: 10, 11, 12 and 12 again (100 % 7 and 5000 % 7 are both 2),
        // so character 12 is defined twice.
        for (std::uint32_t uBytes : {0u, 1u, 100u, 5000u})
            strTags += Swf::DefineBitsJPEG3(static_cast<std::uint16_t>(10 + uBytes % 7), uBytes);
        // A JPEG tag too short to hold its id.
        strTags += Swf::Tag(35, "\x09");
        // Id 4 appears twice, so the map keeps two entries, and the later name "Cap" replaces
        // "Hat".
        strTags += Swf::SymbolClass({{4, "Hat"}, {5, "Coat"}, {4, "Cap"}});
        // A symbol count far above what the body holds.
        strTags += Swf::Tag(76, std::string("\xFF\xFF\x01\x00Z\0", 6));
        CRecordingSwfParser parser;
        ASSERT_TRUE(parser.Parse(SwfOf(strTags + Swf::ShowFrame())));
        ASSERT_EQ(parser.GetTags().size(), 12u);
        // ShowFrame at index 10 shows that none of the short, empty or overlong bodies upset the
        // tags after them.
        EXPECT_EQ(parser.GetTags()[10]->GetCode(), 1);

        const CFrameLabelTag* pLabel = FirstTag<CFrameLabelTag>(parser);
        ASSERT_NE(pLabel, nullptr);
        EXPECT_EQ(pLabel->GetLabel().m_strString, "Walk");
        const CDefineSpriteTag* pSprite = FirstTag<CDefineSpriteTag>(parser);
        ASSERT_NE(pSprite, nullptr);
        EXPECT_EQ(pSprite->GetCharacterID(), 3);
        EXPECT_EQ(pSprite->GetFrameCount(), 25);
        // Both JPEG tags with id 12 are code 35, so the character kept for that id is a JPEG tag
        // either way.
        EXPECT_EQ(parser.GetCharacters().at(10 + 100 % 7)->GetCode(), 35);

        const CSymbolClassTag* pSymbols = FirstTag<CSymbolClassTag>(parser);
        ASSERT_NE(pSymbols, nullptr);
        EXPECT_EQ(pSymbols->m_NumSymbols, 3);
        EXPECT_EQ(pSymbols->m_Symbols.size(), 2u);
        EXPECT_EQ(pSymbols->m_Symbols.at(4), "Cap");
        const CSymbolClassTag* pHuge = Base::DynamicCast<CSymbolClassTag>(parser.GetTags()[9]);
        ASSERT_NE(pHuge, nullptr);
        EXPECT_EQ(pHuge->m_NumSymbols, 0xFFFF);
        EXPECT_EQ(pHuge->m_Symbols.size(), 1u);
    }

    // FillStyle1 counts from 1 into the shape's fill list, and 0 or an index past the list leaves
    // no bitmap. FillStyle0 is not what is kept: in "past the last fill" it points at bitmap 7,
    // yet no bitmap is expected.
    TEST(SwfTags, AShapeKeepsTheFillItsStyleChangeSelectsAsFillStyle1)
    {
        const struct
        {
            const char* m_szCase;
            std::vector<Swf::SFill> m_vecFills;
            std::int32_t m_iFill0;
            std::int32_t m_iFill1;
            bool m_bExtended;
            // -1 means no bitmap is expected, matching the -1 that GetBitmapID is checked to
            // return then.
            std::int32_t m_iBitmap;
        } cases[] = {
            {"second of two", {Swf::SFill::Solid(), Swf::SFill::Bitmap(7)}, 0, 2, false, 7},
            {"after a gradient", {Swf::SFill::Solid(), Swf::SFill::Gradient(), Swf::SFill::Bitmap(8)}, -1, 3, false, 8},
            {"extended count", {}, -1, 300, true, 9},
            {"no fill", {Swf::SFill::Bitmap(7)}, -1, 0, false, -1},
            {"past the last fill", {Swf::SFill::Bitmap(7), Swf::SFill::Solid()}, 1, 3, false, -1},
            {"no style change", {Swf::SFill::Bitmap(7)}, -1, -1, false, -1},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_szCase);
            Swf::SShape shape;
            shape.m_uId = 4;
            shape.m_dXMin = 10;
            shape.m_dYMin = 20;
            shape.m_dXMax = 74;
            shape.m_dYMax = 52;
            shape.m_vecFills = test.m_vecFills;
            // 300 fills are more than a byte count can hold, so the extended count is set, and
            // FillStyle1 = 300 reaches the bitmap 9 at the end.
            if (test.m_bExtended)
            {
                shape.m_vecFills.assign(299, Swf::SFill::Solid());
                shape.m_vecFills.push_back(Swf::SFill::Bitmap(9));
                shape.m_bExtendedCount = true;
            }
            shape.m_iFillStyle0 = test.m_iFill0;
            shape.m_iFillStyle1 = test.m_iFill1;
            CRecordingSwfParser parser;
            ASSERT_TRUE(parser.Parse(SwfOf(Swf::DefineShape(shape) + Swf::ShowFrame())));
            ASSERT_EQ(parser.GetTags().size(), 3u);
            EXPECT_EQ(parser.GetTags()[1]->GetCode(), 1);
            const CDefineShapeTag* pShape = FirstTag<CDefineShapeTag>(parser);
            ASSERT_NE(pShape, nullptr);
            EXPECT_EQ(pShape->GetCharacterID(), 4);
            EXPECT_FLOAT_EQ(pShape->GetShapeBounds().m_XMin, 10.0f);
            EXPECT_FLOAT_EQ(pShape->GetShapeBounds().m_YMax, 52.0f);
            // All written styles must be read, including all 300 in the extended case.
            EXPECT_EQ(pShape->m_Shape.m_FillStyles.m_Styles.size(), shape.m_vecFills.size());
            // The style change and the four edges.
            EXPECT_EQ(pShape->m_Shape.m_ShapeRecords.size(), 5u);
            EXPECT_EQ(pShape->GetFill().HasBitmap(), test.m_iBitmap != -1);
            EXPECT_EQ(pShape->GetFill().GetBitmapID(), test.m_iBitmap);
        }
    }

    TEST(SwfTags, AStyleCountBeyondTheBodyReadsNoMoreThanTheBodyHolds)
    {
        // Id, an empty rectangle, then 0xFF and a count of 65535 fill styles
        // of which the body holds four bytes.
        const std::string strBody = std::string("\x04\x00\x00\xFF\xFF\xFF\x41\x07\x00\x00", 10);
        CRecordingSwfParser parser;
        ASSERT_TRUE(parser.Parse(SwfOf(Swf::Tag(2, strBody) + Swf::ShowFrame())));
        ASSERT_EQ(parser.GetTags().size(), 3u);
        EXPECT_EQ(parser.GetTags()[1]->GetCode(), 1);
        const CDefineShapeTag* pShape = FirstTag<CDefineShapeTag>(parser);
        ASSERT_NE(pShape, nullptr);
        // The announced count is kept as read, while the styles actually read stay within the four
        // bytes left, since each style takes at least one byte.
        EXPECT_EQ(pShape->m_Shape.m_FillStyles.m_Count, 0xFFFF);
        EXPECT_LE(pShape->m_Shape.m_FillStyles.m_Styles.size(), 4u);
    }

    // Bytes go in the order alpha, red, green, blue, matching the expected pixel layout.
    std::string Pixel(int _a, int _r, int _g, int _b)
    {
        return std::string({static_cast<char>(_a), static_cast<char>(_r), static_cast<char>(_g), static_cast<char>(_b)});
    }

    // Colours are divided by alpha and scaled to 255: with alpha 128, green 128 becomes 255 and
    // red 64 becomes 128 (127.5 rounded). With alpha 1, every channel of 1 becomes 255. Pixels
    // with alpha 0 or 255 keep their colours.
    TEST(SwfTags, LosslessBitmapsAreInflatedAndNoLongerMultipliedByAlpha)
    {
        const std::string strPixels =
            Pixel(128, 64, 128, 0) + Pixel(0, 10, 20, 30) + Pixel(255, 1, 2, 250) + Pixel(1, 1, 0, 1);
        CRecordingSwfParser parser;
        ASSERT_TRUE(parser.Parse(SwfOf(Swf::DefineBitsLossless2(6, 2, 2, strPixels))));
        const CDefineBitsLossLess2Tag* pBitmap = FirstTag<CDefineBitsLossLess2Tag>(parser);
        ASSERT_NE(pBitmap, nullptr);
        EXPECT_EQ(pBitmap->GetCharacterID(), 6);
        EXPECT_EQ(pBitmap->GetWidth(), 2);
        EXPECT_EQ(pBitmap->GetHeight(), 2);
        EXPECT_EQ(pBitmap->m_BitmapFormat, 5);
        const Base::CBuffer& pixels = pBitmap->GetPixels();
        const std::string strExpected =
            Pixel(128, 128, 255, 0) + Pixel(0, 10, 20, 30) + Pixel(255, 1, 2, 250) + Pixel(1, 255, 0, 255);
        // 2 × 2 pixels of four bytes each make 16 bytes.
        ASSERT_EQ(pixels.GetSize(), 16u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(pixels.GetData()), 16), strExpected);
    }

    // A side above 16384 is refused first. Then 16384 × 16384 × 4 bytes is 1 GiB, and 8192 × 8193
    // × 4 goes one 32768-byte row past 256 MiB, so both are too large. 8192 × 8192 is exactly 256
    // MiB and passes, but 20 bytes cannot inflate that far. The later cases expect only an empty
    // bitmap, with no particular report.
    TEST(SwfTags, ABitmapThatCannotInflateToItsSizeStaysEmpty)
    {
        const struct
        {
            const char* m_szCase;
            std::string m_strTag;
            const char* m_szReport;
        } cases[] = {
            {"65535 x 65535 in 20 bytes", Swf::DefineBitsLossless2Raw(6, 65535, 65535, std::string(20, 'x')),
             "bitmap 6 of 65535 x 65535 pixels has a side above 16384"},
            {"16384 x 16384 in 20 bytes", Swf::DefineBitsLossless2Raw(6, 16384, 16384, std::string(20, 'x')),
             "bitmap 6 of 16384 x 16384 pixels is larger than 256 MiB; it is left empty"},
            {"one row past 256 MiB", Swf::DefineBitsLossless2Raw(6, 8192, 8193, std::string(20, 'x')),
             "bitmap 6 of 8192 x 8193 pixels is larger than 256 MiB; it is left empty"},
            {"8192 x 8192 in 20 bytes", Swf::DefineBitsLossless2Raw(6, 8192, 8192, std::string(20, 'x')),
             "bitmap 6 of 8192 x 8192 pixels cannot come from 20 bytes of data"},
            {"no zlib data", Swf::DefineBitsLossless2Raw(6, 2, 2, std::string(20, 'x')), nullptr},
            {"too few pixels", Swf::DefineBitsLossless2(6, 2, 2, Swf::SolidPixels(2, 1, 0xFF000000)), nullptr},
            {"too many pixels", Swf::DefineBitsLossless2(6, 1, 1, Swf::SolidPixels(2, 1, 0xFF000000)), nullptr},
            {"no side", Swf::DefineBitsLossless2Raw(6, 0, 9, ""), nullptr},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_szCase);
            ::Test::CLogCapture log;
            CRecordingSwfParser parser;
            ASSERT_TRUE(parser.Parse(SwfOf(test.m_strTag + Swf::ShowFrame())));
            const CDefineBitsLossLess2Tag* pBitmap = FirstTag<CDefineBitsLossLess2Tag>(parser);
            ASSERT_NE(pBitmap, nullptr);
            EXPECT_TRUE(pBitmap->GetPixels().IsEmpty());
            // In every case the ShowFrame still follows at index 1, so a refused bitmap does not
            // upset the tag stream.
            EXPECT_EQ(parser.GetTags()[1]->GetCode(), 1);
            if (test.m_szReport)
            {
                // Each report starts with the reader's name and ": ", here SwfTestName.
                EXPECT_TRUE(log.HasContaining(std::string(::Test::SwfTestName) + ": " + test.m_szReport));
            }
        }
    }

    // A file of many such bitmaps tells each kind for ten of them, then once
    // how many more, naming the file.
    TEST(SwfTags, ManyBitmapsThatCannotInflateAreToldTenTimesEachThenHowManyMore)
    {
        // The loop writes 25 bitmaps with a side above the limit and 25 of 8192 × 8192 with two
        // bytes of data, two kinds of refusal.
        std::string strTags;
        for (int i = 0; i < 25; ++i)
            strTags += Swf::DefineBitsLossless2Raw(static_cast<std::uint16_t>(i), 65535, 65535, "xx") +
                       Swf::DefineBitsLossless2Raw(static_cast<std::uint16_t>(100 + i), 8192, 8192, "xx");
        ::Test::CLogCapture log;
        CRecordingSwfParser parser;
        ASSERT_TRUE(parser.Parse(SwfOf(strTags + Swf::ShowFrame())));
        EXPECT_EQ(log.CountContaining("pixels has a side above 16384"), 10);
        EXPECT_EQ(log.CountContaining("bytes of data; it is left empty"), 10);
        // After ten reports of a kind, the remaining 25 − 10 = 15 are given once as a count,
        // naming the file.
        const std::string strOf = std::string(" in 15 more places of ") + ::Test::SwfTestName + " \n";
        EXPECT_EQ(log.CountContaining("Bitmaps with a side above 16384 are left empty" + strOf), 1)
            << ::testing::PrintToString(log.GetLines());
        EXPECT_EQ(log.CountContaining("Bitmaps larger than their data can give are left empty" + strOf), 1);
    }

    // A bitmap as large as the side limit lets through, with data of zeros
    // that really inflates to it (a megabyte for a gigabyte), is reported
    // and left empty before any memory is taken for its pixels.
    TEST(SwfTags, ABitmapLargerThan256MiBIsLeftEmptyBeforeTakingItsMemory)
    {
        // 16384 × 16384 × 4 zero bytes is 1 GiB, deflated to data that truly inflates to that
        // size, so only the size check can stop it.
        const std::string strFile = SwfOf(
            Swf::DefineBitsLossless2Raw(6, 16384, 16384, ::Test::DeflatedZeros(16384ull * 16384 * 4)) + Swf::ShowFrame());
        // The parse runs in a child process so its peak memory can be measured. The child returns
        // the log lines joined, or a failure text that lacks the expected report.
        const ::Test::CChildEnd end = ::Test::RunInChild([&] {
            ::Test::CLogCapture log;
            CRecordingSwfParser parser;
            const CDefineBitsLossLess2Tag* pBitmap =
                parser.Parse(strFile) ? FirstTag<CDefineBitsLossLess2Tag>(parser) : nullptr;
            if (!pBitmap || !pBitmap->GetPixels().IsEmpty())
                return std::string("the bitmap was not left empty");
            std::string strLines;
            for (const std::string& strLine : log.GetLines())
                strLines += strLine + "\n";
            return strLines;
        });
        EXPECT_EQ(end.m_iStatus, 0);
        // The peak must stay under 512 MiB (in kilobytes), half the 1 GiB that holding the pixels
        // would take.
        EXPECT_LT(end.m_lPeakKilobytes, 512 * 1024);
        EXPECT_NE(end.m_strReturned.find(std::string(::Test::SwfTestName) +
                                         ": bitmap 6 of 16384 x 16384 pixels is larger than 256 MiB; it is left empty"),
                  std::string::npos)
            << end.m_strReturned;
    }
}
