// Languages, localized texts, their file format and the localizer.
#include "engine/application/Localizer.h"

#include "base/Buffer.h"
#include "base/PosixPath.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/application/EngineInitActions.h"
#include "engine/application/Language.h"
#include "engine/application/LocalizedTexts.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceTestSupport.h"
#include "engine/support/AppTestSupport.h"
#include "support/LogFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace
{
    using Engine::CLocalizedResourceInfo;
    using Engine::CLocalizedTextInfo;
    using Engine::CLocalizedTexts;
    using Engine::CLocalizer;
    using Engine::CTypedResourceHandle;
    namespace Language = Engine::Language;

    const char* const s_szUntranslatedFrench = "Texte non traduit";
    const char* const s_szUntranslatedEnglish = "Untranslated text";
    const char* const s_szUntranslatedSpanish = "Texto no traducido";

    // Each of the eight languages must turn into exactly its name and back again. The lookup from
    // a name is case-sensitive, so "english" and the empty string both give None, and the unknown
    // name is logged.
    TEST(Language, NamesConvertBothWaysExactly)
    {
        const std::vector<std::pair<Language::Type, std::string>> names = {
            {Language::French, "French"},   {Language::English, "English"},
            {Language::Spanish, "Spanish"}, {Language::German, "German"},
            {Language::Italian, "Italian"}, {Language::Dutch, "Dutch"},
            {Language::BrazilianPortuguese, "BrazilianPortuguese"}, {Language::Swedish, "Swedish"}};
        // The name is streamed into the second check so that a failed lookup shows which entry
        // broke; a failure in the first check already prints both values.
        for (const auto& [eLanguage, strName] : names)
        {
            EXPECT_EQ(Engine::LanguageToString(eLanguage), strName);
            EXPECT_EQ(Engine::LanguageFromString(strName), eLanguage) << strName;
        }

        ::Test::CLogCapture log;
        EXPECT_EQ(Engine::LanguageFromString("english"), Language::None);
        EXPECT_EQ(Engine::LanguageFromString(""), Language::None);
        EXPECT_TRUE(log.HasContaining("english language is unkown"));
    }

    // Language::None has no name, so converting it must end the process. EXPECT_DEATH runs the
    // call in a child process, so its report is looked for in the log file rather than in an
    // in-memory capture of this process.
    TEST(Language, AValueOutsideTheTableHasNoNameAndEndsTheProgram)
    {
        ::Test::CLogFile log;
        EXPECT_DEATH(Engine::LanguageToString(Language::None), "");
        EXPECT_TRUE(log.Contains("0 failed\n One Enum of language type is not handle in string conversion"));
    }

    // Localized texts held by a manager of their own.
    struct CTextsFixture : public ::testing::Test
    {
        // A manager of this fixture's own, so each test starts with no texts and leaves none
        // behind.
        Engine::CResourceManager m_Manager;
        // Holds every handle Make hands out, so the texts stay alive while a test works through a
        // plain reference to them.
        std::vector<CTypedResourceHandle<CLocalizedTexts>> m_Handles;

        void TearDown() override
        {
            // Handles are dropped before the manager is released, so no handle outlives the
            // manager that owns its resource.
            m_Handles.clear();
            m_Manager.Release();
        }

        // Creates a new texts resource, adds each entry in the given order and marks it ready
        // unless _bReady is false. With false, a test can watch what happens before the texts
        // become ready.
        CTypedResourceHandle<CLocalizedTexts> Make(const std::vector<CLocalizedTextInfo>& _texts, bool _bReady = true)
        {
            // The name comes from the number of handles so far ("Texts0", "Texts1", ...), so
            // GetOrCreateResource always creates a new resource rather than returning an earlier
            // one.
            m_Handles.push_back(
                m_Manager.GetOrCreateResource<CLocalizedTexts>("Texts" + std::to_string(m_Handles.size())));
            for (const CLocalizedTextInfo& info : _texts)
                m_Handles.back()->AddText(info);
            if (_bReady)
                m_Handles.back()->SetReady();
            return m_Handles.back();
        }
    };

    // English numbers A, B and C as 0, 1 and 2. French then gives A and C, which leaves B's index
    // empty in French. That gap is reported as missing, and asking for it answers the French
    // placeholder until B is added.
    TEST_F(CTextsFixture, AnIdentifierALanguageSkippedIsReportedAndAnsweredAsUntranslated)
    {
        ::Test::CLogCapture log;
        CLocalizedTexts& texts = *Make({{Language::English, "A", "a"},
                                        {Language::English, "B", "b"},
                                        {Language::English, "C", "c"},
                                        {Language::French, "A", "fa"}});
        // C takes English's index 2 whatever its place in French, so the return value is 2 and not
        // 1.
        EXPECT_EQ(texts.AddText({Language::French, "C", "fc"}), 2u);
        // On failure, prints the last line actually logged, or nothing if the log is empty, so it
        // can be compared with the expected report.
        EXPECT_TRUE(log.Has("[][Error] 0 failed\n Identifier B seems to be missing in French \nin  at line 0"))
            << (log.GetLines().empty() ? "" : log.GetLines().back());

        EXPECT_EQ(texts.GetText(Language::French, "C"), "fc");
        EXPECT_EQ(texts.GetText(Language::French, "B"), s_szUntranslatedFrench);
        EXPECT_EQ(texts.GetText(Language::English, "B"), "b");
        // Added later, B fills its place.
        EXPECT_EQ(texts.AddText({Language::French, "B", "fb"}), 1u);
        EXPECT_EQ(texts.GetText(Language::French, "B"), "fb");
        // After B fills its gap, French has all three of indices 0 to 2.
        EXPECT_EQ(texts.GetTextCount(Language::French), 3u);
    }

    TEST_F(CTextsFixture, AnIdentifierFirstMetInAShorterLanguageTakesAnIndexOfItsOwn)
    {
        // English takes indices 0 and 1, so the next free index is 2.
        CLocalizedTexts& texts = *Make({{Language::English, "A", "a"}, {Language::English, "B", "b"}});
        // French lists a text English does not have: it must not share A's index.
        const std::uint32_t uIndex = texts.AddText({Language::French, "OnlyFrench", "seulement"});
        // The index comes from the set of identifiers shared by all languages, not from French's
        // own position, which would be 0.
        EXPECT_EQ(uIndex, 2u);
        EXPECT_EQ(texts.GetText(Language::French, "OnlyFrench"), "seulement");
        EXPECT_EQ(texts.GetText(Language::English, "OnlyFrench"), s_szUntranslatedEnglish);
        EXPECT_EQ(texts.GetText(Language::English, "A"), "a");
        // French never got A, so index 0 is an empty slot in French and answers the French
        // placeholder.
        EXPECT_EQ(texts.GetText(Language::French, "A"), s_szUntranslatedFrench);
    }

    TEST_F(CTextsFixture, UnknownIdentifiersAreReportedAndAnsweredInTheLanguagesOwnForm)
    {
        CLocalizedTexts& texts = *Make({{Language::English, "Hello", "Hello"}});
        // Only French and Spanish have a placeholder of their own here. German, Swedish and even
        // None expect the English one.
        const std::vector<std::pair<Language::Type, const char*>> cases = {
            {Language::French, s_szUntranslatedFrench},   {Language::English, s_szUntranslatedEnglish},
            {Language::Spanish, s_szUntranslatedSpanish}, {Language::German, s_szUntranslatedEnglish},
            {Language::Swedish, s_szUntranslatedEnglish}, {Language::None, s_szUntranslatedEnglish}};
        // A new capture for each case, so every name lookup must log its own report.
        for (const auto& [eLanguage, szExpected] : cases)
        {
            ::Test::CLogCapture log;
            EXPECT_EQ(texts.GetText(eLanguage, "Missing"), szExpected) << eLanguage;
            EXPECT_TRUE(log.Has("[][Error] oIter != m_StringIdentifiers.End() failed\n String identifier "
                                "'Missing' not found \nin  at line 0"));
            // By index: beyond the language's texts, without a report.
            EXPECT_EQ(texts.GetText(eLanguage, 5u), szExpected);
        }
        // Identifiers are case-sensitive.
        ::Test::CLogCapture log;
        EXPECT_EQ(texts.GetText(Language::English, "hello"), s_szUntranslatedEnglish);
        // Exactly one line: the report for the lowercase miss.
        EXPECT_EQ(log.GetLines().size(), 1u);
    }

    // While a file is read (a world of texts asking for their identifiers),
    // unknown identifiers are told ten times, then how many more.
    TEST_F(CTextsFixture, UnknownIdentifiersAskedForByAFileAreToldTenTimesThenHowManyMore)
    {
        CLocalizedTexts& texts = *Make({{Language::English, "Hello", "Hello"}});
        ::Test::CLogCapture log;
        {
            // The bound exists only inside this block. The ten-then-summary reporting is expected
            // while it lives, and the summary lines are checked only after the block has closed.
            const Base::CEntryCheckBound bound;
            // There are 25 misses for texts (T0 to T24) and 25 for file names (R0 to R24). Each
            // kind is reported by name for the first ten, 0 to 9, and the other 15 are only
            // counted.
            for (int i = 0; i < 25; ++i)
            {
                EXPECT_EQ(texts.GetText(Language::English, "T" + std::to_string(i)), s_szUntranslatedEnglish);
                EXPECT_FALSE(texts.GetResource(Language::English, "R" + std::to_string(i)).IsValid());
            }
        }
        EXPECT_TRUE(log.Has(::Test::ReportLine("oIter != m_StringIdentifiers.End()", "String identifier 'T9' not found")));
        // T10 is the first miss past the ten reports, so it must not be named anywhere.
        EXPECT_FALSE(log.HasContaining("'T10'"));
        EXPECT_FALSE(log.HasContaining("'R10'"));
        // One summary for each kind, keyed by its own failed expression: texts use
        // m_StringIdentifiers and file names use m_FileNameIdentifiers.
        for (const char* szExpression : {"oIter != m_StringIdentifiers.End()", "oIter != m_FileNameIdentifiers.End()"})
            EXPECT_TRUE(log.Has(::Test::ReportLine(szExpression, "String identifiers not found in 15 more places")))
                << szExpression;
        // 22 lines: ten text reports, ten file name reports and the two summaries.
        EXPECT_EQ(log.GetLines().size(), 22u);
    }

    TEST_F(CTextsFixture, LocalizedFileNamesAndTheirReports)
    {
        CLocalizedTexts& texts = *Make({});
        // File names are numbered in order of identifiers, like texts: Logo gets 0 and Map gets 1.
        EXPECT_EQ(texts.AddResource({Language::English, "Logo", Base::CFileName("Data/Logo_en.png")}), 0u);
        EXPECT_EQ(texts.AddResource({Language::English, "Map", Base::CFileName("Data/Map_en.png")}), 1u);
        ::Test::CLogCapture log;
        // French Map joins English Map at index 1. Adding it logs the report checked next, which
        // names the French file.
        EXPECT_EQ(texts.AddResource({Language::French, "Map", Base::CFileName("Data/Carte.png")}), 1u);
        EXPECT_TRUE(log.HasContaining("Carte.png found for another resource in another language"));

        // The names were added with forward slashes and are compared with backslashes, so these
        // checks pass only if the two separators count as equal in a CFileName.
        EXPECT_EQ(texts.GetResource(Language::French, "Map"), Base::CFileName("Data\\Carte.png"));
        EXPECT_EQ(texts.GetResource(Language::English, "Logo"), Base::CFileName("Data\\Logo_en.png"));
        // French has nothing at Logo's index 0. Asked by index, the result is an invalid name, not
        // the fatal report seen when asking by name.
        EXPECT_FALSE(texts.GetResource(Language::French, 0u).IsValid());
        EXPECT_FALSE(texts.GetResource(Language::English, "Unknown").IsValid());
        EXPECT_TRUE(log.Has("[][Error] oIter != m_FileNameIdentifiers.End() failed\n String identifier "
                            "'Unknown' not found \nin  at line 0"));
        // File names do not make a language supported: texts do.
        EXPECT_FALSE(texts.SupportsLanguage(Language::French));
    }

    TEST_F(CTextsFixture, AFileNameALanguageLacksEndsTheProgram)
    {
        ::Test::CLogFile log;
        CLocalizedTexts& texts = *Make({});
        texts.AddResource({Language::English, "Logo", Base::CFileName("Data/Logo.png")});
        // Logo is a known identifier but French has no file for it. Asking by name is fatal, so
        // the call runs under EXPECT_DEATH and the message is read from the log file.
        EXPECT_DEATH(texts.GetResource(Language::French, "Logo"), "");
        EXPECT_TRUE(log.Contains("0 failed\n Localized Resource not found in French"));
    }

    TEST_F(CTextsFixture, EntriesOfAnIndexComeLanguageByLanguage)
    {
        CLocalizedTexts& texts = *Make({{Language::Spanish, "A", "sa"},
                                        {Language::French, "A", "fa"},
                                        {Language::French, "B", "fb"},
                                        {Language::Swedish, "A", "wa"}});
        texts.AddResource({Language::German, "Pic", Base::CFileName("Data/Bild.png")});

        std::vector<CLocalizedTextInfo> entries;
        // Entries of one index come in the order of the languages (French, Spanish, Swedish), not
        // the order they were added, where Spanish came first.
        texts.GetTextEntries(0, entries);
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(std::tie(entries[0].m_Language, entries[0].m_strIdentifier, entries[0].m_strText),
                  std::make_tuple(Language::French, Base::CString("A"), Base::CString("fa")));
        EXPECT_EQ(entries[1].m_Language, Language::Spanish);
        EXPECT_EQ(entries[2].m_Language, Language::Swedish);
        entries.clear();
        // Index 1 is B, which only French has, so there is one entry.
        texts.GetTextEntries(1, entries);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].m_strText, "fb");
        entries.clear();
        // No language has an entry at index 7, so nothing is appended and no error is expected.
        texts.GetTextEntries(7, entries);
        EXPECT_TRUE(entries.empty());

        std::vector<CLocalizedResourceInfo> resources;
        // File names are numbered apart from texts, so Pic is resource index 0 although text A
        // also has index 0.
        texts.GetResourceEntries(0, resources);
        ASSERT_EQ(resources.size(), 1u);
        EXPECT_EQ(resources[0].m_Language, Language::German);
        EXPECT_EQ(resources[0].m_FileName, Base::CFileName("Data/Bild.png"));

        // An entry of no known language is not stored.
        EXPECT_EQ(texts.AddText({Language::None, "A", "x"}), CLocalizedTexts::InvalidIndex);
    }

    // Turns a parsed tree into its text form. The writer lives in an inner block so that it is
    // finished before the buffer's bytes are copied out.
    std::string WriteTree(const Engine::CAhsParser& _parser)
    {
        Base::CBuffer buffer;
        {
            Base::CStreamWriter writer(&buffer);
            _parser.Write(writer);
        }
        // Exactly GetSize bytes are copied, so the buffer needs no terminating zero.
        return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
    }

    void ReadTree(Engine::CAhsParser& _parser, const std::string& _strText)
    {
        // The length is narrowed to 32 bits, which the short texts of these tests fit.
        Base::CBuffer buffer(_strText.data(), static_cast<std::uint32_t>(_strText.size()));
        Base::CStreamReader reader(&buffer);
        // Passes the whole buffer size, so the parser reads the entire text.
        _parser.Parse(reader, buffer.GetSize());
    }

    TEST(LocalizedEntries, WrittenEntriesReadBackGroupedByLanguage)
    {
        // The None entry C is expected to vanish from the written file, since no Language node can
        // be named for it.
        const std::vector<CLocalizedTextInfo> texts = {{Language::German, "A", "Hallo Welt"},
                                                       {Language::English, "A", "Hello world"},
                                                       {Language::German, "B", "Tschuess"},
                                                       {Language::None, "C", "left out"}};
        const std::vector<CLocalizedResourceInfo> resources = {
            {Language::Italian, "Pic", Base::CFileName("Data/Pics/Foto.png")},
            {Language::English, "Pic", Base::CFileName("Data/Pics/Photo.png")}};

        Engine::CAhsParser writer;
        // In the expected output, one Language node is made for each language, in order of first
        // appearance: German and English from the texts, then Italian, which only a resource uses.
        // Within a language, texts come before file names.
        Engine::SaveLocalizedEntries(writer.GetRoot(), texts, resources);
        const std::string strText = WriteTree(writer);
        // Every node is written as name, space, value and CRLF, with its children in braces
        // indented by one tab per depth. Paths come out with backslashes.
        EXPECT_EQ(strText, "ROOT \r\n{\r\n"
                           "\tLanguage German\r\n\t{\r\n"
                           "\t\tLocalizedText \r\n\t\t{\r\n\t\t\tIdentifier A\r\n\t\t\tValue Hallo Welt\r\n\t\t}\r\n"
                           "\t\tLocalizedText \r\n\t\t{\r\n\t\t\tIdentifier B\r\n\t\t\tValue Tschuess\r\n\t\t}\r\n"
                           "\t}\r\n"
                           "\tLanguage English\r\n\t{\r\n"
                           "\t\tLocalizedText \r\n\t\t{\r\n\t\t\tIdentifier A\r\n\t\t\tValue Hello world\r\n\t\t}\r\n"
                           "\t\tLocalizedResource \r\n\t\t{\r\n\t\t\tIdentifier Pic\r\n"
                           "\t\t\tValue Data\\Pics\\Photo.png\r\n\t\t}\r\n"
                           "\t}\r\n"
                           "\tLanguage Italian\r\n\t{\r\n"
                           "\t\tLocalizedResource \r\n\t\t{\r\n\t\t\tIdentifier Pic\r\n"
                           "\t\t\tValue Data\\Pics\\Foto.png\r\n\t\t}\r\n"
                           "\t}\r\n}\r\n");

        Engine::CAhsParser reader;
        ReadTree(reader, strText);
        std::vector<CLocalizedTextInfo> readTexts;
        std::vector<CLocalizedResourceInfo> readResources;
        // Entries are read language by language in file order. The result is German A and B, then
        // English A, then the English and Italian file names.
        Engine::CAhsLocalizedTextLoader::ParseLanguages(reader.GetRoot(), readTexts, &readResources);
        ASSERT_EQ(readTexts.size(), 3u);
        EXPECT_EQ(readTexts[0].m_strText, "Hallo Welt");
        EXPECT_EQ(readTexts[1].m_strText, "Tschuess");
        EXPECT_EQ(readTexts[2].m_Language, Language::English);
        EXPECT_EQ(readTexts[2].m_strIdentifier, "A");
        ASSERT_EQ(readResources.size(), 2u);
        EXPECT_EQ(readResources[0].m_Language, Language::English);
        EXPECT_EQ(readResources[0].m_FileName, Base::CFileName("Data/Pics/Photo.png"));
        EXPECT_EQ(readResources[1].m_Language, Language::Italian);

        // The resource list may be left out.
        readTexts.clear();
        // With nullptr for the file names, the three texts are still read.
        Engine::CAhsLocalizedTextLoader::ParseLanguages(reader.GetRoot(), readTexts, nullptr);
        EXPECT_EQ(readTexts.size(), 3u);
    }

    // Language nodes of unknown names are told for the first ten, the rest
    // in one report; the known ones among them are all read.
    TEST(LocalizedEntries, UnknownLanguagesAreReportedTenTimesThenHowManyMore)
    {
        // 25 Language nodes named Lang0 to Lang24, each with one text entry.
        std::string strText = "ROOT\n{\n";
        for (int i = 0; i < 25; ++i)
        {
            strText += "Language Lang" + std::to_string(i) + "\n{\nLocalizedText\n{\nIdentifier A\nValue x\n}\n}\n";
            // German is placed after Lang12, past the tenth report. Its text must still be read
            // once per-name reports have stopped.
            if (i == 12)
                strText += "Language German\n{\nLocalizedText\n{\nIdentifier A\nValue Hallo\n}\n}\n";
        }
        Engine::CAhsParser reader;
        ReadTree(reader, strText + "}\n");
        ::Test::CLogCapture log;
        std::vector<CLocalizedTextInfo> readTexts;
        Engine::CAhsLocalizedTextLoader::ParseLanguages(reader.GetRoot(), readTexts, nullptr);
        ASSERT_EQ(readTexts.size(), 1u);
        EXPECT_EQ(readTexts[0].m_strText, "Hallo");

        std::vector<std::string> vecExpected;
        for (int i = 0; i < 10; ++i)
            vecExpected.push_back(::Test::ReportLine("0", "Lang" + std::to_string(i) + " language is unkown"));
        vecExpected.push_back(::Test::ReportLine("0", "Languages unknown in 15 more places"));
        // The log must be exactly these eleven lines: Lang0 to Lang9 by name, then one summary for
        // the other 15.
        EXPECT_EQ(log.GetLines(), vecExpected);
    }

    // This file body holds the cases the loader must handle: identifier and value nested one node
    // deeper under Wrapped, a node that is no entry, a text with no identifier, an unknown
    // language, and a language node named Anything whose value is German.
    const char* const s_szTextsFile = "ROOT\n"
                                      "{\n"
                                      "\tLanguage English\n"
                                      "\t{\n"
                                      "\t\tLocalizedText\n\t\t{\n\t\t\tIdentifier Hello\n\t\t\tValue Hello world\n\t\t}\n"
                                      "\t\tLocalizedText\n\t\t{\n\t\t\tWrapped\n\t\t\t{\n\t\t\t\tIdentifier Bye\n"
                                      "\t\t\t\tValue Goodbye\n\t\t\t}\n\t\t}\n"
                                      "\t\tNote not an entry\n"
                                      "\t\tLocalizedText\n\t\t{\n\t\t\tValue No identifier\n\t\t}\n"
                                      "\t\tLocalizedResource\n\t\t{\n\t\t\tIdentifier Logo\n"
                                      "\t\t\tValue Data/Pictures/Logo_en.png\n\t\t}\n"
                                      "\t}\n"
                                      "\tLanguage Klingon\n"
                                      "\t{\n"
                                      "\t\tLocalizedText\n\t\t{\n\t\t\tIdentifier Hello\n\t\t\tValue nuqneH\n\t\t}\n"
                                      "\t}\n"
                                      "\tAnything German\n"
                                      "\t{\n"
                                      "\t\tLocalizedText\n\t\t{\n\t\t\tIdentifier Hello\n\t\t\tValue Hallo Welt\n\t\t}\n"
                                      "\t\tLocalizedResource\n\t\t{\n\t\t\tIdentifier Logo\n"
                                      "\t\t\tValue Data\\Pictures\\Logo_de.png\n\t\t}\n"
                                      "\t}\n"
                                      "}\n";

    // The engine application with a platform layer that answers English, a
    // started resource manager and a localizer, over a temporary folder.
    class CLocalizerApplication : public ::Test::CTestApplication<>
    {
    public:
        // Gives the application a localizer directly, by setting the inherited m_pLocalizer.
        void SetLocalizer(CLocalizer* _pLocalizer) { m_pLocalizer = _pLocalizer; }
    };

    struct CLoadFixture : public ::testing::Test
    {
        ::Test::CTempDir m_Dir;
        ::Test::CFakeClock m_Clock;
        // Declared last, so it is destroyed before the clock and the temporary folder.
        CLocalizerApplication m_Application;

        // The order matters: the application is set up from an empty command line, then given the
        // fake system, then the resource manager is started. A failed assertion stops SetUp at
        // that step.
        void SetUp() override
        {
            ASSERT_TRUE(m_Application.InitWith(""));
            m_Application.SetSystem(new ::Test::CFakeSystem());
            ASSERT_TRUE(m_Application.GetResourceManager()->Init());
        }
        void TearDown() override { m_Application.Stop(); }

        // Writes the body behind the header that MakeHeaderFile builds into a file of the
        // temporary folder, and returns that file's path as a file name.
        Base::CFileName WriteTexts(const std::string& _strName, const std::string& _strText) const
        {
            ::Test::WriteWholeFile(m_Dir.File(_strName),
                                   ::Test::MakeHeaderFile('A', "ahs", "localizedtexts", 1, _strText));
            return Base::CFileName(m_Dir.File(_strName).c_str());
        }
    };

    TEST_F(CLoadFixture, TheLoaderReadsEveryLanguageOfTheFile)
    {
        ::Test::CLogCapture log;
        const Base::CFileName file = WriteTexts("Game.ahslocalizedtexts", s_szTextsFile);
        // Loaded at once, so the handle is checked for readiness without any Update.
        CTypedResourceHandle<CLocalizedTexts> hTexts = Engine::LoadResourceNow(file.GetFullFileName());
        ASSERT_TRUE(hTexts.IsValidHandle());
        ASSERT_TRUE(hTexts->IsReady());

        EXPECT_EQ(hTexts->GetText(Language::English, "Hello"), "Hello world");
        // Bye is found under Wrapped, so the loader looks deeper than the direct children of
        // LocalizedText.
        EXPECT_EQ(hTexts->GetText(Language::English, "Bye"), "Goodbye");
        // The text without an Identifier is stored under the empty identifier.
        EXPECT_EQ(hTexts->GetText(Language::English, ""), "No identifier");
        // The language node's name does not matter; its value does.
        EXPECT_EQ(hTexts->GetText(Language::German, "Hello"), "Hallo Welt");
        EXPECT_EQ(hTexts->GetResource(Language::German, "Logo"), Base::CFileName("Data/Pictures/Logo_de.png"));
        EXPECT_EQ(hTexts->GetResource(Language::English, "Logo"), Base::CFileName("Data/Pictures/Logo_en.png"));
        // English has three texts: Hello, Bye and the one without an identifier. The Note node is
        // not counted.
        EXPECT_EQ(hTexts->GetTextCount(Language::English), 3u);
        EXPECT_EQ(hTexts->GetTextCount(Language::German), 1u);
        // An unknown language is reported and its entries are skipped.
        EXPECT_TRUE(log.HasContaining("Klingon language is unkown"));
        // Goes through every language below None. None of them may hold the Klingon value.
        for (int i = 0; i < Language::None; ++i)
            EXPECT_NE(hTexts->GetText(static_cast<Language::Type>(i), "Hello"), "nuqneH");
    }

    // A file whose languages take turns, one entry each, leaves a gap in a
    // language at every entry: each kind of gap is told for ten entries,
    // then once how many more, naming the file; every entry is read.
    TEST_F(CLoadFixture, GapsInEveryEntryAreToldTenTimesThenHowManyMore)
    {
        std::string strText = "ROOT\n{\n";
        // 50 rounds. Even rounds are English and odd rounds French. Each round writes one Language
        // node with a text and a second one with a file name.
        for (int i = 0; i < 50; ++i)
        {
            const std::string strLanguage = i % 2 ? "French" : "English";
            strText += "Language " + strLanguage + "\n{\nLocalizedText\n{\nIdentifier T" + std::to_string(i) +
                       "\nValue t\n}\n}\n";
            strText += "Language " + strLanguage + "\n{\nLocalizedResource\n{\nIdentifier R" + std::to_string(i) +
                       "\nValue r" + std::to_string(i) + ".png\n}\n}\n";
        }
        ::Test::CLogCapture log;
        const Base::CFileName file = WriteTexts("Turns.ahslocalizedtexts", strText + "}\n");
        CTypedResourceHandle<CLocalizedTexts> hTexts = Engine::LoadResourceNow(file.GetFullFileName());
        ASSERT_TRUE(hTexts.IsValidHandle());
        // French wrote only the 25 odd texts, yet its count is 50, because T49 sits at index 49
        // and the gaps below it count.
        EXPECT_EQ(hTexts->GetTextCount(Language::French), 50u);
        EXPECT_EQ(hTexts->GetText(Language::French, "T49"), "t");
        // File names without folders are kept as they are.
        EXPECT_EQ(hTexts->GetResource(Language::English, "R48"), Base::CFileName("r48.png"));

        // Each summary line ends with this text, which names the file being loaded in the system's
        // path form.
        const std::string strWhile = " \nin  at line 0\nwhile loading " + Base::ToOsPath(file.GetFullFileName());
        // For each kind of gap: the words found in each of its ten reports, and the ending of its
        // one summary line.
        const struct
        {
            const char* m_szTold;
            std::string m_strUntold;
        } kinds[] = {
            {" seems to be missing in ", "0 failed\n Identifiers seem to be missing in 39 more places" + strWhile},
            {".png found for another resource in another language",
             " failed\n Files found for another resource in another language in 39 more places" + strWhile},
        };
        for (const auto& kind : kinds)
        {
            SCOPED_TRACE(kind.m_szTold);
            const std::vector<std::string>& lines = log.GetLines();
            // Exactly ten lines are told for each kind.
            EXPECT_EQ(log.CountContaining(kind.m_szTold), 10);
            // Summaries are matched on their ending only. The start of the line, which holds the
            // failed expression, differs between the kinds and is not compared.
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& _strLine) {
                return _strLine.size() > kind.m_strUntold.size() &&
                       _strLine.compare(_strLine.size() - kind.m_strUntold.size(), std::string::npos,
                                        kind.m_strUntold) == 0;
            })) << ::testing::PrintToString(lines);
        }
    }

    TEST_F(CLoadFixture, MalformedTextGivesWhatCouldBeRead)
    {
        const std::string strFull = s_szTextsFile;
        // The cuts run from nothing at all to all but the last three characters. Each one breaks
        // the file at a different depth of nesting.
        for (std::size_t uLength : {std::size_t(0), std::size_t(5), std::size_t(40), std::size_t(120),
                                    strFull.size() / 2, strFull.size() - 3})
        {
            // Each cut gets its own file name, so each is a new resource instead of the one loaded
            // before.
            const std::string strName = "Cut" + std::to_string(uLength) + ".ahslocalizedtexts";
            CTypedResourceHandle<CLocalizedTexts> hTexts =
                Engine::LoadResourceNow(WriteTexts(strName, strFull.substr(0, uLength)).GetFullFileName());
            ASSERT_TRUE(hTexts.IsValidHandle()) << uLength;
            EXPECT_TRUE(hTexts->IsReady()) << uLength;
            // A cut file can give at most the three English texts of the whole file.
            EXPECT_LE(hTexts->GetTextCount(Language::English), 3u);
        }
    }

    TEST_F(CLoadFixture, LoadLocalizedTextsHandsTheTextsToTheLocalizerInTheSystemsLanguage)
    {
        // Without a localizer nothing is loaded.
        const Base::CFileName file = WriteTexts("Game.ahslocalizedtexts", s_szTextsFile);
        // No localizer has been set yet, so this call requests nothing from the resource manager.
        m_Application.LoadLocalizedTexts(file);
        EXPECT_FALSE(m_Application.GetResourceManager()->GetResource(file.GetFullFileName()).IsValidHandle());

        m_Application.SetLocalizer(new CLocalizer());
        CLocalizer& localizer = *m_Application.GetLocalizer();
        // German is forced before any texts exist.
        localizer.ForceLanguage(Language::German);
        m_Application.LoadLocalizedTexts(file);
        // Queued: the localizer waits for the texts.
        EXPECT_TRUE(localizer.GetTexts().IsValidHandle());
        EXPECT_FALSE(localizer.AreTextsAvailable());
        // Until the texts are ready, the localizer uses the language of the fake system and
        // answers the English placeholder.
        EXPECT_EQ(localizer.GetLanguage(), Language::English);
        EXPECT_EQ(localizer.LocalizeText("Hello"), s_szUntranslatedEnglish);

        // The Update processes the queued load. The texts then become ready and the localizer
        // takes them.
        m_Application.GetResourceManager()->Update(0.0f);
        EXPECT_TRUE(localizer.AreTextsAvailable());
        // Once ready, the forced language the texts have wins.
        EXPECT_EQ(localizer.GetLanguage(), Language::German);
        EXPECT_EQ(localizer.LocalizeText("Hello"), "Hallo Welt");
        EXPECT_EQ(localizer.LocalizeResource("Logo"), Base::CFileName("Data/Pictures/Logo_de.png"));
    }

    // Texts in English and German, ready.
    struct CLocalizerFixture : public CTextsFixture
    {
        CTypedResourceHandle<CLocalizedTexts> EnglishAndGerman(bool _bReady = true)
        {
            // Both languages hold Hello at index 0 and Bye at index 1.
            return Make({{Language::English, "Hello", "Hello"},
                         {Language::English, "Bye", "Goodbye"},
                         {Language::German, "Hello", "Hallo"},
                         {Language::German, "Bye", "Tschuess"}},
                        _bReady);
        }
    };

    TEST_F(CLocalizerFixture, WithoutTextsTheLocalizerSpeaksFrenchPlaceholders)
    {
        CLocalizer localizer;
        // By default the language is French and nothing is forced.
        EXPECT_EQ(localizer.GetLanguage(), Language::French);
        EXPECT_EQ(localizer.GetForcedLanguage(), Language::None);
        EXPECT_FALSE(localizer.AreTextsAvailable());
        EXPECT_EQ(localizer.LocalizeText("Hello"), s_szUntranslatedFrench);
        // By index too, the answer is the placeholder of the current language.
        EXPECT_EQ(localizer.LocalizeText(0u), s_szUntranslatedFrench);
        // Without texts a language is taken as it is.
        localizer.SetLanguage(Language::Swedish);
        EXPECT_EQ(localizer.GetLanguage(), Language::Swedish);
        localizer.SetLanguage(Language::Spanish);
        EXPECT_EQ(localizer.LocalizeText("Hello"), s_szUntranslatedSpanish);
    }

    TEST_F(CLocalizerFixture, WithEnglishCurrentAnUnknownIdentifierIsReportedAndUntranslated)
    {
        CLocalizer localizer;
        localizer.SetTexts(EnglishAndGerman());
        localizer.SetLanguage(Language::English);
        ::Test::CLogCapture log;
        EXPECT_EQ(localizer.LocalizeText("Nope"), s_szUntranslatedEnglish);
        EXPECT_TRUE(log.HasContaining("String identifier 'Nope' not found"));
        EXPECT_EQ(localizer.LocalizeText("Bye"), "Goodbye");
        // Bye was the second English entry, so index 1 gives the same text as its name.
        EXPECT_EQ(localizer.LocalizeText(1u), "Goodbye");
    }

    TEST_F(CLocalizerFixture, LanguagesTheTextsLackBecomeEnglish)
    {
        // When the texts become ready, French (current) is not among them.
        CLocalizer localizer;
        // The texts are already ready when they are set. French, the current language, is not
        // among them, so the localizer switches to English at once.
        localizer.SetTexts(EnglishAndGerman());
        EXPECT_EQ(localizer.GetLanguage(), Language::English);

        // A language the texts hold is kept. Any other language, French included, becomes English.
        const std::vector<std::pair<Language::Type, Language::Type>> cases = {
            {Language::German, Language::German},
            {Language::Swedish, Language::English},
            {Language::French, Language::English},
            {Language::English, Language::English}};
        for (const auto& [eAsked, eExpected] : cases)
        {
            localizer.SetLanguage(eAsked);
            EXPECT_EQ(localizer.GetLanguage(), eExpected) << eAsked;
        }
    }

    TEST_F(CLocalizerFixture, AForcedLanguageTheTextsHaveWinsOverSetLanguage)
    {
        CLocalizer localizer;
        // With no texts yet, the forced language takes effect at once.
        localizer.ForceLanguage(Language::German);
        EXPECT_EQ(localizer.GetLanguage(), Language::German);
        localizer.SetTexts(EnglishAndGerman());
        // While a forced language the texts hold is in force, SetLanguage changes nothing.
        localizer.SetLanguage(Language::French);
        EXPECT_EQ(localizer.GetLanguage(), Language::German);
        EXPECT_EQ(localizer.LocalizeText("Hello"), "Hallo");

        // Ending the forcing lets the game choose again.
        localizer.ForceLanguage(Language::None);
        EXPECT_EQ(localizer.GetForcedLanguage(), Language::None);
        localizer.SetLanguage(Language::English);
        EXPECT_EQ(localizer.GetLanguage(), Language::English);
    }

    TEST_F(CLocalizerFixture, AForcedLanguageTheTextsLackIsLoggedAndGivesWay)
    {
        ::Test::CLogCapture log;
        CLocalizer localizer;
        localizer.ForceLanguage(Language::Italian);
        localizer.SetTexts(EnglishAndGerman());
        // Italian is missing from the texts. This is logged at Information level and the language
        // falls back to English, after which SetLanguage works as usual.
        EXPECT_TRUE(log.Has("[Information] Forced language is not supported"));
        EXPECT_EQ(localizer.GetLanguage(), Language::English);
        localizer.SetLanguage(Language::German);
        EXPECT_EQ(localizer.GetLanguage(), Language::German);
        // Forcing it again with ready texts keeps the current language.
        localizer.ForceLanguage(Language::Italian);
        EXPECT_EQ(localizer.GetLanguage(), Language::German);
        // The forced language is recorded even though it is not applied.
        EXPECT_EQ(localizer.GetForcedLanguage(), Language::Italian);
    }

    TEST_F(CLocalizerFixture, TextsThatAreNotReadyAreWaitedFor)
    {
        // Neither texts resource is ready yet.
        CTypedResourceHandle<CLocalizedTexts> hFirst = EnglishAndGerman(false);
        CTypedResourceHandle<CLocalizedTexts> hSecond = EnglishAndGerman(false);
        CLocalizer localizer;
        localizer.SetLanguage(Language::Swedish);
        localizer.SetTexts(hFirst);
        // Texts that are not ready leave the language as it was.
        EXPECT_EQ(localizer.GetLanguage(), Language::Swedish);
        // Replaced before it was ready: the first no longer counts.
        localizer.SetTexts(hSecond);
        hFirst->SetReady();
        // The first texts becoming ready no longer affects the localizer.
        EXPECT_EQ(localizer.GetLanguage(), Language::Swedish);
        hSecond->SetReady();
        // Swedish is not in the second texts, so readiness turns the language into English.
        EXPECT_EQ(localizer.GetLanguage(), Language::English);
        EXPECT_TRUE(localizer.AreTextsAvailable());
        // Ready again later: the localizer no longer listens.
        localizer.SetLanguage(Language::German);
        hSecond->SetReady();
        EXPECT_EQ(localizer.GetLanguage(), Language::German);
    }

    TEST_F(CLocalizerFixture, ALocalizerDestroyedWhileWaitingStopsListening)
    {
        CTypedResourceHandle<CLocalizedTexts> hTexts = EnglishAndGerman(false);
        {
            CLocalizer localizer;
            // The localizer is destroyed while its texts are still not ready.
            localizer.SetTexts(hTexts);
        }
        // Would call into the destroyed localizer.
        hTexts->SetReady();
        // Reaching this point means SetReady did not call into the destroyed localizer.
        SUCCEED();
    }

    TEST_F(CLocalizerFixture, LanguagesOutsideTheTableAreRefused)
    {
        CLocalizer localizer;
        localizer.SetTexts(EnglishAndGerman());
        localizer.SetLanguage(Language::German);
        // Values outside the languages. A language that is refused leaves German in place and is
        // logged.
        for (const int iValue : {8, 9, -1, 1000})
        {
            ::Test::CLogCapture log;
            localizer.SetLanguage(static_cast<Language::Type>(iValue));
            EXPECT_EQ(localizer.GetLanguage(), Language::German) << iValue;
            EXPECT_TRUE(log.HasContaining("it is none of the game's languages")) << iValue;
            // Forcing is skipped for any of these values equal to None, since forcing None ends
            // forcing and would not test refusal.
            if (iValue != Language::None)
            {
                localizer.ForceLanguage(static_cast<Language::Type>(iValue));
                // A refused forced language leaves nothing forced.
                EXPECT_EQ(localizer.GetForcedLanguage(), Language::None) << iValue;
            }
        }
        // Lookups stay in the table: no fatal report for the file name.
        localizer.SetTexts(Make({{Language::German, "Hello", "Hallo"}}));
        EXPECT_EQ(localizer.LocalizeText("Hello"), "Hallo");
    }

    TEST(LocalizerDeathTest, LocalizedFileNamesWithoutTextsEndTheProgram)
    {
        ::Test::CLogFile log;
        // LocalizeResource with no texts is fatal, so each call runs under EXPECT_DEATH on a fresh
        // localizer. By name, the report names the identifier; by index, the name is empty.
        EXPECT_DEATH(CLocalizer().LocalizeResource("Logo"), "");
        EXPECT_TRUE(log.Contains("0 failed\n No Text data in Localizer, unable to localize resource called Logo"));
        EXPECT_DEATH(CLocalizer().LocalizeResource(0u), "");
        EXPECT_TRUE(log.Contains("0 failed\n No Text data in Localizer, unable to localize resource \n"));
    }

    TEST(LocalizerInitAction, TheCommandLinesLanguageIsForced)
    {
        ::Test::CFakeClock clock;
        // Only the exact, case-sensitive name after -forcelanguage forces a language. An empty
        // command line, an unknown name or a wrong case all leave None.
        const std::vector<std::pair<std::string, Language::Type>> cases = {
            {"", Language::None},
            {"-forcelanguage German", Language::German},
            {"-forcelanguage Klingon", Language::None},
            {"-forcelanguage german", Language::None}};
        for (const auto& [strCommandLine, eExpected] : cases)
        {
            ::Test::CTestApplication<> application;
            ASSERT_TRUE(application.InitWith(strCommandLine));
            // The init actions only queue their work. The localizer appears after some ticks.
            application.PerformInitActions();
            ::Test::CLogCapture log;
            // Ticks until the localizer exists, at most twelve times.
            for (int i = 0; i < 12 && !application.GetLocalizer(); ++i)
                application.Tick();
            ASSERT_NE(application.GetLocalizer(), nullptr) << strCommandLine;
            EXPECT_EQ(application.GetLocalizer()->GetForcedLanguage(), eExpected) << strCommandLine;
            // When nothing is forced, the localizer keeps its default French.
            EXPECT_EQ(application.GetLocalizer()->GetLanguage(),
                      eExpected == Language::None ? Language::French : eExpected);
            // The localizer's own lines end the log: forcing reports nothing.
            ASSERT_GE(log.GetLines().size(), 2u);
            EXPECT_EQ(std::vector<std::string>(log.GetLines().end() - 2, log.GetLines().end()),
                      (std::vector<std::string>{"[System][Information] Starting Localizer",
                                                "[System][Information] Localizer Started"}));
            // Each case stops its own application before the next one is built.
            application.Stop();
        }
    }
}
