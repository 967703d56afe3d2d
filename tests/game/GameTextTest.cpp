/*
 * Tests the game text object: how its colour tags are parsed, how it is read from world-file keys,
 * how it is localized, drawn and saved. The fixture shares one grey, ready text data resource
 * among all placed texts. Place turns key lines into an object node, lets the text shape make its
 * own instance-info class, loads the keys into that info, and creates the text through the factory
 * registry. A font subclass records each draw call so its arguments can be compared. A second
 * fixture goes through the world loader and saver instead, to show the same rules hold for real
 * files.
 */
#include "game/GameText.h"

#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "game/GameDataFixture.h"
#include "game/GameObjectFactoryRegistry.h"
#include "game/World.h"
#include "game/WorldFileTestSupport.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    // A font that records what it is asked to draw.
    class CRecordingFont : public Engine::CKVFont
    {
    public:
        // Holds the arguments of one draw call. It keeps the default colour and the number of
        // colour ranges, not the ranges themselves.
        struct CCall
        {
            Maths::CRect<float> m_Rect;
            std::string m_strText;
            std::uint32_t m_uAlign = 0;
            float m_fSize = 0.0f;
            Base::CColor m_Default;
            std::size_t m_uRanges = 0;
        };

        static CRecordingFont* Create() { return new CRecordingFont(); }
        void DrawText(const Maths::CRect<float>& _rect, const Base::CString& _strText, std::uint32_t _uAlign,
                      float _fSize, const Engine::CTextColorRanges& _colors, Engine::CRenderTarget*) override
        {
            // The default colour and the range count are enough to show that the data's colour and
            // the tag spans reach the font.
            m_Calls.push_back({_rect, _strText, _uAlign, _fSize, _colors.GetDefaultColor(), _colors.GetRanges().size()});
        }

        std::vector<CCall> m_Calls;
    };

    using TextDataHandle = Engine::CTypedResourceHandle<Game::CGameTextData>;

    class GameTextTest : public ::Test::CGameDataFixture
    {
    protected:
        GameTextTest()
        {
            // The colour is grey, so tests can tell the data's colour apart from the white a text
            // falls back to. No file is loaded for this resource, so it is marked ready by hand.
            m_hData = Manager().GetOrCreateResource<Game::CGameTextData>("Label.ahsgametext");
            m_hData->m_Color = Base::CColor(0.5f, 0.5f, 0.5f, 1.0f);
            m_hData->SetReady();
        }
        ~GameTextTest() override { m_hData.Release(); }

        // A placed text read from the keys of a world file's object node.
        std::unique_ptr<Game::CGameText> Place(const std::string& _strKeys)
        {
            // A standalone parser builds the object node, and only its keys are read.
            Engine::CAhsParser parser;
            Engine::CAhsNode* pNode = parser.GetRoot()->AddChild("Node");
            // The node's value is the type name, as in a world file's "Node Text" line.
            pNode->SetValue("Text");
            std::size_t uStart = 0;
            // Splits the keys on newlines. The word before the first blank becomes a child key,
            // and the rest of the line becomes its value. For example, "Size 120 30" gives key
            // Size with value "120 30", and a line with no blank gives an empty value.
            while (uStart < _strKeys.size())
            {
                const std::size_t uEnd = _strKeys.find('\n', uStart);
                const std::string strLine = _strKeys.substr(uStart, uEnd - uStart);
                const std::size_t uBlank = strLine.find(' ');
                pNode->AddChild(strLine.substr(0, uBlank))
                    ->SetValue(uBlank == std::string::npos ? std::string() : strLine.substr(uBlank + 1));
                // On the last line find returns npos. substr already clamped it to the end of the
                // string, and here the loop is ended.
                uStart = uEnd == std::string::npos ? _strKeys.size() : uEnd + 1;
            }
            // The shape is created from a bare info only so it can make the text-specific
            // instance-info class. That info then reads the node's keys, and the registry builds
            // the real object from it.
            Game::CGameObjectInstanceInfo temporary;
            temporary.m_hData = m_hData;
            temporary.m_strTypeName = "Text";
            std::unique_ptr<Game::CGameText> pShape(new Game::CGameText(temporary));
            std::unique_ptr<Game::CGameObjectInstanceInfo> pInfo(pShape->CreateInstanceInfo(temporary));
            pInfo->Load(pNode);
            std::unique_ptr<Game::CGameText> pText(
                static_cast<Game::CGameText*>(m_Registry.CreateGameObject(*pInfo)));
            return pText;
        }

        Game::CGameObjectFactoryRegistry m_Registry;
        TextDataHandle m_hData;
    };

    TEST_F(GameTextTest, ColourTagsLeaveTheTextAndColourTheirSpans)
    {
        struct CRange
        {
            std::uint32_t m_uFirst;
            std::uint32_t m_uLast;
            Base::CColor m_Color;
        };
        // Tags are "%r g b a%" to open a colour and "%Default%" to close it. Ranges are inclusive
        // character indices in the shown text, so "World" in "Hello World!" is 6 to 10. "%%" shows
        // one '%'. A lone trailing '%' and an unclosed tag are dropped. A span with no characters,
        // or a Default with nothing open, adds no range.
        const struct
        {
            const char* m_szInput;
            const char* m_szShown;
            std::vector<CRange> m_Ranges;
        } cases[] = {
            {"Hello %1 0 0 1%World%Default%!", "Hello World!", {{6, 10, Base::CColor(1.0f, 0.0f, 0.0f, 1.0f)}}},
            {"100%% sure", "100% sure", {}},
            {"50%", "50", {}},
            {"%1 1 1 1%%Default%", "", {}},
            {"plain %Default%end", "plain end", {}},
            {"%0 1 0 1%ab%Default%c%0 0 1 1%d%Default%", "abcd",
             {{0, 1, Base::CColor(0.0f, 1.0f, 0.0f, 1.0f)}, {3, 3, Base::CColor(0.0f, 0.0f, 1.0f, 1.0f)}}},
            {"a%unclosed", "a", {}},
        };
        for (const auto& testCase : cases)
        {
            std::unique_ptr<Game::CGameText> pText = Place("Name Label");
            ASSERT_NE(pText, nullptr);
            pText->SetText(testCase.m_szInput);
            EXPECT_EQ(pText->GetText(), testCase.m_szShown) << testCase.m_szInput;
            const Engine::CTextColorRanges::RangeList& ranges = pText->GetColorRanges().GetRanges();
            ASSERT_EQ(ranges.size(), testCase.m_Ranges.size()) << testCase.m_szInput;
            for (std::size_t i = 0; i < ranges.size(); ++i)
            {
                EXPECT_EQ(ranges[i].m_Range.m_uFirst, testCase.m_Ranges[i].m_uFirst) << testCase.m_szInput;
                EXPECT_EQ(ranges[i].m_Range.m_uLast, testCase.m_Ranges[i].m_uLast) << testCase.m_szInput;
                EXPECT_EQ(ranges[i].m_Color, testCase.m_Ranges[i].m_Color) << testCase.m_szInput;
            }
            // Colour tags only add ranges. The text's own colour stays the data's colour.
            EXPECT_EQ(pText->GetColor(), Base::CColor(0.5f, 0.5f, 0.5f, 1.0f)) << "the data's colour stays the default";
        }

        // Earlier ranges stay; a range no shorter than the text is refused.
        std::unique_ptr<Game::CGameText> pText = Place("Name Label");
        // Setting text without tags keeps the range from earlier text. On "xyz" the range 0 to 3
        // covers four characters, so it is refused and the count stays 1. The range 2 to 2 fits,
        // so the count becomes 2.
        pText->SetText("%1 0 0 1%ab%Default%");
        pText->SetText("xyz");
        EXPECT_EQ(pText->GetColorRanges().GetRanges().size(), 1u);
        pText->SetRangeColor(Engine::CTextRange(0, 3), Base::CColor(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(pText->GetColorRanges().GetRanges().size(), 1u);
        pText->SetRangeColor(Engine::CTextRange(2, 2), Base::CColor(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(pText->GetColorRanges().GetRanges().size(), 2u);
        // SetColor replaces the colour that came from the data.
        pText->SetColor(Base::CColor(0.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ(pText->GetColor(), Base::CColor(0.0f, 1.0f, 1.0f, 1.0f));
    }

    TEST_F(GameTextTest, PlacedTextsFromWorldFiles)
    {
        // Without "Size" the box is one unit; "%" of a file stays.
        std::unique_ptr<Game::CGameText> pPlain = Place("Text 100%% sure %1 0 0 1%");
        const Maths::CRect<float> bounds = pPlain->GetLocalBounds();
        EXPECT_EQ(bounds.left, 0.0f);
        EXPECT_EQ(bounds.top, 0.0f);
        EXPECT_EQ(bounds.right, 1.0f);
        EXPECT_EQ(bounds.bottom, 1.0f);
        EXPECT_EQ(pPlain->GetText(), "100%% sure %1 0 0 1%");
        EXPECT_TRUE(pPlain->GetColorRanges().GetRanges().empty());

        // A localized text shows the identifier's text and saves the identifier.
        GiveTexts({{Engine::Language::English, "Greeting", "Hello farmer"},
                   {Engine::Language::French, "Greeting", "Bonjour"}});
        // The English entry is chosen, so the identifier Greeting shows "Hello farmer".
        m_Localizer.SetLanguage(Engine::Language::English);
        std::unique_ptr<Game::CGameText> pLocalized = Place("Text Greeting\nSize 120 30\nLocalized TRUE\nPosition 5 6");
        EXPECT_EQ(pLocalized->GetText(), "Hello farmer");
        EXPECT_EQ(pLocalized->GetLocalBounds().right, 120.0f);
        EXPECT_EQ(pLocalized->GetLocalBounds().bottom, 30.0f);
        EXPECT_EQ(pLocalized->GetPosition().x, 5.0f);
        Engine::CAhsParser parser;
        // Saving writes the keys directly under the given root. Text keeps the identifier, not its
        // translation, and Localized is written in lower case although it was read as TRUE.
        pLocalized->GetInstanceInfo()->Save(parser.GetRoot());
        const Engine::CAhsNode* pSaved = parser.GetRoot()->FindChild(Base::CCRCString("Text"));
        ASSERT_NE(pSaved, nullptr);
        EXPECT_EQ(pSaved->GetValue(), "Greeting");
        EXPECT_EQ(parser.GetRoot()->FindChild(Base::CCRCString("Size"))->GetValue(), "120 30");
        EXPECT_EQ(parser.GetRoot()->FindChild(Base::CCRCString("Localized"))->GetValue(), "true");
        EXPECT_NE(parser.GetRoot()->FindChild(Base::CCRCString("Position")), nullptr) << "the placed-object keys first";

        // A copy of the instance keeps every field.
        std::unique_ptr<Game::CGameObjectInstanceInfo> pClone(pLocalized->CloneInstanceInfo());
        // The cast checks that the clone keeps the text's own instance-info class and not only the
        // base fields.
        const auto* pTextClone = Base::DynamicCast<Game::CGameTextInstanceInfo>(pClone.get());
        ASSERT_NE(pTextClone, nullptr);
        EXPECT_EQ(pTextClone->m_strLocalizationKey, "Greeting");
        EXPECT_TRUE(pTextClone->m_bLocalized);
        EXPECT_EQ(pTextClone->m_Size.width, 120.0f);

        // Unknown identifiers show the localizer's untranslated text.
        ::Test::CLogFile log;
        // The key names are lower case here and in another order, and both are still accepted. The
        // log is captured around the lookup of the unknown identifier.
        EXPECT_EQ(Place("Localized true\nText Nobody")->GetText(), "Untranslated text");
    }

    TEST_F(GameTextTest, DrawsWithItsDataFontOrNothing)
    {
        // The data has no font yet, so this first draw must draw nothing. The target is null
        // because no font here uses it.
        std::unique_ptr<Game::CGameText> pText = Place("Text Score\nSize 40 10");
        Engine::CRenderTarget* pTarget = nullptr;
        pText->RenderContent(pTarget);

        const Engine::CTypedResourceHandle<CRecordingFont> hFont =
            Manager().GetOrCreateResource<CRecordingFont>("Data/Fonts/Rec.ahsfont");
        // The font is set on the shared data after the text was placed, so the text picks up its
        // font from the data when it draws.
        m_hData->m_hFont = hFont;
        m_hData->m_fSize = 14.0f;
        m_hData->m_eAlign = Engine::TextAlign::Centered;
        pText->SetText("%1 0 0 1%Go%Default%");
        pText->RenderContent(pTarget);
        ASSERT_EQ(hFont->m_Calls.size(), 1u);
        const CRecordingFont::CCall& call = hFont->m_Calls[0];
        // The tags are gone from the drawn text. The rect comes from Size 40 by 10, and the
        // default colour is the data's grey. The single tag span arrives as one range.
        EXPECT_EQ(call.m_strText, "Go");
        EXPECT_EQ(call.m_Rect.right, 40.0f);
        EXPECT_EQ(call.m_Rect.bottom, 10.0f);
        EXPECT_EQ(call.m_uAlign, 2u);
        EXPECT_EQ(call.m_fSize, 14.0f);
        EXPECT_EQ(call.m_Default, Base::CColor(0.5f, 0.5f, 0.5f, 1.0f));
        EXPECT_EQ(call.m_uRanges, 1u);
        // Drops the recording font from the shared data so the data no longer holds it after the
        // test.
        m_hData->m_hFont.Release();
    }

    TEST_F(GameTextTest, DataOfAnotherClassIsReportedAndDrawsNothing)
    {
        ::Test::CLogFile log;
        const Engine::CTypedResourceHandle<Game::CGameObjectData> hPlain =
            Manager().GetOrCreateResource<Game::CGameObjectData>("Plain");
        hPlain->SetReady();
        Game::CGameObjectInstanceInfo info;
        info.m_hData = hPlain;
        info.m_strTypeName = "Text";
        // Data of another class is accepted by the factory. The failed cast is logged and the text
        // falls back to white.
        std::unique_ptr<Game::CGameObject> pText(m_Registry.CreateGameObject(info));
        ASSERT_NE(pText, nullptr);
        EXPECT_TRUE(log.Contains("Invalid handle explicit cast"));
        EXPECT_EQ(static_cast<Game::CGameText*>(pText.get())->GetColor(), Base::CColor(1.0f, 1.0f, 1.0f, 1.0f));
        Engine::CRenderTarget* pTarget = nullptr;
        // With no text data behind it, drawing must do nothing.
        pText->RenderContent(pTarget);
    }

    // Texts placed in a world file, through the world loader and saver.
    class GameTextWorldTest : public ::Test::CWorldFileFixture
    {
    protected:
        // Registers only a loader for text data, with no saver. The destructor removes that loader
        // again.
        GameTextWorldTest() { AddType("ahsgametext", "gametext", 1, new Game::CAhsGameTextLoader(), nullptr); }
        ~GameTextWorldTest() override { m_pManager->GetLoaderManager()->RemoveLoader(Base::CCRCString("ahsgametext")); }
    };

    TEST_F(GameTextWorldTest, AWorldFileTextKeepsItsPercentSignsAndSavesItsKeys)
    {
        // A text data file the world's Resource key can point to.
        const std::string strData = Write("Label.ahsgametext", "gametext", 1, "ROOT\n{\n\tSize 12\n}\n");
        const Engine::CTypedResourceHandle<Game::CWorldData> hWorld = LoadWorld(WriteWorld(
            "Texts", "ROOT\n{\nNodes\n{\nNode Text\n{\nName Score\nText 100%% sure %1 0 0 1%\nSize 80 20\n"
                     "Resource " + strData + "\n}\n}\n}\n"));
        ASSERT_TRUE(hWorld.IsValidHandle());
        ASSERT_EQ(hWorld->GetRootNodes().size(), 1u);
        // The world loader must create the text type's own instance-info class for the node, or
        // the text keys would be lost.
        const auto* pInfo = Base::DynamicCast<Game::CGameTextInstanceInfo>(hWorld->GetRootNodes()[0]->GetData());
        ASSERT_NE(pInfo, nullptr) << "the text type's own instance class";
        EXPECT_EQ(pInfo->m_strText, "100%% sure %1 0 0 1%");
        EXPECT_EQ(pInfo->m_Size.width, 80.0f);

        // Loading the world creates the object. As with Place, the file's '%' signs stay and no
        // ranges are made.
        Game::CWorld world;
        world.Load(hWorld);
        auto* pText = dynamic_cast<Game::CGameText*>(world.GetGameObject("Score"));
        ASSERT_NE(pText, nullptr);
        EXPECT_EQ(pText->GetText(), "100%% sure %1 0 0 1%");
        EXPECT_TRUE(pText->GetColorRanges().GetRanges().empty());

        const std::string strSaved = SaveWorld(hWorld);
        for (const char* szLine : {"Size 80 20", "Localized false", "Text 100%% sure %1 0 0 1%"})
            EXPECT_NE(strSaved.find(szLine), std::string::npos) << szLine << " in\n" << strSaved;
        // The saved world writes Localized false even though the file never set it. The
        // placed-object keys, such as DisplayLayer, come before the text's own keys.
        EXPECT_LT(strSaved.find("DisplayLayer"), strSaved.find("Size 80 20")) << "the placed-object keys first";
    }
}
