/*
 * Checks the name tables that turn flag and sound-type names into numbers and back, together with
 * the log lines they write. Each flags case parses a text and compares the bits. It then searches
 * a log capture for the report of unknown pieces, which must appear exactly when the case names
 * one.
 */
#include "engine/resources/NameTables.h"

#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using namespace Engine;

    // One flags text, the bits it must give, and the report it must log about unknown pieces, or
    // null when no report may appear.
    struct CFlagsCase
    {
        const char* m_szText;
        std::uint32_t m_uFlags;
        const char* m_szReport;
    };

    TEST(NameTables, HeaderFlagTextsAndTheirReports)
    {
        // An empty piece between two bars is reported with an empty name, so its report starts at
        // the space. An empty piece after a final bar, or an empty text, logs nothing. Matching is
        // case-sensitive.
        const CFlagsCase cases[] = {
            {"CompressedData|CheckDataLength", 6, nullptr},
            {"CheckDataLength||CompressedData", 6, " : unknown KvfFlag"},
            {"checkdatalength", 0, "checkdatalength : unknown KvfFlag"},
            {"", 0, nullptr},
            {"CheckDataLength|", 2, nullptr},
        };
        for (const CFlagsCase& testCase : cases)
        {
            ::Test::CLogFile log;
            EXPECT_EQ(KvfFlag::FromString(testCase.m_szText), testCase.m_uFlags) << testCase.m_szText;
            const bool bReported = log.Contains("unknown KvfFlag");
            EXPECT_EQ(bReported, testCase.m_szReport != nullptr) << testCase.m_szText;
            if (testCase.m_szReport)
            {
                // The report stands on a line of its own, with one space before it and one after.
                EXPECT_TRUE(log.Contains(std::string("\n ") + testCase.m_szReport + " \n")) << testCase.m_szText;
            }
        }
    }

    TEST(NameTables, FlagsAreWrittenInTableOrderWithoutUnknownBits)
    {
        // CheckDataLength is 2 and CompressedData is 4, written in that order. The value 1 has no
        // name, so 7 is written as 6 would be.
        EXPECT_EQ(KvfFlag::ToString(7), "CheckDataLength|CompressedData");
        EXPECT_EQ(KvfFlag::ToString(4), "CompressedData");
        EXPECT_EQ(KvfFlag::ToString(0), "");
        EXPECT_EQ(KvfFlag::FromBits(7), 6u);
        // 0xFFFFFFF9 has the bits of 2 and 4 cleared, so no known flag is left.
        EXPECT_EQ(KvfFlag::FromBits(0xFFFFFFF9u), 0u);
        // Additive is 1 and NoFilter is 2.
        EXPECT_EQ(MaterialFlag::ToString(3), "Additive|NoFilter");
        EXPECT_EQ(MaterialFlag::ToString(2), "NoFilter");
    }

    TEST(NameTables, MaterialFlagTexts)
    {
        const CFlagsCase cases[] = {
            {"Additive", 1, nullptr},
            {"NoFilter|Additive", 3, nullptr},
            {"", 0, nullptr},
            {"Glow", 0, "Glow : unknown Material flag"},
        };
        for (const CFlagsCase& testCase : cases)
        {
            ::Test::CLogFile log;
            EXPECT_EQ(MaterialFlag::FromString(testCase.m_szText), testCase.m_uFlags) << testCase.m_szText;
            EXPECT_EQ(log.Contains("unknown Material flag"), testCase.m_szReport != nullptr) << testCase.m_szText;
            if (testCase.m_szReport)
            {
                EXPECT_TRUE(log.Contains(testCase.m_szReport)) << testCase.m_szText;
            }
        }
    }

    // A flags text of many unknown pieces tells ten, then how many more; the
    // known pieces still count.
    TEST(NameTables, ManyUnknownFlagsAreToldTenTimesThenHowManyMore)
    {
        std::string strPieces;
        for (int i = 0; i < 30; ++i)
            strPieces += "q" + std::to_string(i) + "|";
        const struct
        {
            std::uint32_t (*m_pRead)(const Base::CString&);
            std::string m_strText;
            std::uint32_t m_uFlags;
            const char* m_szKind;
        } cases[] = {
            {&KvfFlag::FromString, strPieces + "CompressedData", 4, "KvfFlag"},
            {&MaterialFlag::FromString, strPieces + "NoFilter", 2, "Material flag"},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_szKind);
            ::Test::CLogFile log;
            EXPECT_EQ(test.m_pRead(test.m_strText), test.m_uFlags);
            // Thirty unknown pieces, q0 to q29, give ten reports (q0 to q9) and a last line
            // counting the other twenty. The known name after the final bar still counts.
            EXPECT_EQ(log.Count(std::string(" : unknown ") + test.m_szKind + " \n"), 10u);
            EXPECT_TRUE(log.Contains("q9 : unknown"));
            EXPECT_EQ(log.ReadLines().back(),
                      ::Test::ReportLine("0", std::string("unknown ") + test.m_szKind + "s in 20 more places"));
        }
    }

    TEST(NameTables, SoundTypesBothWays)
    {
        const struct
        {
            const char* m_szName;
            SoundType::Type m_eType;
        } names[] = {{"FX", SoundType::FX}, {"Music", SoundType::Music}, {"Jingle", SoundType::Jingle},
                     {"Voice", SoundType::Voice}};
        ::Test::CLogFile log;
        for (const auto& name : names)
        {
            EXPECT_EQ(SoundType::ToString(name.m_eType), name.m_szName);
            EXPECT_EQ(SoundType::FromString(name.m_szName), name.m_eType);
        }
        // Known names and types convert both ways without writing any log line.
        EXPECT_TRUE(log.ReadLines().empty());

        // A value outside the four types fails a logged check and is written as FX. An unknown or
        // wrongly cased name reads as FX.
        EXPECT_EQ(SoundType::ToString(static_cast<SoundType::Type>(5)), "FX");
        EXPECT_TRUE(log.Contains("0 failed\n Unhandled sound Type"));
        EXPECT_EQ(SoundType::FromString("music"), SoundType::FX);
        EXPECT_TRUE(log.Contains("music is an unkown SoundType."));
    }
}
