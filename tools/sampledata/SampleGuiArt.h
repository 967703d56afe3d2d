#pragma once

namespace Tools
{
    class CSampleDataWriter;

    // The pictures the game scripts' GUI shows: a button face and a panel
    // background, each a PNG under "Data/Textures/GUI/" with its material
    // under "Data/Materials/GUI/" ("Button", "Panel").
    bool MakeGuiArt(CSampleDataWriter& _writer);
}
