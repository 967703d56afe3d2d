#pragma once

namespace Tools
{
    class CSampleDataWriter;

    // The endless collection's two levels, on the story levels' worlds
    // (MakeLevels runs first): "Data/Levels/Endless1.ahslevel", carrots for
    // Tobrin, and "Data/Levels/Endless2.ahslevel", juice, each round asking
    // for more; both open with the upgrade window. Their level infos and
    // the collection's file are texts.
    bool MakeEndlessLevels(CSampleDataWriter& _writer);
}
