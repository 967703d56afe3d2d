#pragma once

#include "engine/animation/CompositeController.h"
#include "engine/animation/RtcData.h"
#include "engine/application/LocalizedTexts.h"
#include "engine/application/Localizer.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameState.h"
#include "game/WorldData.h"
#include "veve/actors/ProductData.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/Level.h"
#include "veve/levels/LevelData.h"
#include "veve/levels/LevelInfo.h"
#include "veve/support/HaldrunFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Test
{
    // The started farm application, reading its data unchecked, with an
    // empty world, the product "Egg" and a tutorial of one long scene
    // ("Data/Intro.ahstutorial"), and the level the test writes, launched
    // through the game's flow.
    class CRunningLevelFixture : public ::testing::Test
    {
    protected:
        explicit CRunningLevelFixture(const std::string& _strScripts = s_szInitScripts) : m_Data(_strScripts, TextFiles())
        {
        }

        void SetUp() override
        {
            ASSERT_TRUE(m_Application.InitWith("-unsafe"));
            m_Application.PerformInitActions();
            ASSERT_TRUE(TickUntilState(m_Application, m_Clock, Game::State::MainMenu));
            Manager().Save(Scratch<Game::CWorldData>(), Base::CFileName("Data/Field.ahsworld"));
            Engine::CTypedResourceHandle<Orx::CProductData> hEgg = Scratch<Orx::CProductData>();
            hEgg->m_strName = "Egg";
            Manager().Save(hEgg, Base::CFileName("Data/Egg.ahsproduct"));
        }

        void TearDown() override
        {
            m_hCutScene.Release();
            m_Application.GetLocalizer()->SetTexts(Engine::CTypedResourceHandle<Engine::CLocalizedTexts>());
            // The level goes before its info, and both before the resources.
            m_Application.UnloadLevel();
            m_pInfo.reset();
            CLogCapture log;
            m_Application.Stop();
            EXPECT_EQ(Reports(log), "");
        }

        Engine::CResourceManager& Manager() { return *m_Application.GetResourceManager(); }

        template <class T>
        Engine::CTypedResourceHandle<T> Scratch()
        {
            return Manager().GetOrCreateResource<T>("Scratch" + std::to_string(++m_iScratch));
        }

        // Writes "Data/Flow.ahslevel": the empty world, one egg to deliver
        // and, when asked, the tutorial as its intro; makes its level info
        // with the two cut-scene identifiers; launches it and ticks until the
        // flow state has the id.
        void Launch(std::int32_t _iUntilState, bool _bTutorial = false, const std::string& _strWinRtc = "",
                    const std::string& _strLoseRtc = "")
        {
            Engine::CTypedResourceHandle<Orx::CLevelData> hData = Scratch<Orx::CLevelData>();
            hData->m_hWorld = Engine::LoadResourceNow("Data/Field.ahsworld");
            hData->m_Products.push_back(Engine::LoadResourceNow("Data/Egg.ahsproduct"));
            hData->m_Quantities.push_back(1);
            hData->m_Scores.push_back(10);
            if (_bTutorial)
                hData->m_hIntro = Engine::LoadResourceNow("Data/Intro.ahstutorial");
            Manager().Save(hData, Base::CFileName("Data/Flow.ahslevel"));
            hData.Release();

            Engine::CTypedResourceHandle<Orx::CLevelInfoData> hInfoData = Scratch<Orx::CLevelInfoData>();
            hInfoData->m_StepFileName = Base::CFileName("Data/Flow.ahslevel");
            hInfoData->m_strWinRtcIdentifier = _strWinRtc;
            hInfoData->m_strLoseRtcIdentifier = _strLoseRtc;
            hInfoData->SetReady();
            m_pInfo = std::make_unique<Orx::CLevelInfo>(hInfoData);
            m_Application.LaunchLevel(m_pInfo.get());
            ASSERT_TRUE(TickUntilState(m_Application, m_Clock, _iUntilState));
        }

        // Gives the localizer texts that name "Data/Cut.ahsrtc" for the
        // identifier in every language, and makes that cut-scene: one scene of half a second
        // over an empty stage, listed and ready, so that the file (written
        // empty) is never read.
        void GiveCutScene(const std::string& _strIdentifier)
        {
            WriteWholeFile("Data/Cut.ahsrtc", "");
            Engine::CTypedResourceHandle<Engine::CLocalizedTexts> hTexts =
                Manager().GetOrCreateResource<Engine::CLocalizedTexts>("Texts");
            for (int iLanguage = Engine::Language::French; iLanguage < Engine::Language::None; ++iLanguage)
            {
                Engine::CLocalizedResourceInfo resource;
                resource.m_Language = static_cast<Engine::Language::Type>(iLanguage);
                resource.m_strIdentifier = _strIdentifier;
                resource.m_FileName = Base::CFileName("Data/Cut.ahsrtc");
                hTexts->AddResource(resource);
            }
            hTexts->SetReady();
            m_Application.GetLocalizer()->SetTexts(hTexts);

            Engine::CTypedResourceHandle<Engine::CCompositeControllerData> hStage =
                Scratch<Engine::CCompositeControllerData>();
            hStage->SetReady();
            Engine::CTypedResourceHandle<Engine::CAnimation> hAnimation = Scratch<Engine::CAnimation>();
            hAnimation->SetLength(0.5f);
            hAnimation->SetReady();
            m_hCutScene = Manager().GetOrCreateResource<Engine::CRtcData>(
                Base::CFileName("Data/Cut.ahsrtc").GetFullFileName());
            m_hCutScene->SetCompositeController(hStage);
            m_hCutScene->SetAutoPlay(false);
            Engine::CRtcScene scene;
            scene.m_hAnimation = hAnimation;
            m_hCutScene->AddScene(scene);
            m_hCutScene->SetLoaded();
            m_hCutScene->SetReady();
        }

        // One frame of 20 ms.
        void Frame()
        {
            m_Clock.Advance(20000);
            m_Application.Tick();
        }
        std::int32_t StateId() const
        {
            return m_Application.GetCurrentState() ? m_Application.GetCurrentState()->GetId() : -1;
        }

        static Files TextFiles()
        {
            return {{"Data\\Intro.ahstutorial",
                     MakeHeaderFile('A', "ahs", "tutorial", 1,
                                    "ROOT\n{\n\tScenes\n\t{\n\t\tScene\n\t\t{\n\t\t\tName Only\n\t\t\tLength "
                                    "100\n\t\t}\n\t}\n}\n")}};
        }

        CNullSoundDevice m_SoundDevice;
        CDataFolder m_Data;
        CFakeClock m_Clock;
        CTestApplication<Orx::CHaldrun> m_Application;
        std::unique_ptr<Orx::CLevelInfo> m_pInfo;
        Engine::CTypedResourceHandle<Engine::CRtcData> m_hCutScene;
        int m_iScratch = 0;
    };
}
