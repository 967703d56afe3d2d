#pragma once

#include "tools/support/GameRun.h"

#include <cstdint>
#include <vector>

namespace Test
{
    // The clicks that win a story level from level 3 on, at their frames
    // (CStoryLevelRun::Play); empty for another level.
    const std::vector<CClick>& StoryClicks(int _iLevel);
    // Those of them before the frame.
    std::vector<CClick> StoryClicksBefore(int _iLevel, std::uint64_t _uFrame);
}
