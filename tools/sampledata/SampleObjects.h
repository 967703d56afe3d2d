#pragma once

#include <string>
#include <vector>

namespace Engine
{
    class CResourceHandle;
}
namespace Game
{
    class CGameActorData;
}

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
        inline const char* const Tomato = "Data/Entities/Products/Tomato.ahsproduct";
        inline const char* const TomatoSeed = "Data/Entities/Tomato/Tomato.ahsseed";
        inline const char* const TomatoSeeds = "Data/Entities/Tools/TomatoSeeds.ahsmarvintool";
        inline const char* const Spray = "Data/Entities/Tools/Spray.ahsmarvintool";
        inline const char* const StockPad = "Data/Entities/StockPad/StockPad.ahsstockpad";

        inline const char* const WateringCanName = "WateringCan";
        inline const char* const SeedBagName = "CarrotSeeds";
        inline const char* const TomatoSeedsName = "TomatoSeeds";
        inline const char* const SprayName = "Spray";

        // The field every level is played on, in world units.
        constexpr float FieldWidth = 1024.0f;
        constexpr float FieldHeight = 768.0f;
    }

    // The objects' data, through their savers, on the actors' art
    // (MakeActorArt runs first): Marvin with his order markers, the gameplay
    // zone, the carrot and juice products, the carrot seed, the plot, the
    // watering can, the seed bag, Tobrin and the juicer with its sign
    // pictures; for the later levels the tomato, its seed and seed bag, the
    // spray and the stock pad.
    bool MakeObjects(CSampleDataWriter& _writer);

    // The actor's skin and the named state animations the art made for it
    // under "Data/Entities/<actor>/".
    void SetActorArt(CSampleDataWriter& _writer, Game::CGameActorData& _data, const std::string& _strActor,
                     const std::vector<std::string>& _vStates);
    // The product of the name, its picture the patch
    // "Data/Entities/Products/<name>.ahspatch".
    void SaveProductData(CSampleDataWriter& _writer, const char* _szFile, const char* _szName);
    // A tool of one use holding the resource (seed bags their seed), its
    // picture the patch "Data/Entities/Tools/<name>.ahspatch". Marvin plays
    // his own idle, walk and pick-up animations with it.
    void SaveToolData(CSampleDataWriter& _writer, const char* _szFile, const char* _szName,
                      const Engine::CResourceHandle& _hResource);
}
