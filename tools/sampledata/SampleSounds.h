#pragma once

namespace Tools
{
    class CSampleDataWriter;

    // The sound files of the generated data, each a short Ogg Vorbis file:
    // one for every thing the player does or sees happen, and the two
    // looping music tracks.
    namespace SampleSounds
    {
        // Marvin's answer to an order (the game plays it itself).
        inline const char* const TicOrder = "Data/Entities/Marvin/SFX/TicOrder.ogg";
        // Played by Marvin's animations.
        inline const char* const PickUp = "Data/Sounds/PickUp.ogg";
        inline const char* const Sow = "Data/Sounds/Sow.ogg";
        inline const char* const Water = "Data/Sounds/Water.ogg";
        inline const char* const Harvest = "Data/Sounds/Harvest.ogg";
        inline const char* const PutIn = "Data/Sounds/PutIn.ogg";
        inline const char* const TakeOut = "Data/Sounds/TakeOut.ogg";
        // Tobrin's, on a delivery, and on a delivery of nothing the level
        // asks for, which he throws away.
        inline const char* const Deliver = "Data/Sounds/Deliver.ogg";
        inline const char* const Discard = "Data/Sounds/Discard.ogg";
        // The juicer's, when a juice is ready.
        inline const char* const JuiceReady = "Data/Sounds/JuiceReady.ogg";
        // The scripts': buttons and a won level.
        inline const char* const Click = "Data/Sounds/Click.ogg";
        inline const char* const Win = "Data/Sounds/Win.ogg";
        // The lose cut-scene's.
        inline const char* const Lose = "Data/Sounds/Lose.ogg";
        // Looping, quiet: the main menu's and the levels'.
        inline const char* const MenuMusic = "Data/Sounds/MenuMusic.ogg";
        inline const char* const FarmMusic = "Data/Sounds/FarmMusic.ogg";
        // The mix: the music's volume and type.
        inline const char* const Mix = "Data/Sounds/Game.ahssoundmixdata";
    }

    // Every sound above and the mix. False, with the reason on standard
    // error, when one cannot be encoded or written.
    bool MakeSounds(CSampleDataWriter& _writer);
}
