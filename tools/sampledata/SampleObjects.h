#pragma once

namespace Tools
{
    class CSampleDataWriter;

    // The game objects' data files the worlds place, and the tools' names
    // the other objects compare with.
    namespace SampleObjects
    {
        inline const char* const Marvin = "Data/Entities/Marvin/Marvin.ahsmarvin";
        inline const char* const GameplayZone = "Data/Levels/GameplayZone.ahsgamezone";
        inline const char* const Carrot = "Data/Entities/Products/Carrot.ahsproduct";
        inline const char* const Juice = "Data/Entities/Products/Juice.ahsproduct";
        inline const char* const CarrotSeed = "Data/Entities/Carrot/Carrot.ahsseed";
        inline const char* const Plot = "Data/Entities/Plot/Plot.ahsfarmland";
        inline const char* const WateringCan = "Data/Entities/Tools/WateringCan.ahsmarvintool";
        inline const char* const SeedBag = "Data/Entities/Tools/CarrotSeeds.ahsmarvintool";
        inline const char* const Tobrin = "Data/Entities/Tobrin/Tobrin.ahstobrin";
        inline const char* const Juicer = "Data/Entities/Juicer/Juicer.ahsfactory";

        inline const char* const WateringCanName = "WateringCan";
        inline const char* const SeedBagName = "CarrotSeeds";

        // The field every level is played on, in world units.
        constexpr float FieldWidth = 1024.0f;
        constexpr float FieldHeight = 768.0f;
    }

    // The objects' data, through their savers, on the actors' art
    // (MakeActorArt runs first): Marvin with his order markers, the gameplay
    // zone, the carrot and juice products, the carrot seed, the plot, the
    // watering can, the seed bag, Tobrin and the juicer with its sign
    // pictures.
    bool MakeObjects(CSampleDataWriter& _writer);
}
