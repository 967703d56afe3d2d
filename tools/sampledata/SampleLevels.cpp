#include "tools/sampledata/SampleLevels.h"

#include "engine/animation/PatchData.h"
#include "engine/render/Material.h"
#include "game/GameObjectInstanceInfo.h"
#include "game/GameResourceData.h"
#include "game/TutorialData.h"
#include "game/WorldData.h"
#include "maths/Size2D.h"
#include "tools/sampledata/SampleDataWriter.h"
#include "tools/sampledata/SampleImage.h"
#include "tools/sampledata/SampleMachines.h"
#include "tools/sampledata/SampleObjects.h"
#include "veve/actors/AnimalComplex.h"
#include "veve/actors/AnimalData.h"
#include "veve/actors/ProductData.h"
#include "veve/actors/VeveLandData.h"
#include "veve/levels/LevelData.h"

#include <cstdint>
#include <memory>

namespace Tools
{
    namespace
    {
        using Vector = Maths::C2DVector<float>;
        namespace Layer = Game::DisplayLayer;

        const char* const s_szGround = "Data/Levels/Ground.ahsgameresource";

        // The farm's camera is centred on the world's origin, so a point laid
        // out on the 1024 x 768 screen (top-left corner at 0, 0) lies half
        // the field up and to the left of it in the world.
        Vector OnScreen(float _fX, float _fY)
        {
            return Vector(_fX - SampleObjects::FieldWidth / 2.0f, _fY - SampleObjects::FieldHeight / 2.0f);
        }

        // The meadow under the whole field, below everything.
        CPlacement Ground()
        {
            return {"Ground", "Patch", s_szGround, OnScreen(0.0f, 0.0f), Layer::Ground, 0};
        }

        // How the standing objects are drawn: the tools, Tobrin and the
        // juicer in the back layer, Marvin in it too but over them, so that
        // he never disappears behind the machine he works at. A crop comes
        // up in the normal layer, above him: he never hides the crop he
        // stands on.
        constexpr std::uint32_t s_uStandingDepth = 0;
        constexpr std::uint32_t s_uMarvinDepth = 1;

        // Level 1: the crop loop. The plot in the middle, the tools on the
        // left, Tobrin on the right, Marvin below; nothing overlaps.
        const std::vector<CPlacement>& LevelOne()
        {
            static const std::vector<CPlacement> s_Placements = {
                Ground(),
                {"GameplayZone", "Zone", SampleObjects::GameplayZone, OnScreen(0.0f, 0.0f)},
                {"Plot", "VeveLand", SampleObjects::Plot, OnScreen(448.0f, 352.0f), Layer::Ground, 1},
                {"SeedBag", "MarvinTool", SampleObjects::SeedBag, OnScreen(200.0f, 300.0f), Layer::Back, s_uStandingDepth},
                {"WateringCan", "MarvinTool", SampleObjects::WateringCan, OnScreen(200.0f, 450.0f), Layer::Back, s_uStandingDepth},
                {"Tobrin", "Tobrin", SampleObjects::Tobrin, OnScreen(820.0f, 420.0f), Layer::Back, s_uStandingDepth},
                {"Marvin", "Marvin", SampleObjects::Marvin, OnScreen(300.0f, 600.0f), Layer::Back, s_uMarvinDepth}};
            return s_Placements;
        }

        // Level 2: two plots feed the juicer, whose juice goes to Tobrin.
        const std::vector<CPlacement>& LevelTwo()
        {
            static const std::vector<CPlacement> s_Placements = {
                Ground(),
                {"GameplayZone", "Zone", SampleObjects::GameplayZone, OnScreen(0.0f, 0.0f)},
                {"Plot1", "VeveLand", SampleObjects::Plot, OnScreen(320.0f, 300.0f), Layer::Ground, 1},
                {"Plot2", "VeveLand", SampleObjects::Plot, OnScreen(320.0f, 460.0f), Layer::Ground, 1},
                {"SeedBag", "MarvinTool", SampleObjects::SeedBag, OnScreen(120.0f, 300.0f), Layer::Back, s_uStandingDepth},
                {"WateringCan", "MarvinTool", SampleObjects::WateringCan, OnScreen(120.0f, 460.0f), Layer::Back, s_uStandingDepth},
                {"Juicer", "Factory", SampleObjects::Juicer, OnScreen(640.0f, 500.0f), Layer::Back, s_uStandingDepth},
                {"Tobrin", "Tobrin", SampleObjects::Tobrin, OnScreen(880.0f, 460.0f), Layer::Back, s_uStandingDepth},
                {"Marvin", "Marvin", SampleObjects::Marvin, OnScreen(500.0f, 680.0f), Layer::Back, s_uMarvinDepth}};
            return s_Placements;
        }

        // Level 3: carrots and tomatoes. The tools in a column on the left,
        // two plots, two stock pads between them and Tobrin. A pad draws the
        // product it holds at its corner, over its floor: it comes up in
        // the crops' layer, so that Marvin standing on it hides neither.
        const std::vector<CPlacement>& LevelThree()
        {
            static const std::vector<CPlacement> s_Placements = {
                Ground(),
                {"GameplayZone", "Zone", SampleObjects::GameplayZone, OnScreen(0.0f, 0.0f)},
                {"Plot1", "VeveLand", SampleObjects::Plot, OnScreen(300.0f, 260.0f), Layer::Ground, 1},
                {"Plot2", "VeveLand", SampleObjects::Plot, OnScreen(300.0f, 440.0f), Layer::Ground, 1},
                {"StockPad1", "StockPad", SampleObjects::StockPad, OnScreen(610.0f, 300.0f), Layer::Normal, 0},
                {"StockPad2", "StockPad", SampleObjects::StockPad, OnScreen(610.0f, 410.0f), Layer::Normal, 0},
                {"SeedBag", "MarvinTool", SampleObjects::SeedBag, OnScreen(120.0f, 220.0f), Layer::Back, s_uStandingDepth},
                {"TomatoSeeds", "MarvinTool", SampleObjects::TomatoSeeds, OnScreen(120.0f, 320.0f), Layer::Back,
                 s_uStandingDepth},
                {"WateringCan", "MarvinTool", SampleObjects::WateringCan, OnScreen(120.0f, 420.0f), Layer::Back,
                 s_uStandingDepth},
                {"Spray", "MarvinTool", SampleObjects::Spray, OnScreen(120.0f, 520.0f), Layer::Back, s_uStandingDepth},
                {"Tobrin", "Tobrin", SampleObjects::Tobrin, OnScreen(880.0f, 460.0f), Layer::Back, s_uStandingDepth},
                {"Marvin", "Marvin", SampleObjects::Marvin, OnScreen(520.0f, 640.0f), Layer::Back, s_uMarvinDepth}};
            return s_Placements;
        }

        // Level 4: tomato sauce. The tools on the left, two plots, the jar
        // maker above the sauce maker, Tobrin on the right.
        const std::vector<CPlacement>& LevelFour()
        {
            static const std::vector<CPlacement> s_Placements = {
                Ground(),
                {"GameplayZone", "Zone", SampleObjects::GameplayZone, OnScreen(0.0f, 0.0f)},
                {"Plot1", "VeveLand", SampleObjects::Plot, OnScreen(280.0f, 240.0f), Layer::Ground, 1},
                {"Plot2", "VeveLand", SampleObjects::Plot, OnScreen(280.0f, 420.0f), Layer::Ground, 1},
                {"TomatoSeeds", "MarvinTool", SampleObjects::TomatoSeeds, OnScreen(120.0f, 240.0f), Layer::Back,
                 s_uStandingDepth},
                {"WateringCan", "MarvinTool", SampleObjects::WateringCan, OnScreen(120.0f, 340.0f), Layer::Back,
                 s_uStandingDepth},
                {"Spray", "MarvinTool", SampleObjects::Spray, OnScreen(120.0f, 440.0f), Layer::Back, s_uStandingDepth},
                {"Wrench", "MarvinTool", SampleMachines::Wrench, OnScreen(120.0f, 540.0f), Layer::Back, s_uStandingDepth},
                {"JarMaker", "Factory", SampleMachines::JarMaker, OnScreen(600.0f, 340.0f), Layer::Back, s_uStandingDepth},
                {"SauceMaker", "Factory", SampleMachines::SauceMaker, OnScreen(640.0f, 590.0f), Layer::Back,
                 s_uStandingDepth},
                {"Tobrin", "Tobrin", SampleObjects::Tobrin, OnScreen(900.0f, 460.0f), Layer::Back, s_uStandingDepth},
                {"Marvin", "Marvin", SampleObjects::Marvin, OnScreen(440.0f, 680.0f), Layer::Back, s_uMarvinDepth}};
            return s_Placements;
        }

        // Level 5: the jar bot in the jar maker's place.
        const std::vector<CPlacement>& LevelFive()
        {
            static const std::vector<CPlacement> s_Placements = [] {
                std::vector<CPlacement> placements = LevelFour();
                for (CPlacement& placement : placements)
                {
                    if (placement.m_strName == "JarMaker")
                        placement = {"JarBot", "Multibot", SampleMachines::JarBot, placement.m_vPosition,
                                     placement.m_eLayer, placement.m_uDepth};
                }
                return placements;
            }();
            return s_Placements;
        }

        // Level 6: the goats' pen in the right half, the plot that grows
        // their carrots on the left. The pen is an animal complex standing on
        // the world's origin, so that its own world's positions are the
        // level's.
        const std::vector<CPlacement>& LevelSix()
        {
            static const std::vector<CPlacement> s_Placements = {
                Ground(),
                {"GameplayZone", "Zone", SampleObjects::GameplayZone, OnScreen(0.0f, 0.0f)},
                {"Plot1", "VeveLand", SampleObjects::Plot, OnScreen(250.0f, 240.0f), Layer::Ground, 1},
                {"Plot2", "VeveLand", SampleObjects::Plot, OnScreen(250.0f, 420.0f), Layer::Ground, 1},
                {"SeedBag", "MarvinTool", SampleObjects::SeedBag, OnScreen(110.0f, 240.0f), Layer::Back, s_uStandingDepth},
                {"WateringCan", "MarvinTool", SampleObjects::WateringCan, OnScreen(110.0f, 340.0f), Layer::Back,
                 s_uStandingDepth},
                {"Medicine", "MarvinTool", SampleMachines::Medicine, OnScreen(110.0f, 440.0f), Layer::Back,
                 s_uStandingDepth},
                {"GoatPen", "AnimalComplex", "Data/Levels/Level6Pen.ahsanimalcomplex", Vector(0.0f, 0.0f)},
                {"Tobrin", "Tobrin", SampleObjects::Tobrin, OnScreen(950.0f, 460.0f), Layer::Back, s_uStandingDepth},
                {"Marvin", "Marvin", SampleObjects::Marvin, OnScreen(440.0f, 680.0f), Layer::Back, s_uMarvinDepth}};
            return s_Placements;
        }

        // The goats' pen of level 6: the area they wander in, the two
        // troughs below it, the milker on its left, two goats.
        const std::vector<CPlacement>& PenSix()
        {
            static const std::vector<CPlacement> s_Placements = {
                {"WanderArea", "Zone", SampleMachines::GoatArea, OnScreen(560.0f, 240.0f)},
                {"WaterTrough", "WaterTrough", SampleMachines::WaterTrough, OnScreen(560.0f, 560.0f), Layer::Ground, 1},
                {"FoodTrough", "FoodTrough", SampleMachines::FoodTrough, OnScreen(720.0f, 560.0f), Layer::Ground, 1},
                {"Factory", "Factory", SampleMachines::Milker, OnScreen(480.0f, 200.0f), Layer::Back, s_uStandingDepth},
                {"Animal1", "Animal", SampleMachines::Goat, OnScreen(640.0f, 360.0f), Layer::Normal, 0},
                {"Animal2", "Animal", SampleMachines::Goat, OnScreen(760.0f, 440.0f), Layer::Normal, 0}};
            return s_Placements;
        }

        // Level 7: level 6's field with the pen of one goat and the nursery.
        const std::vector<CPlacement>& LevelSeven()
        {
            static const std::vector<CPlacement> s_Placements = [] {
                std::vector<CPlacement> placements = LevelSix();
                for (CPlacement& placement : placements)
                {
                    if (placement.m_strName == "GoatPen")
                        placement.m_strData = "Data/Levels/Level7Pen.ahsanimalcomplex";
                }
                return placements;
            }();
            return s_Placements;
        }

        // The pen of level 7: one goat, and the nursery right of the milker.
        const std::vector<CPlacement>& PenSeven()
        {
            static const std::vector<CPlacement> s_Placements = [] {
                std::vector<CPlacement> placements = PenSix();
                placements.pop_back();
                placements.push_back({"Incubator", "Incubator", SampleMachines::Nursery, OnScreen(720.0f, 200.0f),
                                      Layer::Back, s_uStandingDepth});
                return placements;
            }();
            return s_Placements;
        }

        // Level 8: most of the farm at once. The tools in a column on the
        // far left, three plots beside them; the jar bot above the jar
        // maker and the sauce maker in the middle; the goats' pen (as in
        // level 6, its milker at its upper left, the nursery beside it) on
        // the right, Tobrin at the right edge.
        const std::vector<CPlacement>& LevelEight()
        {
            static const std::vector<CPlacement> s_Placements = {
                Ground(),
                {"GameplayZone", "Zone", SampleObjects::GameplayZone, OnScreen(0.0f, 0.0f)},
                {"Plot1", "VeveLand", SampleObjects::Plot, OnScreen(100.0f, 180.0f), Layer::Ground, 1},
                {"Plot2", "VeveLand", SampleObjects::Plot, OnScreen(100.0f, 330.0f), Layer::Ground, 1},
                {"Plot3", "VeveLand", SampleObjects::Plot, OnScreen(100.0f, 480.0f), Layer::Ground, 1},
                {"TomatoSeeds", "MarvinTool", SampleObjects::TomatoSeeds, OnScreen(30.0f, 160.0f), Layer::Back,
                 s_uStandingDepth},
                {"SeedBag", "MarvinTool", SampleObjects::SeedBag, OnScreen(30.0f, 240.0f), Layer::Back, s_uStandingDepth},
                {"WateringCan", "MarvinTool", SampleObjects::WateringCan, OnScreen(30.0f, 320.0f), Layer::Back,
                 s_uStandingDepth},
                {"Spray", "MarvinTool", SampleObjects::Spray, OnScreen(30.0f, 400.0f), Layer::Back, s_uStandingDepth},
                {"Wrench", "MarvinTool", SampleMachines::Wrench, OnScreen(30.0f, 480.0f), Layer::Back, s_uStandingDepth},
                {"Medicine", "MarvinTool", SampleMachines::Medicine, OnScreen(30.0f, 560.0f), Layer::Back,
                 s_uStandingDepth},
                {"JarBot", "Multibot", SampleMachines::CalmJarBot, OnScreen(350.0f, 250.0f), Layer::Back,
                 s_uStandingDepth},
                {"JarMaker", "Factory", SampleMachines::JarMaker, OnScreen(350.0f, 430.0f), Layer::Back,
                 s_uStandingDepth},
                {"SauceMaker", "Factory", SampleMachines::SauceMaker, OnScreen(380.0f, 640.0f), Layer::Back,
                 s_uStandingDepth},
                {"GoatPen", "AnimalComplex", "Data/Levels/Level8Pen.ahsanimalcomplex", Vector(0.0f, 0.0f)},
                {"Tobrin", "Tobrin", SampleObjects::Tobrin, OnScreen(960.0f, 460.0f), Layer::Back, s_uStandingDepth},
                {"Marvin", "Marvin", SampleObjects::Marvin, OnScreen(520.0f, 690.0f), Layer::Back, s_uMarvinDepth}};
            return s_Placements;
        }

        // The pen of level 8: level 6's a little to the right, with level 7's
        // nursery right of the milker.
        const std::vector<CPlacement>& PenEight()
        {
            static const std::vector<CPlacement> s_Placements = {
                {"WanderArea", "Zone", SampleMachines::GoatArea, OnScreen(600.0f, 230.0f)},
                {"WaterTrough", "WaterTrough", SampleMachines::WaterTrough, OnScreen(620.0f, 560.0f), Layer::Ground, 1},
                {"FoodTrough", "FoodTrough", SampleMachines::FoodTrough, OnScreen(780.0f, 560.0f), Layer::Ground, 1},
                {"Factory", "Factory", SampleMachines::Milker, OnScreen(560.0f, 200.0f), Layer::Back, s_uStandingDepth},
                {"Incubator", "Incubator", SampleMachines::Nursery, OnScreen(710.0f, 200.0f), Layer::Back,
                 s_uStandingDepth},
                {"Animal1", "Animal", SampleMachines::Goat, OnScreen(680.0f, 350.0f), Layer::Normal, 0},
                {"Animal2", "Animal", SampleMachines::Goat, OnScreen(800.0f, 430.0f), Layer::Normal, 0}};
            return s_Placements;
        }

        // The world file of the placements, each object at the top of the
        // tree. Plots keep their own instance keys, as the loader reads them.
        Engine::CTypedResourceHandle<Game::CWorldData> SaveWorld(CSampleDataWriter& _writer, const std::string& _strFile,
                                                                 const std::vector<CPlacement>& _placements)
        {
            const auto hWorld = _writer.Resource<Game::CWorldData>(_strFile);
            for (const CPlacement& placement : _placements)
            {
                std::unique_ptr<Game::CGameObjectInstanceInfo> pInfo;
                if (placement.m_strType == "VeveLand")
                    pInfo = std::make_unique<Orx::CVeveLandInstanceInfo>();
                else if (placement.m_strType == "Animal")
                    pInfo = std::make_unique<Orx::CAnimalInstanceInfo>();
                else
                    pInfo = std::make_unique<Game::CGameObjectInstanceInfo>();
                pInfo->m_strName = placement.m_strName.c_str();
                pInfo->m_strTypeName = placement.m_strType.c_str();
                pInfo->m_vPosition = placement.m_vPosition;
                pInfo->m_DisplayLayer = placement.m_eLayer;
                pInfo->m_Depth = placement.m_uDepth;
                pInfo->m_hData = _writer.Resource<Game::CGameObjectData>(placement.m_strData);
                auto* pNode = new Game::CWorldData::InstanceNode();
                pNode->GetData() = pInfo.release();
                hWorld->AddRootNode(pNode);
            }
            hWorld->SetReady();
            _writer.Save(hWorld, _strFile);
            return hWorld;
        }

        // What a level asks for: so many of the product's file, each worth
        // 10.
        struct CObjective
        {
            const char* m_szProduct;
            std::int32_t m_iQuantity;
        };

        // The level of the world with its objectives.
        Engine::CTypedResourceHandle<Orx::CLevelData> BeginLevel(CSampleDataWriter& _writer, const std::string& _strFile,
                                                                  const std::string& _strWorld,
                                                                  const std::vector<CPlacement>& _placements,
                                                                  const std::vector<CObjective>& _objectives)
        {
            const auto hLevel = _writer.Resource<Orx::CLevelData>(_strFile);
            hLevel->m_hWorld = SaveWorld(_writer, _strWorld, _placements);
            for (const CObjective& objective : _objectives)
            {
                hLevel->m_Products.push_back(_writer.Resource<Orx::CProductData>(objective.m_szProduct));
                hLevel->m_Quantities.push_back(objective.m_iQuantity);
                hLevel->m_Scores.push_back(10);
            }
            return hLevel;
        }

        // A story level from level 3 on: its world and its level file
        // "Data/Levels/Level<n>", lost after _fLoseTime seconds, gold within
        // _fGoldTime, the entropy gauge filling at _fEntropyRate a second
        // (0: none).
        void SaveStoryLevel(CSampleDataWriter& _writer, int _iLevel, const std::vector<CObjective>& _objectives,
                            float _fLoseTime, float _fGoldTime, float _fEntropyRate)
        {
            const std::string strBase = "Data/Levels/Level" + std::to_string(_iLevel);
            const std::string strFile = strBase + ".ahslevel";
            const auto hLevel =
                BeginLevel(_writer, strFile, strBase + ".ahsworld", GetLevelPlacements(_iLevel), _objectives);
            hLevel->m_fLoseTime = _fLoseTime;
            hLevel->m_fMaxGoldTime = _fGoldTime;
            hLevel->m_fEntropyRate = _fEntropyRate;
            if (_fEntropyRate > 0.0f)
            {
                hLevel->m_hEntropyMaterial = _writer.Resource<Engine::CMaterial>("Data/Levels/Entropy.ahsmaterial");
                hLevel->m_bEntropyDefeat = true;
            }
            hLevel->SetReady();
            _writer.Save(hLevel, strFile);
        }

        void SaveLevelOne(CSampleDataWriter& _writer)
        {
            const char* const szFile = "Data/Levels/Level1.ahslevel";
            const auto hLevel =
                BeginLevel(_writer, szFile, "Data/Levels/Level1.ahsworld", LevelOne(), {{SampleObjects::Carrot, 1}});
            hLevel->m_fLoseTime = 60.0f;
            hLevel->m_fMaxGoldTime = 40.0f;
            hLevel->m_fEntropyRate = 0.0f;
            // The opening lessons, played before the clock starts.
            hLevel->m_hIntro = _writer.Resource<Game::CTutorialData>("Data/Tutorials/Level1.ahstutorial");
            hLevel->SetReady();
            _writer.Save(hLevel, szFile);
        }

        // Level 2 has the clock only: the entropy gauge is level 8's, where
        // the jar bot's clicks lower it.
        void SaveLevelTwo(CSampleDataWriter& _writer)
        {
            const char* const szFile = "Data/Levels/Level2.ahslevel";
            const auto hLevel =
                BeginLevel(_writer, szFile, "Data/Levels/Level2.ahsworld", LevelTwo(), {{SampleObjects::Juice, 1}});
            hLevel->m_fLoseTime = 150.0f;
            hLevel->m_fMaxGoldTime = 90.0f;
            hLevel->m_fEntropyRate = 0.0f;
            hLevel->SetReady();
            _writer.Save(hLevel, szFile);
        }

        // The entropy gauge's picture.
        bool SaveEntropyGauge(CSampleDataWriter& _writer)
        {
            CSampleImage gauge(128, 16);
            gauge.VerticalGradient(CRgba{230, 90, 200, 255}, CRgba{120, 30, 110, 255});
            gauge.FillRect(0, 0, 128, 2, CRgba{250, 200, 240, 255});
            if (!_writer.WriteImage("Data/Levels/Entropy.png", gauge))
                return false;
            _writer.SaveMaterial("Data/Levels/Entropy.ahsmaterial", "Data/Levels/Entropy.png");
            return true;
        }
    }

    const std::vector<CPlacement>& GetLevelPlacements(int _iLevel)
    {
        switch (_iLevel)
        {
        case 1:
            return LevelOne();
        case 2:
            return LevelTwo();
        case 3:
            return LevelThree();
        case 4:
            return LevelFour();
        case 5:
            return LevelFive();
        case 6:
            return LevelSix();
        case 7:
            return LevelSeven();
        default:
            return LevelEight();
        }
    }

    const std::vector<CPlacement>& GetComplexPlacements(int _iLevel)
    {
        static const std::vector<CPlacement> s_None;
        switch (_iLevel)
        {
        case 6:
            return PenSix();
        case 7:
            return PenSeven();
        case 8:
            return PenEight();
        default:
            return s_None;
        }
    }

    bool MakeLevels(CSampleDataWriter& _writer)
    {
        const auto hPatch = _writer.Resource<Engine::CPatchData>("Data/Levels/Ground.ahspatch");
        hPatch->SetSize(Maths::C2DSize<float>(SampleObjects::FieldWidth, SampleObjects::FieldHeight));
        hPatch->SetMaterial(_writer.Resource<Engine::CMaterial>("Data/Materials/Farm/Ground.ahsmaterial"));
        hPatch->SetReady();
        _writer.Save(hPatch, "Data/Levels/Ground.ahspatch");
        const auto hGround = _writer.Resource<Game::CGameResourceData>(s_szGround);
        hGround->m_hResource = hPatch;
        hGround->SetReady();
        _writer.Save(hGround, s_szGround);

        if (!SaveEntropyGauge(_writer))
            return false;
        SaveLevelOne(_writer);
        SaveLevelTwo(_writer);
        SaveStoryLevel(_writer, 3, {{SampleObjects::Tomato, 2}, {SampleObjects::Carrot, 3}}, 150.0f, 90.0f, 0.0f);
        SaveStoryLevel(_writer, 4, {{SampleMachines::Sauce, 2}}, 150.0f, 90.0f, 0.0f);
        SaveStoryLevel(_writer, 5, {{SampleMachines::Sauce, 3}}, 180.0f, 120.0f, 0.0f);

        for (const int iLevel : {6, 7, 8})
        {
            const std::string strPen = "Data/Levels/Level" + std::to_string(iLevel) + "Pen";
            const auto hPen = _writer.Resource<Orx::CAnimalComplexData>(strPen + ".ahsanimalcomplex");
            hPen->m_hWorld = SaveWorld(_writer, strPen + ".ahsworld", GetComplexPlacements(iLevel));
            hPen->SetReady();
            _writer.Save(hPen, strPen + ".ahsanimalcomplex");
        }
        SaveStoryLevel(_writer, 6, {{SampleMachines::Milk, 4}}, 180.0f, 120.0f, 0.0f);
        SaveStoryLevel(_writer, 7, {{SampleMachines::Milk, 4}}, 180.0f, 120.0f, 0.0f);
        // The gauge fills in 150 seconds, well before the time runs out.
        SaveStoryLevel(_writer, 8, {{SampleMachines::Sauce, 2}, {SampleMachines::Milk, 5}}, 240.0f, 120.0f,
                       1.0f / 150.0f);
        return true;
    }
}
