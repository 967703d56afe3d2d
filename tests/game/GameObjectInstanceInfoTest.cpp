#include "game/GameObjectInstanceInfo.h"

#include "game/WorldTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    TEST(GameObjectInstanceInfoTest, LayerNamesReadAndWriteBothWays)
    {
        const char* const aszNames[] = {"Ground", "Back", "Normal", "Front", "Sky", "UnderGUI"};
        std::int32_t iValue = 1;
        for (const char* szName : aszNames)
        {
            const auto eLayer = static_cast<Game::DisplayLayer::Type>(iValue++);
            EXPECT_EQ(Game::DisplayLayerToString(eLayer), szName);
            EXPECT_EQ(Game::DisplayLayerFromString(szName), eLayer);
        }
        EXPECT_EQ(Game::DisplayLayerFromString("normal"), Game::DisplayLayer::None);
        EXPECT_EQ(Game::DisplayLayerToString(Game::DisplayLayer::None), "");
        EXPECT_EQ(Game::DisplayLayerToString(static_cast<Game::DisplayLayer::Type>(7)), "");
    }

    using GameObjectInstanceInfoDataTest = ::Test::CWorldFixture;

    TEST_F(GameObjectInstanceInfoDataTest, DefaultsAndCopy)
    {
        const Game::CGameObjectInstanceInfo defaults;
        EXPECT_FALSE(defaults.m_hData.IsValidHandle());
        EXPECT_EQ(defaults.m_vPosition, Maths::C2DVector<float>(0.0f, 0.0f));
        EXPECT_EQ(defaults.m_fLifeTime, -1.0f);
        EXPECT_TRUE(defaults.m_strName.empty());
        EXPECT_TRUE(defaults.m_strTypeName.empty());
        EXPECT_EQ(defaults.m_Depth, 0u);
        EXPECT_EQ(defaults.m_DisplayLayer, Game::DisplayLayer::Normal);
        EXPECT_TRUE(defaults.m_bVisible);
        EXPECT_TRUE(defaults.m_bActive);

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
