/*
 * Tests the per-instance settings of game objects. It checks the display layer name conversions in
 * both directions, the default field values and copying, and loading from and saving to AHS nodes.
 * For nodes it covers missing keys, the order in which keys are saved, a full round trip, and how
 * each key's text is parsed and reported when bad. It also checks the shared list of layer values.
 * Children flattens a saved node into ordered pairs and LoadKey loads a single key into otherwise
 * default settings; the node tests rely on both helpers.
 */
#include "game/GameObjectInstanceInfo.h"

#include "base/Convert.h"
#include "engine/resources/AhsNode.h"
#include "engine/support/AppTestSupport.h"
#include "game/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
    TEST(GameObjectInstanceInfoTest, LayerNamesReadAndWriteBothWays)
    {
        // The names are listed in enum order, starting at value 1: Ground is 1 and UnderGUI is 6.
        const char* const aszNames[] = {"Ground", "Back", "Normal", "Front", "Sky", "UnderGUI"};
        std::int32_t iValue = 1;
        for (const char* szName : aszNames)
        {
            const auto eLayer = static_cast<Game::DisplayLayer::Type>(iValue++);
            EXPECT_EQ(Game::DisplayLayerToString(eLayer), szName);
            EXPECT_EQ(Game::DisplayLayerFromString(szName), eLayer);
        }
        // Parsing is case-sensitive, so "normal" gives None instead of Normal.
        EXPECT_EQ(Game::DisplayLayerFromString("normal"), Game::DisplayLayer::None);
        EXPECT_EQ(Game::DisplayLayerToString(Game::DisplayLayer::None), "");
        // Value 7 lies past UnderGUI and, like None, converts to the empty string.
        EXPECT_EQ(Game::DisplayLayerToString(static_cast<Game::DisplayLayer::Type>(7)), "");
    }

    using GameObjectInstanceInfoDataTest = ::Test::CWorldFixture;

    TEST_F(GameObjectInstanceInfoDataTest, DefaultsAndCopy)
    {
        const Game::CGameObjectInstanceInfo defaults;
        EXPECT_FALSE(defaults.m_hData.IsValidHandle());
        EXPECT_EQ(defaults.m_vPosition, Maths::C2DVector<float>(0.0f, 0.0f));
        // A lifetime of -1 is the default, and it is also what Save writes when nothing was
        // loaded.
        EXPECT_EQ(defaults.m_fLifeTime, -1.0f);
        EXPECT_TRUE(defaults.m_strName.empty());
        EXPECT_TRUE(defaults.m_strTypeName.empty());
        EXPECT_EQ(defaults.m_Depth, 0u);
        // The default layer is Normal, not None.
        EXPECT_EQ(defaults.m_DisplayLayer, Game::DisplayLayer::Normal);
        EXPECT_TRUE(defaults.m_bVisible);
        EXPECT_TRUE(defaults.m_bActive);

        // Info comes from the fixture and carries the fixture's data handle, which the copy must
        // keep, as checked below.
        Game::CGameObjectInstanceInfo info = Info("Copied");
        info.m_Depth = 12;
        info.m_bActive = false;
        const Game::CGameObjectInstanceInfo copy(info);
        EXPECT_TRUE(copy.m_hData == m_hData);
        EXPECT_EQ(copy.m_strName, "Copied");
        EXPECT_EQ(copy.m_Depth, 12u);
        EXPECT_FALSE(copy.m_bActive);
    }
}

namespace
{
    using Engine::CAhsNode;

    // The (name, value) pairs of the node's children, in order.
    std::vector<std::pair<std::string, std::string>> Children(const CAhsNode& _node)
    {
        std::vector<std::pair<std::string, std::string>> vecChildren;
        // Walks the first child and then its siblings, so the pairs keep the order in which Save
        // wrote them.
        for (const CAhsNode* pChild = _node.GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            vecChildren.emplace_back(pChild->GetName(), pChild->GetValue());
        return vecChildren;
    }

    // Only one key is set, so every other field keeps its default and any change or report comes
    // from that key alone.
    Game::CGameObjectInstanceInfo LoadKey(const char* _szKey, const char* _szValue)
    {
        CAhsNode node;
        node.AddChild(_szKey)->SetValue(Base::CString(_szValue));
        Game::CGameObjectInstanceInfo info;
        info.Load(&node);
        return info;
    }

    TEST(GameObjectInstanceInfoKeysTest, ANodeWithoutKeysKeepsTheDefaultsAndSavesThem)
    {
        CAhsNode node;
        // An unrecognised key such as "Other" is ignored without changing any field.
        node.AddChild("Other")->SetValue(Base::CString("1"));
        Game::CGameObjectInstanceInfo info;
        info.Load(&node);
        EXPECT_EQ(info.m_vPosition, Maths::C2DVector<float>(0.0f, 0.0f));
        EXPECT_EQ(info.m_fLifeTime, -1.0f);
        EXPECT_TRUE(info.m_strName.empty());
        EXPECT_EQ(info.m_Depth, 0u);
        EXPECT_EQ(info.m_DisplayLayer, Game::DisplayLayer::Normal);
        EXPECT_TRUE(info.m_bVisible);
        EXPECT_TRUE(info.m_bActive);

        CAhsNode saved;
        info.Save(&saved);
        // Save writes all seven keys in this fixed order even when they hold defaults; the
        // position is written as "x y" and booleans as "true".
        EXPECT_EQ(Children(saved), (std::vector<std::pair<std::string, std::string>>{{"Visible", "true"},
                                                                                      {"Active", "true"},
                                                                                      {"Name", ""},
                                                                                      {"Position", "0 0"},
                                                                                      {"LifeTime", "-1"},
                                                                                      {"Depth", "0"},
                                                                                      {"DisplayLayer", "Normal"}}));
    }

    TEST(GameObjectInstanceInfoKeysTest, SavedKeysReadBackEqual)
    {
        Game::CGameObjectInstanceInfo info;
        info.m_vPosition = Maths::C2DVector<float>(12.5f, -3.0f);
        info.m_fLifeTime = 2.25f;
        info.m_strName = "Gate keeper";
        // 8191 is the largest depth accepted without a report.
        info.m_Depth = 8191;
        info.m_DisplayLayer = Game::DisplayLayer::UnderGUI;
        info.m_bVisible = false;
        info.m_bActive = false;
        CAhsNode node;
        info.Save(&node);
        Game::CGameObjectInstanceInfo read;
        read.Load(&node);
        EXPECT_EQ(read.m_vPosition, info.m_vPosition);
        EXPECT_EQ(read.m_fLifeTime, 2.25f);
        EXPECT_EQ(read.m_strName, "Gate keeper");
        EXPECT_EQ(read.m_Depth, 8191u);
        EXPECT_EQ(read.m_DisplayLayer, Game::DisplayLayer::UnderGUI);
        EXPECT_FALSE(read.m_bVisible);
        EXPECT_FALSE(read.m_bActive);
    }

    TEST(GameObjectInstanceInfoKeysTest, KeyValuesReadAsTheTableSaysAndBadOnesAreReported)
    {
        // Each case loads one key and then checks three fields and the log. For Visible, any
        // casing of "true" gives true, while "yes" and "1" read as false without a report. An
        // out-of-range depth is reported and kept in its low 13 bits: 9000 becomes 9000 - 8192 =
        // 808. An unknown layer name gives None and is reported.
        const struct
        {
            const char* m_szKey;
            const char* m_szValue;
            bool m_bVisible;
            std::uint32_t m_Depth;
            Game::DisplayLayer::Type m_eLayer;
            const char* m_szReport; // null: no report
        } cases[] = {
            {"Visible", "True", true, 0, Game::DisplayLayer::Normal, nullptr},
            {"Visible", "true", true, 0, Game::DisplayLayer::Normal, nullptr},
            {"Visible", "TRUE", true, 0, Game::DisplayLayer::Normal, nullptr},
            {"Visible", "yes", false, 0, Game::DisplayLayer::Normal, nullptr},
            {"Visible", "1", false, 0, Game::DisplayLayer::Normal, nullptr},
            {"Depth", "9000", true, 808, Game::DisplayLayer::Normal, "Depth should be < 8192"},
            {"Depth", "8191", true, 8191, Game::DisplayLayer::Normal, nullptr},
            {"Depth", "-1", true, 8191, Game::DisplayLayer::Normal, "Depth should be < 8192"},
            {"DisplayLayer", "ground", true, 0, Game::DisplayLayer::None, "ground is an unkown layer type"},
            {"DisplayLayer", "Sky", true, 0, Game::DisplayLayer::Sky, nullptr},
        };
        for (const auto& c : cases)
        {
            ::Test::CLogCapture log;
            const Game::CGameObjectInstanceInfo info = LoadKey(c.m_szKey, c.m_szValue);
            const std::string strCase = std::string(c.m_szKey) + " " + c.m_szValue;
            EXPECT_EQ(info.m_bVisible, c.m_bVisible) << strCase;
            EXPECT_EQ(info.m_Depth, c.m_Depth) << strCase;
            EXPECT_EQ(info.m_DisplayLayer, c.m_eLayer) << strCase;
            // Cases that expect a report look for it in the log; all other cases require that
            // nothing at all was logged.
            if (c.m_szReport)
                EXPECT_TRUE(log.HasContaining(c.m_szReport)) << strCase;
            else
                EXPECT_TRUE(log.GetLines().empty()) << strCase;
        }
        {
            ::Test::CLogCapture log;
            // "-1" reads as 4294967295, and 4294967295 & 8191 keeps 8191.
            EXPECT_EQ(LoadKey("Depth", "-1").m_Depth, 8191u);
            // Besides the message, the failed range check is also logged in its assertion form.
            EXPECT_TRUE(log.HasContaining("m_Depth < (1 << Game::DisplayWeight::TypeLayer)"));
        }
        // "-1" reads as the largest unsigned value before it is cut down.
        EXPECT_EQ(Base::ConvertToUInt("-1"), 4294967295u);

        // An unknown layer saves as an empty value, after its own report.
        const Game::CGameObjectInstanceInfo unknown = LoadKey("DisplayLayer", "ground");
        ::Test::CLogCapture log;
        // The capture starts after the load, so the report checked below comes from Save itself.
        CAhsNode saved;
        unknown.Save(&saved);
        // DisplayLayer is the last key saved, and a None layer is written as an empty value.
        EXPECT_EQ(Children(saved).back(), (std::pair<std::string, std::string>{"DisplayLayer", ""}));
        EXPECT_TRUE(log.HasContaining("Unkown layer type"));
    }

    TEST(GameObjectInstanceInfoKeysTest, TheLayerValuesAreOneToSixAndTheSameListEachCall)
    {
        const std::vector<Game::DisplayLayer::Type>& first = Game::GetDisplayLayerValues();
        EXPECT_EQ(first, (std::vector<Game::DisplayLayer::Type>{Game::DisplayLayer::Ground, Game::DisplayLayer::Back,
                                                                Game::DisplayLayer::Normal, Game::DisplayLayer::Front,
                                                                Game::DisplayLayer::Sky, Game::DisplayLayer::UnderGUI}));
        // Each call returns the same stored vector rather than building a new one.
        EXPECT_EQ(&Game::GetDisplayLayerValues(), &first);
        EXPECT_EQ(Game::GetDisplayLayerValues(), first);
    }
}
