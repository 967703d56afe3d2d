#pragma once

namespace Tools
{
    class CSampleDataWriter;

    // The data files of the later levels' machines and what they make.
    namespace SampleMachines
    {
        inline const char* const Jar = "Data/Entities/Products/Jar.ahsproduct";
        inline const char* const Sauce = "Data/Entities/Products/Sauce.ahsproduct";
        inline const char* const JarMaker = "Data/Entities/JarMaker/JarMaker.ahsfactory";
        inline const char* const SauceMaker = "Data/Entities/SauceMaker/SauceMaker.ahsfactory";
        inline const char* const Wrench = "Data/Entities/Tools/Wrench.ahsmarvintool";
        inline const char* const JarBot = "Data/Entities/JarBot/JarBot.ahsmultibot";
        inline const char* const CalmJarBot = "Data/Entities/JarBot/CalmJarBot.ahsmultibot";

        inline const char* const Milk = "Data/Entities/Products/Milk.ahsproduct";
        inline const char* const Goat = "Data/Entities/Goat/Goat.ahsanimal";
        inline const char* const WaterTrough = "Data/Entities/Troughs/WaterTrough.ahswatertrough";
        inline const char* const FoodTrough = "Data/Entities/Troughs/FoodTrough.ahsfoodtrough";
        inline const char* const Milker = "Data/Entities/Milker/Milker.ahsfactory";
        inline const char* const Medicine = "Data/Entities/Tools/Medicine.ahsmarvintool";
        inline const char* const Nursery = "Data/Entities/Nursery/Nursery.ahsincubator";
        inline const char* const GoatArea = "Data/Entities/Goat/WanderArea.ahsgamezone";

        inline const char* const WrenchName = "Wrench";
        inline const char* const MedicineName = "Medicine";
    }

    // The machines from level 4 on, art and data (after MakeObjects, whose
    // products they take): the jar maker, which makes an empty jar each time
    // Marvin starts it; the sauce maker, which makes a jar of sauce from a
    // tomato and a jar and breaks down every second cycle until Marvin
    // repairs it with the wrench; the wrench; the jar and the sauce; the jar
    // bot, a multibot that makes a jar at the player's click once it has
    // worked, and the calm one, whose jars lower the entropy; the goat, its troughs (water from the watering can, food a
    // carrot), the milker of the goats' complex, the milk and the medicine;
    // the nursery, an incubator that raises a kid on a bottle of milk.
    bool MakeMachines(CSampleDataWriter& _writer);
}
