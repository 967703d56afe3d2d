#pragma once

namespace Tools
{
    class CSampleDataWriter;

    // The cut-scene of a lost level, "Data/Cutscenes/Lose.ahsrtc": for two
    // seconds the field darkens, a ringing alarm clock drops in above the
    // pop-up and the lose sound plays. Its controller, scene animation,
    // skin and the skin's animation lie beside it. False, with the reason on
    // standard error, when a file cannot be made. The cut-scene of a won
    // level, "Data/Cutscenes/Win.ahsrtc": for a second and a half a prize
    // rosette drops onto the win pop-up and sparkles twinkle beside it.
    bool MakeCutScenes(CSampleDataWriter& _writer);
}
