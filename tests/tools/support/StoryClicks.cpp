#include "tools/support/StoryClicks.h"

namespace Test
{
    namespace
    {
        namespace Offset = ClickOffset;
        using Vector = Maths::C2DVector<float>;

        // Each list is made on its first use, after the offsets it names.
        // Level 3, won at frame 5302: a carrot and a tomato sown, the carrot
        // watered; the bugs on the ripe tomato sprayed, the tomato picked,
        // a second one sown and watered, the first carrot picked and the
        // tomato left on a stock pad, a second carrot sown and watered; the
        // second tomato sprayed and picked, the first taken back from the
        // pad and the three sold, a third carrot sown and watered on the
        // tomatoes' plot; the last two carrots picked and sold.
        std::vector<CClick> Level3()
        {
            return {
                {0, "SeedBag", Offset::ToolMiddle},
                {3, "Plot1", Offset::PlotMiddle},
                {6, "TomatoSeeds", Offset::ToolMiddle},
                {9, "Plot2", Offset::PlotMiddle},
                {12, "WateringCan", Offset::ToolMiddle},
                {15, "Plot1", Offset::PlotMiddle},
                {1000, "Spray", Offset::ToolMiddle},
                {1003, "Plot2", Offset::PlotMiddle},
                {1006, "Plot2", Offset::PlotMiddle},
                {1009, "TomatoSeeds", Offset::ToolMiddle},
                {1012, "Plot2", Offset::PlotMiddle},
                {1015, "WateringCan", Offset::ToolMiddle},
                {1018, "Plot2", Offset::PlotMiddle},
                {1021, "Plot1", Offset::PlotMiddle},
                {1024, "StockPad1", Offset::StockPadMiddle},
                {1027, "SeedBag", Offset::ToolMiddle},
                {1030, "Plot1", Offset::PlotMiddle},
                {1033, "WateringCan", Offset::ToolMiddle},
                {1036, "Plot1", Offset::PlotMiddle},
                {2740, "Spray", Offset::ToolMiddle},
                {2743, "Plot2", Offset::PlotMiddle},
                {2746, "Plot2", Offset::PlotMiddle},
                {2749, "StockPad1", Offset::StockPadMiddle},
                {2752, "Tobrin", Offset::TobrinBody},
                {2755, "SeedBag", Offset::ToolMiddle},
                {2758, "Plot2", Offset::PlotMiddle},
                {2761, "WateringCan", Offset::ToolMiddle},
                {2764, "Plot2", Offset::PlotMiddle},
                {3700, "Plot1", Offset::PlotMiddle},
                {3703, "Tobrin", Offset::TobrinBody},
                {4880, "Plot2", Offset::PlotMiddle},
                {4883, "Tobrin", Offset::TobrinBody},
            };
        }

        // Level 4, won at frame 3057: the jar maker started, two tomatoes
        // sown, the jar taken and the jar maker started again; both
        // tomatoes sprayed and picked, the second jar taken, all four into
        // the sauce maker, whose second cycle breaks down; the wrench, the
        // repair, each sauce taken and sold.
        std::vector<CClick> Level4()
        {
            return {
                {0, "JarMaker", Offset::JarMakerStart},
                {3, "TomatoSeeds", Offset::ToolMiddle},
                {6, "Plot1", Offset::PlotMiddle},
                {9, "TomatoSeeds", Offset::ToolMiddle},
                {12, "Plot2", Offset::PlotMiddle},
                {15, "JarMaker", Offset::JarMakerOutput},
                {18, "JarMaker", Offset::JarMakerStart},
                {1100, "Spray", Offset::ToolMiddle},
                {1103, "Plot1", Offset::PlotMiddle},
                {1106, "Plot1", Offset::PlotMiddle},
                {1109, "Spray", Offset::ToolMiddle},
                {1112, "Plot2", Offset::PlotMiddle},
                {1115, "Plot2", Offset::PlotMiddle},
                {1118, "JarMaker", Offset::JarMakerOutput},
                {1121, "SauceMaker", Offset::SauceMakerTomato},
                {2200, "Wrench", Offset::ToolMiddle},
                {2203, "SauceMaker", Offset::SauceMakerTomato},
                {2206, "SauceMaker", Offset::SauceMakerOutput},
                {2209, "Tobrin", Offset::TobrinBody},
                {2212, "SauceMaker", Offset::SauceMakerOutput},
                {2215, "Tobrin", Offset::TobrinBody},
            };
        }

        // Level 5, won at frame 4578: two tomatoes sown; the jar bot
        // clicked as it lights up, its jar taken, and clicked again; both
        // tomatoes sprayed and picked, the bot's jar taken, all into the
        // sauce maker, a third tomato sown and watered; the repair, the
        // first sauce sold, the bot clicked and its jar taken, the third
        // tomato sprayed and picked and put in; the last two sauces sold.
        std::vector<CClick> Level5()
        {
            return {
                {0, "TomatoSeeds", Offset::ToolMiddle},
                {3, "Plot1", Offset::PlotMiddle},
                {6, "TomatoSeeds", Offset::ToolMiddle},
                {9, "Plot2", Offset::PlotMiddle},
                {200, "JarBot", Offset::JarMakerStart},
                {203, "JarBot", Offset::JarMakerOutput},
                {420, "JarBot", Offset::JarMakerStart},
                {870, "JarBot", Offset::JarMakerStart},
                {1100, "Spray", Offset::ToolMiddle},
                {1103, "Plot1", Offset::PlotMiddle},
                {1106, "Plot1", Offset::PlotMiddle},
                {1109, "Spray", Offset::ToolMiddle},
                {1112, "Plot2", Offset::PlotMiddle},
                {1115, "Plot2", Offset::PlotMiddle},
                {1118, "JarBot", Offset::JarMakerOutput},
                {1121, "JarBot", Offset::JarMakerOutput},
                {1124, "SauceMaker", Offset::SauceMakerTomato},
                {1127, "TomatoSeeds", Offset::ToolMiddle},
                {1130, "Plot1", Offset::PlotMiddle},
                {1133, "WateringCan", Offset::ToolMiddle},
                {1136, "Plot1", Offset::PlotMiddle},
                {2760, "Wrench", Offset::ToolMiddle},
                {2763, "SauceMaker", Offset::SauceMakerTomato},
                {2766, "SauceMaker", Offset::SauceMakerOutput},
                {2769, "Tobrin", Offset::TobrinBody},
                {2900, "JarBot", Offset::JarMakerStart},
                {2903, "JarBot", Offset::JarMakerOutput},
                {2906, "Spray", Offset::ToolMiddle},
                {2909, "Plot1", Offset::PlotMiddle},
                {2912, "Plot1", Offset::PlotMiddle},
                {2915, "SauceMaker", Offset::SauceMakerTomato},
                {2918, "SauceMaker", Offset::SauceMakerOutput},
                {4400, "SauceMaker", Offset::SauceMakerOutput},
                {4403, "Tobrin", Offset::TobrinBody},
            };
        }

        // Level 6, won at frame 5633: a carrot sown and watered; a milk taken from the milker
        // and sold; the carrot into the food trough. The water trough left
        // empty, a goat falls sick where it stands; the water trough
        // refilled, the goat cured with the medicine; three milks sold.
        std::vector<CClick> Level6()
        {
            return {
                {0, "SeedBag", Offset::ToolMiddle},
                {3, "Plot1", Offset::PlotMiddle},
                {6, "WateringCan", Offset::ToolMiddle},
                {9, "Plot1", Offset::PlotMiddle},
                {1400, "Factory", Offset::JarMakerOutput},
                {1403, "Tobrin", Offset::TobrinBody},
                {2500, "Plot1", Offset::PlotMiddle},
                {2503, "FoodTrough", Vector(48.0f, 20.0f)},
                {4200, "WateringCan", Offset::ToolMiddle},
                {4203, "WaterTrough", Vector(48.0f, 20.0f)},
                {4206, "Medicine", Offset::ToolMiddle},
                {4209, nullptr, Vector(207.0f, -70.0f)},
                {4212, "Factory", Offset::JarMakerOutput},
                {4215, "Factory", Offset::JarMakerOutput},
                {4218, "Factory", Offset::JarMakerOutput},
                {4221, "Tobrin", Offset::TobrinBody},
            };
        }

        // Level 7, won at frame 5174: a carrot sown and watered; the goat's first milk into
        // the nursery, which raises a kid; the water trough refilled, the
        // carrot picked and put in the food trough once it has room; three
        // milks sold, then the fourth.
        std::vector<CClick> Level7()
        {
            return {
                {0, "SeedBag", Offset::ToolMiddle},
                {3, "Plot1", Offset::PlotMiddle},
                {6, "WateringCan", Offset::ToolMiddle},
                {9, "Plot1", Offset::PlotMiddle},
                {1000, "Factory", Offset::JarMakerOutput},
                {1003, "Incubator", Offset::JarMakerStart},
                {2700, "WateringCan", Offset::ToolMiddle},
                {2703, "WaterTrough", Vector(48.0f, 20.0f)},
                {2706, "Plot1", Offset::PlotMiddle},
                {3100, "FoodTrough", Vector(48.0f, 20.0f)},
                {4000, "Factory", Offset::JarMakerOutput},
                {4003, "Factory", Offset::JarMakerOutput},
                {4006, "Factory", Offset::JarMakerOutput},
                {4009, "Tobrin", Offset::TobrinBody},
                {4750, "Factory", Offset::JarMakerOutput},
                {4753, "Tobrin", Offset::TobrinBody},
            };
        }

        // Level 8, won at frame 4626: the jar maker started, two tomatoes and a
        // carrot sown, the carrot watered; the jar bot clicked each time it
        // lights up until its tray holds four jars (the gauge back to
        // empty); both tomatoes sprayed and picked, a jar from each maker,
        // all into the sauce maker; the carrot picked, the water trough
        // refilled with the can and the carrot into the food trough; three
        // milks sold; the sauce maker repaired with the wrench once down,
        // both sauces and two more milks sold.
        std::vector<CClick> Level8()
        {
            const Vector trough(48.0f, 20.0f);
            return {
                {0, "JarMaker", Offset::JarMakerStart},
                {3, "TomatoSeeds", Offset::ToolMiddle},
                {6, "Plot1", Offset::PlotMiddle},
                {9, "TomatoSeeds", Offset::ToolMiddle},
                {12, "Plot2", Offset::PlotMiddle},
                {15, "SeedBag", Offset::ToolMiddle},
                {18, "Plot3", Offset::PlotMiddle},
                {21, "WateringCan", Offset::ToolMiddle},
                {24, "Plot3", Offset::PlotMiddle},
                {200, "JarBot", Offset::JarMakerStart},
                {420, "JarBot", Offset::JarMakerStart},
                {640, "JarBot", Offset::JarMakerStart},
                {860, "JarBot", Offset::JarMakerStart},
                {1100, "Spray", Offset::ToolMiddle},
                {1103, "Plot1", Offset::PlotMiddle},
                {1106, "Plot1", Offset::PlotMiddle},
                {1109, "Spray", Offset::ToolMiddle},
                {1112, "Plot2", Offset::PlotMiddle},
                {1115, "Plot2", Offset::PlotMiddle},
                {1118, "JarMaker", Offset::JarMakerOutput},
                {1121, "JarBot", Offset::JarMakerOutput},
                {1124, "SauceMaker", Offset::SauceMakerTomato},
                {2070, "Plot3", Offset::PlotMiddle},
                {2073, "WateringCan", Offset::ToolMiddle},
                {2076, "WaterTrough", trough},
                {2079, "FoodTrough", trough},
                {2082, "Factory", Offset::JarMakerOutput},
                {2085, "Factory", Offset::JarMakerOutput},
                {2088, "Factory", Offset::JarMakerOutput},
                {2091, "Tobrin", Offset::TobrinBody},
                {2094, "Wrench", Offset::ToolMiddle},
                {2097, "SauceMaker", Offset::SauceMakerTomato},
                {4000, "SauceMaker", Offset::SauceMakerOutput},
                {4003, "SauceMaker", Offset::SauceMakerOutput},
                {4006, "Factory", Offset::JarMakerOutput},
                {4009, "Factory", Offset::JarMakerOutput},
                {4012, "Tobrin", Offset::TobrinBody},
            };
        }
    }

    const std::vector<CClick>& StoryClicks(int _iLevel)
    {
        static const std::vector<CClick> s_None;
        static const std::vector<CClick> s_Level3 = Level3();
        static const std::vector<CClick> s_Level4 = Level4();
        static const std::vector<CClick> s_Level5 = Level5();
        static const std::vector<CClick> s_Level6 = Level6();
        static const std::vector<CClick> s_Level7 = Level7();
        static const std::vector<CClick> s_Level8 = Level8();
        switch (_iLevel)
        {
        case 3:
            return s_Level3;
        case 4:
            return s_Level4;
        case 5:
            return s_Level5;
        case 6:
            return s_Level6;
        case 7:
            return s_Level7;
        case 8:
            return s_Level8;
        default:
            return s_None;
        }
    }

    std::vector<CClick> StoryClicksBefore(int _iLevel, std::uint64_t _uFrame)
    {
        std::vector<CClick> clicks;
        for (const CClick& click : StoryClicks(_iLevel))
            if (click.m_uFrame < _uFrame)
                clicks.push_back(click);
        return clicks;
    }
}
