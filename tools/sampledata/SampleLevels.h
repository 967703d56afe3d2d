#pragma once

#include "game/GameObjectInstanceInfo.h"
#include "maths/Vector2D.h"

#include <cstdint>

#include <string>
#include <vector>

namespace Tools
{
    class CSampleDataWriter;

    // One placed object of a generated world: its world node's name, its
    // type, its data file, its position (world units, y downwards) and how
    // it is drawn among the others.
    struct CPlacement
    {
        std::string m_strName;
        std::string m_strType;
        std::string m_strData;
        Maths::C2DVector<float> m_vPosition;
        Game::DisplayLayer::Type m_eLayer = Game::DisplayLayer::Normal;
        std::uint32_t m_uDepth = 0;
    };

    // The objects of the story line's levels, in the order their worlds
    // place them; "Data/Levels/Level<n>.ahsworld" for n = 1 to StoryLevelCount.
    const std::vector<CPlacement>& GetLevelPlacements(int _iLevel);
    // The objects of the level's animal complex, in its own world (whose
    // positions are the level's); empty for a level without one.
    const std::vector<CPlacement>& GetComplexPlacements(int _iLevel);

    // The levels of the story line the generator makes.
    constexpr int StoryLevelCount = 8;

    // The levels of the story line, on the objects of MakeObjects and
    // MakeMachines (which run first): their worlds "Data/Levels/Level<n>.ahsworld" and level
    // files "Data/Levels/Level<n>.ahslevel", the names the level infos give,
    // the ground all are played on and the entropy gauge's picture.
    bool MakeLevels(CSampleDataWriter& _writer);
}
