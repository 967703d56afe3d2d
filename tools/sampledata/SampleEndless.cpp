#include "tools/sampledata/SampleEndless.h"

#include "game/TutorialData.h"
#include "game/WorldData.h"
#include "tools/sampledata/SampleDataWriter.h"
#include "tools/sampledata/SampleObjects.h"
#include "veve/actors/ProductData.h"
#include "veve/levels/LevelData.h"

#include <cstdint>
#include <string>

namespace Tools
{
    namespace
    {
        struct CEndlessSpec
        {
            std::string m_strFile;
            std::string m_strWorld;
            const char* m_szProduct = nullptr;
            std::int32_t m_iScore = 0;
            std::uint32_t m_uFirstGoal = 0;
            float m_fScoreRatio = 1.0f;
            float m_fFirstRound = 0.0f;
            float m_fRound = 0.0f;
        };

        // The product is always wanted (its missing quantity never drops in
        // an endless level) and scores at every delivery; a round missed
        // costs one of three lives.
        void SaveEndlessLevel(CSampleDataWriter& _writer, const CEndlessSpec& _spec)
        {
            const auto hLevel = _writer.Resource<Orx::CLevelData>(_spec.m_strFile);
            hLevel->m_hWorld = _writer.Resource<Game::CWorldData>(_spec.m_strWorld);
            hLevel->m_hIntro = _writer.Resource<Game::CTutorialData>("Data/Tutorials/Upgrades.ahstutorial");
            hLevel->m_Products = {_writer.Resource<Orx::CProductData>(_spec.m_szProduct)};
            hLevel->m_Quantities = {1};
            hLevel->m_Scores = {_spec.m_iScore};
            hLevel->m_bEndless = true;
            hLevel->m_uFirstScoreGoal = _spec.m_uFirstGoal;
            hLevel->m_fScoreRatio = _spec.m_fScoreRatio;
            hLevel->m_fFirstLoseTime = _spec.m_fFirstRound;
            hLevel->m_fLoseTime = _spec.m_fRound;
            hLevel->m_iLifeCount = 3;
            hLevel->m_fEntropyRate = 0.0f;
            hLevel->SetReady();
            _writer.Save(hLevel, _spec.m_strFile);
        }
    }

    bool MakeEndlessLevels(CSampleDataWriter& _writer)
    {
        // A carrot grows in about 20 seconds: the first round asks for one,
        // then two, four...
        SaveEndlessLevel(_writer, {"Data/Levels/Endless1.ahslevel", "Data/Levels/Level1.ahsworld",
                                   SampleObjects::Carrot, 10, 10, 2.0f, 40.0f, 30.0f});
        // A juice takes two crops and the press: the first round asks for
        // one, then two, three...
        SaveEndlessLevel(_writer, {"Data/Levels/Endless2.ahslevel", "Data/Levels/Level2.ahsworld",
                                   SampleObjects::Juice, 20, 20, 1.5f, 90.0f, 75.0f});
        return true;
    }
}
