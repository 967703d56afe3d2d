/*
 * Checks that the style loader reads a keyed text file into a style: its creation instruction set,
 * its classes with their state variants, and a font list that loads fonts and renames them. A
 * missing key or a bad font entry is logged, and the rest of the file still loads. A fault
 * repeated in many entries is told Base::CBoundedReport::MaxTold times and then summed up once. A
 * name that finds a resource of the wrong class ends the process. The fixture makes three named
 * materials, and StyleText wraps font and class text in the file's layout.
 */
#include "gui/core/StyleLoader.h"

#include "gui/core/Style.h"
#include "gui/core/StyleClass.h"
#include "gui/core/WindowState.h"

#include "gui/GuiFixture.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    const Base::CColor s_White(1.0f, 1.0f, 1.0f, 1.0f);
    const Base::CColor s_Red(1.0f, 0.0f, 0.0f, 1.0f);

    class CStyleLoaderTest : public ::Test::CGuiFixture
    {
    protected:
        CStyleLoaderTest()
        {
            // Materials are made under names the style files use. "Red" also serves as a name
            // already taken when font aliases and wrong-class lookups are tested.
            m_hRed = MakeMaterial("Red", 16, 16, FRect(0.0f, 0.0f, 1.0f, 1.0f));
            m_hBlue = MakeMaterial("Blue", 16, 16, FRect(0.0f, 0.0f, 1.0f, 1.0f));
            m_hGlyphs = MakeMaterial("Glyphs", 128, 128, FRect(0.0f, 0.0f, 1.0f, 1.0f));
            m_strFontFile = m_Dir.File("Body.ahsfont");
        }

        // A style file around the classes' text, with the font list.
        std::string StyleText(const std::string& _strFonts, const std::string& _strClasses)
        {
            // The file sets StyleName Test and CreationInstructionSet TestCCI. The caller's font
            // and class text must bring its own tabs and CRLF line ends.
            return "ROOT\r\n{\r\n\tStyleName Test\r\n\tCreationInstructionSet TestCCI\r\n\tFonts\r\n\t{\r\n" + _strFonts +
                   "\t}\r\n\tClasses\r\n\t{\r\n" + _strClasses + "\t}\r\n}\r\n";
        }

        MaterialHandle m_hRed;
        MaterialHandle m_hBlue;
        MaterialHandle m_hGlyphs;
        std::string m_strFontFile;
    };

    TEST_F(CStyleLoaderTest, ReadsClassesVariantsFontsAndTheSet)
    {
        LoadFont("Body.ahsfont", "Glyphs").Release();
        // Button.Image sets an image and a red fore colour and has two variants, each headed by a
        // name and a flag text. Title sets its font, size, alignment, orientation and back colour.
        const std::string strClasses =
            "\t\tButton.Image\r\n\t\t{\r\n\t\t\tImage Red\r\n\t\t\tForeColor 1 0 0 1\r\n"
            "\t\t\tStates\r\n\t\t\t{\r\n"
            "\t\t\t\tHovered Over\r\n\t\t\t\t{\r\n\t\t\t\t\tImage Blue\r\n\t\t\t\t}\r\n"
            "\t\t\t\tPressed Over|Down\r\n\t\t\t\t{\r\n\t\t\t\t\tForeColor 0 1 0 1\r\n\t\t\t\t\tFontSize 12\r\n"
            "\t\t\t\t}\r\n\t\t\t}\r\n\t\t}\r\n"
            "\t\tTitle\r\n\t\t{\r\n\t\t\tFont Body\r\n\t\t\tFontSize 24.5\r\n\t\t\tTextAlign Centered\r\n"
            "\t\t\tOrientation TopToBottom\r\n\t\t\tBackColor 0 0 1 0.5\r\n\t\t}\r\n";
        const StyleHandle hStyle =
            LoadStyle("Test.ahskviss", StyleText("\t\tLoadFont Body " + m_strFontFile + "\r\n", strClasses));
        ASSERT_TRUE(hStyle.IsValidHandle());
        EXPECT_TRUE(hStyle->IsReady());
        // The set named TestCCI resolves to the fixture's m_hSet.
        EXPECT_EQ(hStyle->GetCreationInstructionSet(), m_hSet);

        const GUI::CStyleClass* pButton = hStyle->FindClass(Base::CCRCString("Button.Image"));
        ASSERT_NE(pButton, nullptr);
        EXPECT_EQ(pButton->GetImage(), m_hRed);
        EXPECT_EQ(pButton->GetForeColor(), s_Red);
        // No FontSize was given, so the default -1 stays.
        EXPECT_EQ(pButton->GetFontSize(), -1.0f);
        EXPECT_EQ(pButton->GetTextAlign(), Engine::TextAlign::LeftAligned);

        // Read last, met first; a variant inherits nothing from its class.
        const GUI::CStyleClass* pOver = pButton->FindStateClass(GUI::WindowState::Over);
        // Down alone matches no exact mask; Pressed (Over|Down) contains it. For Over, Pressed is
        // met first but the exact Hovered variant wins.
        const GUI::CStyleClass* pPressed = pButton->FindStateClass(GUI::WindowState::Down);
        ASSERT_NE(pOver, pButton);
        ASSERT_NE(pPressed, pButton);
        EXPECT_EQ(pOver->GetImage(), m_hBlue);
        // The variant keeps the default white, not the class's red.
        EXPECT_EQ(pOver->GetForeColor(), s_White);
        EXPECT_EQ(pOver->GetFontSize(), -1.0f);
        // Pressed names no image, so it holds no handle, even though its class uses Red.
        EXPECT_FALSE(pPressed->GetImage().IsValidHandle());
        EXPECT_EQ(pPressed->GetForeColor(), Base::CColor(0.0f, 1.0f, 0.0f, 1.0f));
        EXPECT_EQ(pPressed->GetFontSize(), 12.0f);
        // Pressed was read last, so it heads the list.
        EXPECT_EQ(pButton->GetFirstStateClass(), pPressed);

        const GUI::CStyleClass* pTitle = hStyle->FindClass(Base::CCRCString("Title"));
        ASSERT_NE(pTitle, nullptr);
        ASSERT_TRUE(pTitle->GetFont().IsValidHandle());
        EXPECT_EQ(pTitle->GetFont()->GetName(), "Body");
        EXPECT_EQ(pTitle->GetFontSize(), 24.5f);
        EXPECT_EQ(pTitle->GetTextAlign(), Engine::TextAlign::Centered);
        EXPECT_EQ(pTitle->GetOrientation(), GUI::Orientation::TopToBottom);
        EXPECT_EQ(pTitle->GetBackColor(), Base::CColor(0.0f, 0.0f, 1.0f, 0.5f));
        // Title sets no fore colour and keeps the default white.
        EXPECT_EQ(pTitle->GetForeColor(), s_White);

        // The font is known under its new name while the style lives.
        EXPECT_EQ(Manager().GetResource("Body"), pTitle->GetFont());
    }

    TEST_F(CStyleLoaderTest, AFileWithoutSetOrClassesIsReportedAndLoadsTheRest)
    {
        ::Test::CLogFile log;
        const StyleHandle hNoSet = LoadStyle(
            "NoSet.ahskviss", "ROOT\r\n{\r\n\tClasses\r\n\t{\r\n\t\tText\r\n\t\t{\r\n\t\t\tForeColor 1 0 0 1\r\n"
                              "\t\t}\r\n\t}\r\n}\r\n");
        const StyleHandle hNoClasses =
            LoadStyle("NoClasses.ahskviss", "ROOT\r\n{\r\n\tCreationInstructionSet TestCCI\r\n}\r\n");
        ASSERT_TRUE(hNoSet.IsValidHandle());
        ASSERT_TRUE(hNoClasses.IsValidHandle());
        // Each report starts with the style's resource name, which contains the file name.
        EXPECT_TRUE(log.Contains(std::string(hNoSet->GetName()) + ": required key 'CreationInstructionSet' is missing"));
        EXPECT_TRUE(log.Contains(std::string(hNoClasses->GetName()) + ": required key 'Classes' is missing"));
        EXPECT_NE(std::string(hNoSet->GetName()).find("NoSet.ahskviss"), std::string::npos);

        EXPECT_FALSE(hNoSet->GetCreationInstructionSet().IsValidHandle());
        ASSERT_NE(hNoSet->FindClass(Base::CCRCString("Text")), nullptr);
        // A missing set still lets the classes load.
        EXPECT_EQ(hNoSet->FindClass(Base::CCRCString("Text"))->GetForeColor(), s_Red);
        EXPECT_EQ(hNoClasses->GetCreationInstructionSet(), m_hSet);
        EXPECT_TRUE(hNoClasses->GetClasses().empty());
    }

    TEST_F(CStyleLoaderTest, AFontAliasTakenByAnotherResourceIsRefusedAndStaysOnIt)
    {
        ::Test::CLogFile log;
        LoadFont("Body.ahsfont", "Glyphs").Release();
        const FontHandle hSystem = LoadFont("System.ahsfont", "Glyphs");
        // The font now holds the name the first font entry uses as both alias and source.
        ASSERT_TRUE(Manager().RenameResource(hSystem, "SystemFont"));
        const StyleHandle hStyle = LoadStyle(
            "Fonts.ahskviss", StyleText("\t\tLoadFont SystemFont SystemFont\r\n\t\tLoadFont Red " + m_strFontFile +
                                            "\r\n\t\tLoadFont Lonely\r\n",
                                        ""));
        ASSERT_TRUE(hStyle.IsValidHandle());
        // The same name: nothing loaded, nothing renamed.
        EXPECT_EQ(hSystem->GetName(), "SystemFont");
        EXPECT_EQ(Manager().GetResource("SystemFont"), hSystem);
        // "Red" is a material's: reported, and the name stays the material's.
        EXPECT_TRUE(log.Contains("Cannot rename the resource"));
        EXPECT_EQ(Manager().GetResource("Red"), m_hRed);
        // The font loaded for the refused "Red" alias stays under its full file name.
        const FontHandle hBody(Manager().GetResource(Base::CFileName(m_strFontFile).GetFullFileName()));
        ASSERT_TRUE(hBody.IsValidHandle());
        EXPECT_EQ(hBody->GetName(), Base::CFileName(m_strFontFile).GetFullFileName());
        // An entry without the font's name is reported and skipped.
        EXPECT_TRUE(log.Contains("font entry 'Lonely' needs a name and a font"));
    }

    // Repeats the text _uCount times, "#" in it replaced by the count so far.
    std::string Repeated(const std::string& _strText, std::size_t _uCount)
    {
        std::string strResult;
        // Only the first '#' in each copy is replaced, so "C#" three hundred times gives C0 to
        // C299. Text without '#' is copied unchanged.
        for (std::size_t i = 0; i < _uCount; ++i)
        {
            std::string strOne = _strText;
            const std::size_t uAt = strOne.find('#');
            if (uAt != std::string::npos)
                strOne.replace(uAt, 1, std::to_string(i));
            strResult += strOne;
        }
        return strResult;
    }

    // A style whose every entry of one kind is at fault tells the fault for
    // ten of them, then once how many more, and still reads every entry.
    TEST_F(CStyleLoaderTest, AFaultInEveryEntryIsToldTenTimesThenHowManyMore)
    {
        LoadFont("Body.ahsfont", "Glyphs").Release();
        // Each case repeats one fault 300 or 25 times. The summary's count is what is left after
        // MaxTold reports: 300 - 10 = 290 and 25 - 10 = 15.
        const struct
        {
            const char* m_szWhat;
            std::string m_strFonts;
            std::string m_strClasses;
            // A part of each told report, and the report of the rest.
            std::string m_strTold;
            std::string m_strUntold;
        } cases[] = {
            {"unknown orientations in the states of one class", "",
             "\t\tMany\r\n\t\t{\r\n\t\t\tStates\r\n\t\t\t{\r\n" +
                 Repeated("\t\t\t\ta Over\r\n\t\t\t\t{\r\n\t\t\t\t\tOrientation q\r\n\t\t\t\t}\r\n", 300) +
                 "\t\t\t}\r\n\t\t}\r\n",
             "q : Unknown Orientation", ::Test::ReportLine("0", "Unknown Orientation in 290 more places")},
            {"unknown orientations in many classes", "",
             Repeated("\t\tC#\r\n\t\t{\r\n\t\t\tOrientation q\r\n\t\t}\r\n", 300), "q : Unknown Orientation",
             ::Test::ReportLine("0", "Unknown Orientation in 290 more places")},
            {"font entries without a name", Repeated("\t\tLoadFont Lonely#\r\n", 25), "",
             "needs a name and a font", ": errors in 15 more places"},
            {"fonts named as a material", Repeated("\t\tLoadFont Red " + m_strFontFile + "\r\n", 25), "",
             "Cannot rename the resource",
             ::Test::ReportLine("m_ResourceMap.Find(newKey) == m_ResourceMap.End()",
                                "Renames to names other resources have in 15 more places")},
        };
        // The handles stay in the vector so the styles outlive the loop and vecStyles[1] can be
        // inspected afterwards.
        std::vector<StyleHandle> vecStyles;
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_szWhat);
            ::Test::CLogFile log;
            vecStyles.push_back(LoadStyle("Many" + std::to_string(vecStyles.size()) + ".ahskviss",
                                          StyleText(test.m_strFonts, test.m_strClasses)));
            ASSERT_TRUE(vecStyles.back().IsValidHandle());
            // Exactly MaxTold individual reports are written, however many entries are at fault.
            EXPECT_EQ(log.Count(test.m_strTold), Base::CBoundedReport::MaxTold);
            const std::vector<std::string> vecLines = log.ReadLines();
            ASSERT_FALSE(vecLines.empty());
            // The summary is the last line the load writes, and there is exactly one of it.
            EXPECT_NE(vecLines.back().find(test.m_strUntold), std::string::npos) << vecLines.back();
            EXPECT_EQ(log.Count("more places"), 1u);
        }
        // Every class was read, its orientation the one an unknown name gives.
        ASSERT_EQ(vecStyles.size(), 4u);
        // Case 1 put each faulty orientation in its own class; all 300 are read despite the
        // faults.
        EXPECT_EQ(vecStyles[1]->GetClasses().size(), 300u);
        const GUI::CStyleClass* pLast = vecStyles[1]->FindClass(Base::CCRCString("C299"));
        ASSERT_NE(pLast, nullptr);
        // The unknown name "q" falls back to LeftToRight.
        EXPECT_EQ(pLast->GetOrientation(), GUI::Orientation::LeftToRight);
    }

    // A long font entry is given by its start and its length.
    TEST_F(CStyleLoaderTest, ALongFontEntryIsGivenByItsStart)
    {
        ::Test::CLogFile log;
        const std::string strLong(100000, 'L');
        // The 100000-character entry has no blank, so it holds no name and font pair.
        ASSERT_TRUE(LoadStyle("Long.ahskviss", StyleText("\t\tLoadFont " + strLong + "\r\n", "")).IsValidHandle());
        // The report quotes only the first 200 characters and gives the full length. Every logged
        // line stays under 1000 characters.
        EXPECT_TRUE(log.Contains("font entry \"" + strLong.substr(0, 200) +
                                 "\" (100000 characters) needs a name and a font, separated by a blank"));
        for (const std::string& strLine : log.ReadLines())
            EXPECT_LT(strLine.size(), 1000u);
    }

    using CStyleLoaderDeathTest = CStyleLoaderTest;

    TEST_F(CStyleLoaderDeathTest, AResourceFoundByNameMustBeOfTheKeysClass)
    {
        ::Test::CLogFile log;
        LoadFont("Body.ahsfont", "Glyphs").Release();
        // Each case names, under a key, something that is not of the class that key needs: an
        // image, a font, a font source and a creation instruction set.
        const std::string cases[] = {
            StyleText("", "\t\tText\r\n\t\t{\r\n\t\t\tImage Glyphs.png\r\n\t\t}\r\n"),
            StyleText("", "\t\tText\r\n\t\t{\r\n\t\t\tFont Red\r\n\t\t}\r\n"),
            StyleText("\t\tLoadFont Alias Red\r\n", ""),
            "ROOT\r\n{\r\n\tCreationInstructionSet Blue\r\n\tClasses\r\n\t{\r\n\t}\r\n}\r\n",
        };
        for (const std::string& strText : cases)
            EXPECT_DEATH(LoadStyle("Bad.ahskviss", strText), "") << strText;
        EXPECT_TRUE(log.Contains("Invalid handle implicit cast"));
    }
}
