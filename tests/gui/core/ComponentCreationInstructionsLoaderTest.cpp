#include "gui/core/ComponentCreationInstructionsLoader.h"

#include "base/Assert.h"
#include "base/PosixPath.h"
#include "engine/resources/ResourceFileHeader.h"
#include "gui/core/BuiltInTypes.h"

#include "gui/GuiCommandFixture.h"
#include "support/FatalEnd.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
    using Test::SetHandle;
    using Test::WindowPtr;

    class ComponentCreationInstructionsLoaderTest : public Test::CGuiCommandFixture
    {
    };

    const char* const s_szCheckBox = R"(
Type DefaultCheckBox CheckBox
  WindowSize 339 40
  Child Image Image
    WindowSize 25 25
    WindowPosition 301 8
    WindowStyleClassName CheckBox.Image
  Child Text Text
    WindowSize 290 40
    TextText Remember  me
)";

    TEST_F(ComponentCreationInstructionsLoaderTest, TypesBuildTheirWindowTrees)
    {
        SetHandle hSet = LoadCci("CheckBoxes.ahskvcci", s_szCheckBox);
        ASSERT_TRUE(hSet.IsValidHandle());
        EXPECT_EQ(hSet->GetTypes().count(Base::CCRCString("DefaultCheckBox")), 1u);

        WindowPtr pBox = Create("DefaultCheckBox", "Remember");
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(pBox->GetType(), GUI::CCheckBox::GetStaticType());
        EXPECT_EQ(pBox->GetName(), Base::CCRCString("Remember"));
        EXPECT_FLOAT_EQ(pBox->GetWidth(), 339.0f);
        EXPECT_FLOAT_EQ(pBox->GetHeight(), 40.0f);
        ASSERT_EQ(pBox->GetChildCount(), 2u);
        GUI::CWindow* pImage = pBox->GetChild(0);
        EXPECT_EQ(pImage->GetType(), GUI::CImage::GetStaticType());
        EXPECT_EQ(pImage->GetName(), Base::CCRCString("Image"));
        EXPECT_FLOAT_EQ(pImage->GetWidth(), 25.0f);
        EXPECT_FLOAT_EQ(pImage->GetPosX(), 301.0f);
        EXPECT_FLOAT_EQ(pImage->GetPosY(), 8.0f);
        EXPECT_EQ(pImage->GetStyleClassName(), Base::CCRCString("CheckBox.Image"));
        auto* pText = Base::DynamicCast<GUI::CText>(pBox->GetChild(1));
        ASSERT_NE(pText, nullptr);
        EXPECT_EQ(pText->GetName(), Base::CCRCString("Text"));
        EXPECT_EQ(pText->GetText(), "Remember  me");

        // The same template built twice applies the same values again.
        WindowPtr pAgain = Create("DefaultCheckBox", "Again");
        ASSERT_NE(pAgain, nullptr);
        EXPECT_FLOAT_EQ(pAgain->GetChild(0)->GetPosX(), 301.0f);
    }

    TEST_F(ComponentCreationInstructionsLoaderTest, LinesApplyToTheLastWindowMade)
    {
        SetHandle hSet = LoadCci("Order.ahskvcci", R"(
Type Panel Form
  WindowSize 200 100
  WindowName Renamed
  Child Image Icon
    WindowSize 16 16
  WindowPosition 5 6
  Child Text Caption
    WindowName Title
Type Field TextBox
  WindowWidth 80
Type Dialog Frame
  Child Field Input
  Child Panel Body
)");
        WindowPtr pPanel = Create("Panel", "Main");
        ASSERT_NE(pPanel, nullptr);
        // WindowName in the type's own block is overridden by the instance.
        EXPECT_EQ(pPanel->GetName(), Base::CCRCString("Main"));
        EXPECT_FLOAT_EQ(pPanel->GetPosX(), 0.0f);
        ASSERT_EQ(pPanel->GetChildCount(), 2u);
        EXPECT_FLOAT_EQ(pPanel->GetChild(0)->GetPosX(), 5.0f);
        EXPECT_FLOAT_EQ(pPanel->GetChild(0)->GetPosY(), 6.0f);
        // In a Child block it renames the child.
        EXPECT_EQ(pPanel->GetChild(1)->GetName(), Base::CCRCString("Title"));

        // A Child line without block builds the type with its own settings.
        WindowPtr pDialog = Create("Dialog", "D");
        ASSERT_NE(pDialog, nullptr);
        ASSERT_EQ(pDialog->GetChildCount(), 2u);
        EXPECT_EQ(pDialog->GetChild(0)->GetType(), GUI::CTextBox::GetStaticType());
        EXPECT_EQ(pDialog->GetChild(0)->GetName(), Base::CCRCString("Input"));
        EXPECT_FLOAT_EQ(pDialog->GetChild(0)->GetWidth(), 80.0f);
        EXPECT_EQ(pDialog->GetChild(1)->GetName(), Base::CCRCString("Body"));
        EXPECT_EQ(pDialog->GetChild(1)->GetChildCount(), 2u);
    }

    TEST_F(ComponentCreationInstructionsLoaderTest, BadLinesAreReportedWithTheFileName)
    {
        ::Test::CLogFile log;
        SetHandle hSet = LoadCci("Typos.ahskvcci", R"(
Type Typo Image
  WindowSiz 10 10
  WindowWidth 7
Type OnlyName
Type
Child Button
Type Orphan Frame
  Child Image
    Child  Text
)");
        const std::string strFile = hSet->GetName();
        EXPECT_TRUE(log.Contains("Unknown GUI Property or command 'WindowSiz' 10 10 in " + strFile));
        EXPECT_TRUE(log.Contains("Command WindowSiz 10 10 does not exist"));
        EXPECT_TRUE(log.Contains("'Type OnlyName' needs a type name and a base type in " + strFile));
        EXPECT_TRUE(log.Contains("'Type ' needs a type name and a base type in " + strFile));

        WindowPtr pTypo = Create("Typo", "T");
        ASSERT_NE(pTypo, nullptr);
        EXPECT_FLOAT_EQ(pTypo->GetWidth(), 7.0f);
        EXPECT_EQ(Factory().FindType(Base::CCRCString("OnlyName")), nullptr);
        EXPECT_EQ(hSet->GetTypes().count(Base::CCRCString("OnlyName")), 0u);

        // A child without name takes the instance's.
        WindowPtr pOrphan = Create("Orphan", "O");
        ASSERT_NE(pOrphan, nullptr);
        ASSERT_EQ(pOrphan->GetChildCount(), 1u);
        EXPECT_EQ(pOrphan->GetChild(0)->GetName(), Base::CCRCString("O"));
        EXPECT_EQ(pOrphan->GetChild(0)->GetChild(0)->GetName(), Base::CCRCString("O"));
    }

    // A property given to a window of the wrong kind is reported when the
    // type is built, long after its file was read: the report names the file.
    TEST_F(ComponentCreationInstructionsLoaderTest, APropertyForTheWrongKindOfWindowIsReportedWithTheFileName)
    {
        ::Test::CLogFile log;
        SetHandle hSet = LoadCci("WrongKind.ahskvcci", "Type Label Image\n  TextText Hello\n  WindowWidth 9\n");
        // The "while" line names the file as it lies on disk.
        const std::string strFile = Base::ToOsPath(hSet->GetName()).c_str();
        WindowPtr pLabel = Create("Label", "L");
        ASSERT_NE(pLabel, nullptr);
        // The rest of the template still applies.
        EXPECT_FLOAT_EQ(pLabel->GetWidth(), 9.0f);
        EXPECT_TRUE(log.Contains("Bad cast, object type is not this one \nin  at line 0\nwhile applying " + strFile))
            << ::testing::PrintToString(log.ReadLines());

        // A fatal one names it on standard error, in the system's own form
        // (the death test's own run has a temporary folder of its own).
        SetHandle hFatal = LoadCci("NoText.ahskvcci", "Type Plain Component\n  ComponentText Hello\n");
        ASSERT_TRUE(hFatal.IsValidHandle());
        EXPECT_EXIT(Create("Plain", "P"), ::testing::ExitedWithCode(1),
                    "Fatal error: you should not call SetText on this component as cci does not describe a text for "
                    "it\n  while applying /[^\n\\\\]*/NoText\\.ahskvcci\nDeveloper details: ");
    }

    TEST_F(ComponentCreationInstructionsLoaderTest, SetsReplaceAndWithdrawTypesByName)
    {
        SetHandle hFirst = LoadCci("First.ahskvcci", R"(
Type Shared Image
  WindowWidth 1
Type Shared Image
  WindowWidth 2
Type Image Text
  TextText Replaced
Type Holder Frame
  Child Image Inner
)");
        WindowPtr pShared = Create("Shared", "S");
        ASSERT_NE(pShared, nullptr);
        EXPECT_FLOAT_EQ(pShared->GetWidth(), 2.0f);
        // The redefined built-in type serves every later creation, inside
        // other templates too, and its base is still the built-in Text.
        WindowPtr pHolder = Create("Holder", "H");
        ASSERT_NE(pHolder, nullptr);
        ASSERT_EQ(pHolder->GetChildCount(), 1u);
        EXPECT_EQ(pHolder->GetChild(0)->GetType(), GUI::CText::GetStaticType());

        SetHandle hSecond = LoadCci("Second.ahskvcci", "Type Shared Button\n");
        WindowPtr pSecond = Create("Shared", "S");
        ASSERT_NE(pSecond, nullptr);
        EXPECT_EQ(pSecond->GetType(), GUI::CButton::GetStaticType());

        // Releasing either set withdraws the name, whoever defined it last.
        hFirst.Release();
        EXPECT_EQ(Factory().FindType(Base::CCRCString("Shared")), nullptr);
        EXPECT_EQ(Factory().FindType(Base::CCRCString("Image")), nullptr);
        EXPECT_EQ(Factory().FindType(Base::CCRCString("Holder")), nullptr);
        EXPECT_NE(Factory().FindType(Base::CCRCString("Text")), nullptr);
        // Windows already made stay as they are.
        EXPECT_EQ(pHolder->GetChild(0)->GetType(), GUI::CText::GetStaticType());
        hSecond.Release();
        EXPECT_EQ(Create("Shared", "S"), nullptr);
    }

    TEST_F(ComponentCreationInstructionsLoaderTest, HostileFilesNeitherCrashNorRecurse)
    {
        ::Test::CLogFile log;
        std::string strDeep = "Type Deep Frame\n";
        for (int i = 1; i <= 200; ++i)
            strDeep += std::string(static_cast<std::size_t>(i) * 2, ' ') + "Child Frame F\n";
        SetHandle hDeep = LoadCci("Deep.ahskvcci", strDeep + "Type Shallow Frame\n  Child Frame F\n");
        EXPECT_TRUE(log.Contains("Type Deep nests more than 128 levels in " + hDeep->GetName()));
        EXPECT_EQ(Factory().FindType(Base::CCRCString("Deep")), nullptr);
        EXPECT_NE(Factory().FindType(Base::CCRCString("Shallow")), nullptr);

        SetHandle hSelf = LoadCci("Self.ahskvcci", "Type Self Self\nType A B\nType B A\n");
        EXPECT_EQ(Create("Self", "S"), nullptr);
        EXPECT_EQ(Create("A", "A"), nullptr);
        EXPECT_TRUE(log.Contains("is built from itself"));

        // Bytes that are no AHS text at all, and a file cut inside a block.
        static const char s_szNoise[] = "\x01{}}\x7f{Type\x00 X";
        const std::string strNoise(s_szNoise, sizeof(s_szNoise) - 1);
        SetHandle hNoise(Manager().LoadResource(WriteData("Noise.ahskvcci", "kvcci", strNoise)));
        SetHandle hCut(Manager().LoadResource(WriteData("Cut.ahskvcci", "kvcci", "ROOT\r\n{\r\n\tType Cut Frame\r\n\t{\r\n\t\tChild Text T")));
        WindowPtr pCut = Create("Cut", "C");
        ASSERT_NE(pCut, nullptr);
        EXPECT_EQ(pCut->GetChildCount(), 1u);
    }

    // Types that each name the next twice, from <_strPrefix>0 down to
    // <_strPrefix><_iLevels - 1>: the first makes 2^_iLevels - 1 frames.
    std::string DoublingChain(const std::string& _strPrefix, int _iLevels)
    {
        std::string strOutline;
        for (int i = 0; i < _iLevels; ++i)
        {
            strOutline += "Type " + _strPrefix + std::to_string(i) + " Frame\n";
            if (i + 1 < _iLevels)
                for (const char* szChild : {"A", "B"})
                    strOutline += "  Child " + _strPrefix + std::to_string(i + 1) + " " + szChild + "\n";
        }
        return strOutline;
    }

    std::size_t CountWindows(const GUI::CWindow& _window)
    {
        std::size_t uCount = 1;
        for (std::uint32_t i = 0; i < _window.GetChildCount(); ++i)
            uCount += CountWindows(*_window.GetChild(i));
        return uCount;
    }

    // One instance makes at most MaxWindows windows, its nested types'
    // included: a file whose types double the windows at every level ends
    // the program when its instance would pass the limit, naming the type
    // being built, the type asked for and the file (once, however deep its
    // types nest). Every instance counts from zero, and the failed one
    // leaves the factory as it was.
    TEST_F(ComponentCreationInstructionsLoaderTest, AnInstanceMakesAtMostMaxWindowsWindows)
    {
        static_assert((1u << 13) - 1 <= GUI::CComponentFactory::MaxWindows, "the fitting chain fits");
        static_assert((1u << 14) - 1 > GUI::CComponentFactory::MaxWindows, "the long chain does not");
        SetHandle hFits = LoadCci("Fits.ahskvcci", DoublingChain("Fit", 13));
        WindowPtr pFits = Create("Fit0", "F");
        ASSERT_NE(pFits, nullptr);
        EXPECT_EQ(CountWindows(*pFits), (1u << 13) - 1);

        ::Test::CLogFile log;
        SetHandle hPast = LoadCci("Past.ahskvcci", DoublingChain("Past", 14));
        {
            const ::Test::CUnwindingFatalEnd unwinding;
            EXPECT_THROW(Create("Past0", "P"), ::Test::CFatalEnd);
        }
        const std::vector<std::string> vecLines = log.ReadLines();
        std::size_t uReports = 0;
        std::size_t uFileLines = 0;
        for (const std::string& strLine : vecLines)
        {
            if (strLine.find(" windows in one instance of Past0") != std::string::npos)
            {
                ++uReports;
                EXPECT_NE(strLine.find("Component type Past12 makes"), std::string::npos) << strLine;
                EXPECT_NE(strLine.find("makes more than 10000 windows"), std::string::npos) << strLine;
            }
            for (std::size_t uAt = strLine.find("while applying"); uAt != std::string::npos;
                 uAt = strLine.find("while applying", uAt + 1))
            {
                ++uFileLines;
                EXPECT_EQ(strLine.compare(strLine.find('\n', uAt) - 13, 13, "Past.ahskvcci"), 0) << strLine;
            }
        }
        // The report line and the block after it.
        EXPECT_EQ(uReports, 2u);
        EXPECT_EQ(uFileLines, 1u);

        WindowPtr pAgain = Create("Fit0", "Again");
        ASSERT_NE(pAgain, nullptr);
        EXPECT_EQ(CountWindows(*pAgain), (1u << 13) - 1);
    }

    // A style loads the set its file names; the types live as long as the
    // style holds it.
    TEST_F(ComponentCreationInstructionsLoaderTest, StylesKeepTheirSetsTypes)
    {
        const Base::CFileName file = WriteData("Styled.ahskvcci", "kvcci", OutlineToAhs("Type Styled Image\n"));
        StyleHandle hStyle = LoadStyle("Styled.ahskviss", "ROOT\r\n{\r\n\tCreationInstructionSet " +
                                                              file.GetFullFileName() + "\r\n\tClasses\r\n\t{\r\n\t}\r\n}\r\n");
        ASSERT_TRUE(hStyle->GetCreationInstructionSet().IsValidHandle());
        EXPECT_NE(Factory().FindType(Base::CCRCString("Styled")), nullptr);
        hStyle.Release();
        EXPECT_EQ(Factory().FindType(Base::CCRCString("Styled")), nullptr);
    }

    // A tree of fan 3 and depth 8 (9,841 windows), types T0 to T8, whose
    // leaf type T8 holds the lines given.
    std::string FanOfThree(const std::string& _strLeaf)
    {
        std::string strOutline;
        for (int i = 0; i < 8; ++i)
        {
            strOutline += "Type T" + std::to_string(i) + " Frame\n";
            for (const char* szChild : {"A", "B", "C"})
                strOutline += "  Child T" + std::to_string(i + 1) + " " + szChild + "\n";
        }
        return strOutline + "Type T8 " + _strLeaf;
    }

    // What a leaf type carries is paid once for each of its windows: 600
    // lines its kind does not take, or a text of 170 KB, in each of 6,561
    // leaves. The instance ends at the limits, the first ten lines reported
    // once each.
    TEST_F(ComponentCreationInstructionsLoaderTest, WhatALeafTypeCarriesEndsAtTheLimits)
    {
        std::string strForeign = "Frame\n";
        for (int i = 0; i < 600; ++i)
            strForeign += "  TextText x" + std::to_string(i) + "\n";
        const struct
        {
            const char* szName;
            std::string strLeaf;
            std::string strEnd;
            std::size_t uBadCasts;
        } cases[] = {
            {"Foreign.ahskvcci", strForeign,
             " runs more than " + std::to_string(GUI::CComponentFactory::MaxLines) + " lines",
             Base::CBoundedReport::MaxTold},
            {"Long.ahskvcci", "Text\n  TextText " + std::string(170000, 'a') + "\n",
             "Component type T8 gives more than " + std::to_string(GUI::CComponentFactory::MaxTextBytes) +
                 " bytes of text",
             0},
        };
        for (const auto& test : cases)
        {
            SetHandle hSet = LoadCci(test.szName, FanOfThree(test.strLeaf));
            ::Test::CLogFile log;
            {
                const ::Test::CUnwindingFatalEnd unwinding;
                EXPECT_THROW(Create("T0", "T"), ::Test::CFatalEnd) << test.szName;
            }
            EXPECT_TRUE(log.Contains(test.strEnd + " in one instance of T0")) << test.szName;
            EXPECT_EQ(log.Count("Bad cast, object type is not this one"), test.uBadCasts) << test.szName;
            // Nothing of it is left, and a smaller instance builds.
            WindowPtr pSmall = Create("T7", "S");
            ASSERT_NE(pSmall, nullptr) << test.szName;
            EXPECT_EQ(pSmall->GetChildCount(), 3u) << test.szName;
        }
    }

    // A line that a file may repeat however long it is: each kind of report
    // is told for its first ten lines, the rest in one report at the end,
    // and every line still does what it did. The same within one instance
    // for the reports of its lines.
    TEST_F(ComponentCreationInstructionsLoaderTest, EachKindOfLineReportIsToldTenTimesThenHowManyMore)
    {
        const struct
        {
            const char* m_szLine;
            bool m_bInHolder;
            const char* m_szCheck;
            const char* m_szMore;
            // Another report that every such line also makes, counted.
            const char* m_szAlso;
            // Whether the block below a line in the holder runs.
            bool m_bBlockRuns;
        } cases[] = {
            {"Nonsense%d 1", true, "pCommand", "Unknown GUI Property or command", "does not exist", true},
            // A command of the system, not the GUI's.
            {"LoadResource x%d.png", true, "pCommand", "Unknown GUI Property or command", "Bad cast", true},
            {"Type", true, "baseName", "'Type' lines without a base type", "_paramsArray.GetSize() >= 1", false},
            {"Child", true, "childType", "'Child' lines without a window type", "_paramsArray.GetSize() >= 1", false},
            {"Type Only%d", false, "typeName && baseName", "'Type' lines without a type name and a base type", nullptr,
             false},
            {"Stray%d", false, "typeName", "Entries that name no type", nullptr, false},
            {"Type Based%d Missing%d", false, "FindType(baseName)", "Base types unknown", nullptr, false},
        };
        int iFile = 0;
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_szLine);
            // Each line in the holder has a block whose line widens the
            // holder where the block runs: a line without command runs it, a
            // creation that makes no window does not.
            std::string strLines;
            for (int i = 0; i < 25; ++i)
            {
                char szLine[64];
                std::snprintf(szLine, sizeof(szLine), test.m_szLine, i, i);
                strLines += (test.m_bInHolder ? "  " : "") + std::string(szLine) + "\n" +
                            (test.m_bInHolder ? "    WindowWidth 5\n" : "");
            }
            ::Test::CLogFile log;
            SetHandle hSet = LoadCci("Lines" + std::to_string(iFile++) + ".ahskvcci",
                                     "Type Holder Frame\n  WindowHeight 9\n" +
                                         (test.m_bInHolder ? strLines : std::string()) + "  Child Text T\n" +
                                         (test.m_bInHolder ? std::string() : strLines));
            const std::string strFile = hSet->GetName();
            EXPECT_EQ(log.Count(test.m_szCheck + std::string(" failed\n")), 11u)
                << ::testing::PrintToString(log.ReadLines());
            EXPECT_TRUE(log.Contains(std::string(test.m_szMore) + " in 15 more places of " + strFile + " \n"));
            if (test.m_szAlso)
            {
                EXPECT_EQ(log.Count(test.m_szAlso), 10u);
            }

            WindowPtr pHolder = Create("Holder", "H");
            ASSERT_NE(pHolder, nullptr);
            EXPECT_FLOAT_EQ(pHolder->GetHeight(), 9.0f);
            EXPECT_EQ(pHolder->GetWidth() == 5.0f, test.m_bBlockRuns);
            ASSERT_EQ(pHolder->GetChildCount(), 1u);
            EXPECT_EQ(pHolder->GetChild(0)->GetType(), GUI::CText::GetStaticType());
        }

        // Within an instance: the lines naming unknown children.
        std::string strChildren = "Type Holder Frame\n";
        for (int i = 0; i < 25; ++i)
            strChildren += "  Child Nothing" + std::to_string(i) + " C\n";
        SetHandle hSet = LoadCci("Children.ahskvcci", strChildren + "  Child Text T\n");
        for (int iInstance = 0; iInstance < 2; ++iInstance)
        {
            ::Test::CLogFile log;
            WindowPtr pHolder = Create("Holder", "H");
            ASSERT_NE(pHolder, nullptr);
            EXPECT_EQ(pHolder->GetChildCount(), 1u);
            EXPECT_EQ(log.Count("FindType(childType) failed\n"), 11u) << ::testing::PrintToString(log.ReadLines());
            EXPECT_TRUE(log.Contains("child type Nothing9 is unknown"));
            EXPECT_FALSE(log.Contains("child type Nothing10 is unknown"));
            EXPECT_TRUE(log.Contains("FindType(childType) failed\n Component type Holder fails the check in 15 more "
                                     "places \n"));
        }
    }

    // A property value that every line may give wrong is read when the file
    // is, and told for ten lines of it, then how many more.
    TEST_F(ComponentCreationInstructionsLoaderTest, AnUnknownValueInEveryLineIsToldTenTimesThenHowManyMore)
    {
        std::string strLines = "Type Meter Gauge\n";
        for (int i = 0; i < 25; ++i)
            strLines += "  GaugeOrientation q\n";
        ::Test::CLogFile log;
        SetHandle hSet = LoadCci("Orientations.ahskvcci", strLines);
        EXPECT_EQ(log.Count("q : Unknown Orientation"), 10u);
        EXPECT_EQ(log.Count(::Test::ReportLine("0", "Unknown Orientation in 15 more places") + "\nwhile loading "), 1u)
            << ::testing::PrintToString(log.ReadLines());
        WindowPtr pMeter = Create("Meter", "M");
        ASSERT_NE(pMeter, nullptr);
    }

    // A type that cannot be built is reported when it is built, naming the
    // type, the file and the line, and the report is kept for the block of
    // an error that may follow (a script that then uses the missing
    // component): the base type unknown, a child type unknown, a child of a
    // type that could not be built.
    TEST_F(ComponentCreationInstructionsLoaderTest, TypesThatCannotBeBuiltAreReportedWithTheirFileAndLine)
    {
        ::Test::CLogFile log;
        Base::SetEarlierReportsKept(true);
        SetHandle hSet = LoadCci("Labels.ahskvcci", R"(
Type GameSmallLabel Texq
  TextText Hello
Type GameForm Frame
  Child GameSmallLabel Title
  Child Nope Other
  Child Text Fine
)");
        const std::string strFile = hSet->GetName();
        // The header's lines, "ROOT" and its brace come first.
        const std::uint32_t uFirst = Engine::CResourceFileHeader::TextLineCount + 3;
        EXPECT_EQ(Create("GameSmallLabel", "L"), nullptr);
        const std::string strBase = "Component type GameSmallLabel: base type Texq is unknown in " + strFile +
                                    " at line " + std::to_string(uFirst);
        EXPECT_TRUE(log.Contains(::Test::ReportLine("FindType(baseName)", strBase) + "\nwhile applying " +
                                 Base::ToOsPath(strFile).c_str()))
            << ::testing::PrintToString(log.ReadLines());

        WindowPtr pForm = Create("GameForm", "F");
        ASSERT_NE(pForm, nullptr);
        ASSERT_EQ(pForm->GetChildCount(), 1u);
        EXPECT_EQ(pForm->GetChild(0)->GetName(), Base::CCRCString("Fine"));
        EXPECT_TRUE(log.Contains("Component type GameForm: a component of type GameSmallLabel could not be built in " +
                                 strFile + " at line " + std::to_string(uFirst + 6)));
        EXPECT_TRUE(log.Contains("Component type GameForm: child type Nope is unknown in " + strFile + " at line " +
                                 std::to_string(uFirst + 7)));

        const Base::CString strBlock =
            Base::FormatErrorBlock("An exception occurred in the script: Null pointer access", {}, {}, "d");
        Base::SetEarlierReportsKept(false);
        // The block names the files as they lie on disk.
        EXPECT_NE(strBlock.find(" while applying " + std::string(Base::ToOsPath(strFile).c_str()) + ", the first: " +
                                Base::ToOsPath(strBase).c_str() + "\n"),
                  std::string::npos)
            << strBlock;
    }

    // A "Type" line damaged into two other words ("Type GameSmaChild
    // llLabel Text") makes a type of an unknown base that nothing builds,
    // and leaves the type the scripts ask for undescribed: the first is
    // reported once the whole file is loaded (a base defined further down is
    // known by then), the second when it is asked for, and both are kept
    // under the file's load, so that the block of a script that then fails
    // names the file. The type stays registered, and builds once a later
    // file defines its base.
    TEST_F(ComponentCreationInstructionsLoaderTest, ADamagedTypeLineIsReportedAtTheLoadAndWhenItsTypeIsAskedFor)
    {
        ::Test::CLogFile log;
        Base::SetEarlierReportsKept(true);
        SetHandle hSet = LoadCci("Game.ahskvcci", R"(
Type GameLabel GameBase
Type GameSmaChild llLabel Text
Type GameBase Text
Type GameForm Frame
  Child Nope Other
)");
        const std::string strFile = hSet->GetName();
        const std::uint32_t uFirst = Engine::CResourceFileHeader::TextLineCount + 3;
        const std::string strBase = "Component type GameSmaChild: base type llLabel is unknown in " + strFile +
                                    " at line " + std::to_string(uFirst + 1);
        EXPECT_TRUE(log.Contains(::Test::ReportLine("FindType(baseName)", strBase) + "\nwhile loading " +
                                 Base::ToOsPath(strFile).c_str()))
            << ::testing::PrintToString(log.ReadLines());
        // The only report: a child type is for the build to tell.
        EXPECT_EQ(log.Count(" failed\n"), 1u) << ::testing::PrintToString(log.ReadLines());

        // What a script's CreateText("GameSmallLabel", ...) asks.
        EXPECT_EQ(Factory().CreateComponent(Base::CCRCString("GameSmallLabel"), Base::CCRCString("L"),
                                            "GameSmallLabel"),
                  nullptr);
        EXPECT_TRUE(log.Contains("Component type GameSmallLabel is unknown: the creation instructions loaded "
                                 "(DefaultCCI, " +
                                 strFile + ") do not describe it"))
            << ::testing::PrintToString(log.ReadLines());
        const Base::CString strBlock = Base::FormatErrorBlock(
            "An exception occurred in the script: Null pointer access", {}, {"running void BuildHud()"}, "d");
        Base::SetEarlierReportsKept(false);
        EXPECT_NE(strBlock.find("  after 2 errors while loading " + std::string(Base::ToOsPath(strFile).c_str()) +
                                ", the first: " + Base::ToOsPath(strBase).c_str() + "\n"),
                  std::string::npos)
            << strBlock;

        SetHandle hLater = LoadCci("Later.ahskvcci", "Type llLabel Text\n");
        WindowPtr pChild = Create("GameSmaChild", "C");
        ASSERT_NE(pChild, nullptr);
        EXPECT_EQ(pChild->GetType(), GUI::CText::GetStaticType());
    }

    // The lines the reports name are those an editor shows, however the
    // file lays its entries out.
    TEST_F(ComponentCreationInstructionsLoaderTest, ReportsNameTheLineAnEditorShows)
    {
        const std::string strLong(10000, 'a');
        const char* const cases[] = {
            "ROOT\r\n{\r\n\tType Z Texq\r\n}\r\n",
            "ROOT\n{\n\n\n\tType Z Texq\n}\n",
            "ROOT { Type A Frame { Child Z z }\nType Z Texq }",
            "ROOT\r\n{\r\n\tType Long Text\r\n\t{\r\n\t\tTextText @\r\n\t}\r\n\tType Z Texq\r\n}\r\n",
            "ROOT\r\n{\r\n\t#!\r\n\r\n\tType Z Texq  {\r\n\t}\r\n}\r\n",
            "ROOT\r\n{\r\n\tType A Frame\r\n\tType Z Texq",
        };
        int iCase = 0;
        for (const char* szCase : cases)
        {
            std::string strText = szCase;
            const std::string strName = "Lines" + std::to_string(iCase++) + ".ahskvcci";
            const std::size_t uAt = strText.find('@');
            if (uAt != std::string::npos)
                strText.replace(uAt, 1, strLong);
            const auto itBase = strText.begin() + static_cast<std::ptrdiff_t>(strText.find("Texq"));
            const std::uint32_t uLine = Engine::CResourceFileHeader::TextLineCount + 1 +
                                        static_cast<std::uint32_t>(std::count(strText.begin(), itBase, '\n'));
            ::Test::CLogFile log;
            SetHandle hSet(Manager().LoadResource(WriteData(strName, "kvcci", strText)));
            EXPECT_EQ(Create("Z", "Z"), nullptr);
            const std::string strFile = hSet->GetName();
            EXPECT_TRUE(log.Contains("base type Texq is unknown in " + strFile + " at line " + std::to_string(uLine) +
                                     " \n"))
                << szCase << ::testing::PrintToString(log.ReadLines());
        }
    }

    // Names of 5,000 characters and more whose first 200 end in "M", and
    // how reports give them.
    std::string LongName(const char* _szEnd = "")
    {
        return std::string(199, 'L') + "M" + std::string(4800, 'N') + _szEnd;
    }
    std::string QuotedName(std::size_t _uLength = 5000)
    {
        return "\"" + std::string(199, 'L') + "M\" (" + std::to_string(_uLength) + " characters)";
    }

    // A name of more than 200 characters is given by its first 200 and its
    // length, whichever report gives it, so that what a report costs does
    // not grow with the names of the file; a name of 200 is given whole.
    TEST_F(ComponentCreationInstructionsLoaderTest, ReportsGiveALongNameByItsFirst200Characters)
    {
        const std::string strWhole(200, 'W');
        std::string strDeep = "Type " + LongName("D") + " Frame\n";
        for (int i = 1; i <= 130; ++i)
            strDeep += std::string(static_cast<std::size_t>(i) * 2, ' ') + "Child Frame F\n";
        ::Test::CLogFile log;
        // Lines without a base type, nested and outermost, and an entry
        // that names no type, quoted by their start.
        SetHandle hSet = LoadCci("Long.ahskvcci", "Type " + LongName() + " Frame\n  Child Nope c\n  Child " +
                                                      LongName("C") + " c\n  Type " + LongName("S") + "\nType Q " +
                                                      LongName("B") + "\nType " + strWhole +
                                                      " Frame\n  Child Nope c\nType " + LongName("T") + "\n" +
                                                      LongName("E") + "\n" + strDeep);
        const std::string strFile = hSet->GetName();
        WindowPtr pLong = Create(LongName().c_str(), "X");
        ASSERT_NE(pLong, nullptr);
        EXPECT_EQ(Create("Q", "Q"), nullptr);
        WindowPtr pWhole = Create(strWhole.c_str(), "W");
        ASSERT_NE(pWhole, nullptr);
        EXPECT_EQ(Factory().CreateComponent(Base::CCRCString(LongName("U")), Base::CCRCString("U"), LongName("U")),
                  nullptr);

        const std::string astrReports[] = {
            "Type " + QuotedName(5001) + " nests more than 128 levels in " + strFile,
            "Component type Q: base type " + QuotedName(5001) + " is unknown in " + strFile,
            "Component type " + QuotedName() + ": child type Nope is unknown in " + strFile,
            "Component type " + QuotedName() + ": child type " + QuotedName(5001) + " is unknown in " + strFile,
            "Component type " + strWhole + ": child type Nope is unknown in " + strFile,
            "Component type " + QuotedName(5001) + " is unknown: the creation instructions loaded",
            QuotedName(5002) + " names no type in " + strFile,
        };
        for (const std::string& strReport : astrReports)
            EXPECT_TRUE(log.Contains(strReport)) << strReport;
        EXPECT_EQ(log.Count("\"Type " + std::string(195, 'L') +
                            "\" (5006 characters) needs a type name and a base type in " + strFile),
                  2u);
        // The unknown base is reported at the load and by the build.
        EXPECT_EQ(log.Count("base type " + QuotedName(5001) + " is unknown"), 2u);
        // Nothing past a long name's first 200 characters.
        EXPECT_FALSE(log.Contains("MN")) << ::testing::PrintToString(log.ReadLines());
    }

    // A type whose base nobody describes is reported when its file is
    // loaded and by the first instance built from it or from a type built
    // on it, whatever the line: not by every instance, which would each
    // give the base's name again. A new load of the file reports it anew.
    TEST_F(ComponentCreationInstructionsLoaderTest, AnUnknownBaseIsReportedOnceForEachLoadOfItsFile)
    {
        const std::string strTypes = "Type Q " + LongName() + "\nType A0 Q\nType A1 Q\n";
        const std::string strBase = "base type " + QuotedName() + " is unknown";
        ::Test::CLogFile log;
        SetHandle hSet = LoadCci("Bases.ahskvcci", strTypes);
        EXPECT_EQ(log.Count(strBase), 1u);
        for (const char* szType : {"A0", "A1", "Q", "A0", "Q"})
            EXPECT_EQ(Create(szType, "X"), nullptr) << szType;
        EXPECT_EQ(log.Count(strBase), 2u) << ::testing::PrintToString(log.ReadLines());
        // Each instance still reports its own line that could not be built.
        EXPECT_EQ(log.Count("a component of type Q could not be built"), 3u);

        hSet.Release();
        hSet = LoadCci("Bases.ahskvcci", strTypes);
        EXPECT_EQ(Create("A1", "X"), nullptr);
        EXPECT_EQ(Create("A0", "X"), nullptr);
        EXPECT_EQ(log.Count(strBase), 4u);
    }

    // Every window built from a type gives the type and its file as its
    // origin, one text they share however many windows there are (a
    // nested type's window gives the nested type's); the windows built
    // before the type is replaced keep theirs.
    TEST_F(ComponentCreationInstructionsLoaderTest, WindowsShareTheirTypesOrigin)
    {
        SetHandle hSet = LoadCci("Origins.ahskvcci", "Type " + LongName() +
                                                         " Frame\nType P " + LongName() +
                                                         "\nType Holder Frame\n  Child P a\n  Child P b\n");
        const std::string strFile = hSet->GetName();
        WindowPtr pFirst = Create("Holder", "H");
        WindowPtr pSecond = Create("Holder", "H");
        ASSERT_NE(pFirst, nullptr);
        ASSERT_NE(pSecond, nullptr);
        ASSERT_EQ(pFirst->GetChildCount(), 2u);
        ASSERT_EQ(pSecond->GetChildCount(), 2u);
        EXPECT_EQ(pFirst->GetOrigin(), "Holder of " + strFile);
        EXPECT_EQ(&pFirst->GetOrigin(), &pSecond->GetOrigin());
        const Base::CString& strLeaf = pFirst->GetChild(0)->GetOrigin();
        EXPECT_EQ(strLeaf, QuotedName() + " of " + strFile);
        for (const WindowPtr* pHolder : {&pFirst, &pSecond})
            for (std::uint32_t i = 0; i < 2; ++i)
                EXPECT_EQ(&(*pHolder)->GetChild(i)->GetOrigin(), &strLeaf) << i;
        EXPECT_EQ(pFirst->GetChild(1)->DescribeOrigin(),
                  "the component " + QuotedName() + " of " + strFile + ", in Holder of " + strFile);

        SetHandle hLater = LoadCci("Later.ahskvcci", "Type Holder Frame\n");
        WindowPtr pThird = Create("Holder", "H");
        ASSERT_NE(pThird, nullptr);
        EXPECT_EQ(pThird->GetOrigin(), "Holder of " + hLater->GetName());
        EXPECT_EQ(pFirst->GetOrigin(), "Holder of " + strFile);
    }
}
