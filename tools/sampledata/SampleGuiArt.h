#pragma once

namespace Tools
{
    class CSampleDataWriter;

    // The pictures the game scripts' GUI shows: a button face at rest, under
    // the pointer and pressed, the HUD's see-through panel and the pop-ups'
    // opaque one, each a PNG under "Data/Textures/GUI/" with its material
    // under "Data/Materials/GUI/" ("Button", "ButtonOver", "ButtonDown",
    // "Panel", "PopupPanel").
    bool MakeGuiArt(CSampleDataWriter& _writer);
}
