#pragma once

#include "base/Random.h"
#include "engine/animation/SkinFixture.h"
#include "engine/support/AppTestSupport.h"
#include "game/GameActor.h"
#include "game/GameObjectFactoryRegistry.h"
#include "game/GameObjectInstanceInfo.h"
#include "engine/application/MainActor.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/SdlInputManager.h"
#include "veve/actors/ProductData.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/Level.h"
#include "veve/levels/LevelData.h"
#include "veve/levels/LevelInfo.h"
#include "veve/levels/VeveInitActions.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Test
{
    // The farm application, lending its manager slots to the fixture.
    class CMachineApplication : public CTestApplication<Orx::CHaldrun>
    {
    public:
        // The level's place: the main actor the start-up would make.
        CMachineApplication()
        {
            m_pMainActor = new Engine::CMainActor();
            m_pMainActor->Activate();
        }
        ~CMachineApplication() override
        {
            UnloadLevel();
            delete m_pMainActor;
            m_pMainActor = nullptr;
        }
        void SetVfxManager(Engine::CVfxManager* _pManager) { m_pVfxManager = _pManager; }
        void SetSoundPlayer(Engine::CSoundPlayer* _pPlayer) { m_pSoundPlayer = _pPlayer; }
    };

    // A product that counts the live ones, so that a test sees who deletes
    // them.
    class CCountedProduct : public Game::CGameObject
    {
    public:
        explicit CCountedProduct(const Game::CGameObjectInstanceInfo& _info) : Game::CGameObject(_info) { ++s_iLive; }
        ~CCountedProduct() override { --s_iLive; }
        Maths::CRect<float> GetLocalBounds() const override { return Maths::CRect<float>::Zero(); }
        static inline int s_iLive = 0;
    };

    // The farm's machines under the farm application, with the recording
    // back-end, the animation player and "Product" objects; the shared
    // generator is seeded before each test, so a test's own seed holds.
    class CMachineFixture : public CSkinFixtureOf<CMachineApplication>
    {
    protected:
        CMachineFixture()
        {
            Base::CRandom::GetInstance();
            Orx::AddFileTypes(Manager(), Orx::GetFileTypes());
            Orx::AddObjectFactories(*m_Application.GetGameObjectFactoryRegistry(), Orx::GetObjectTypes());
            m_Application.GetGameObjectFactoryRegistry()->AddFactory(
                new Game::CGameObjectFactory<CCountedProduct, Orx::CProductData>(Base::CCRCString("Product")));
            CCountedProduct::s_iLive = 0;
        }
        // The level goes before the resources.
        ~CMachineFixture() override
        {
            m_pInput.reset();
            m_Application.UnloadLevel();
            m_pLevelInfo.reset();
            Orx::RemoveFileTypes(Manager());
        }

        // Plays a level without world (reported) whose gauge starts at the
        // value, launched and loaded as the game does it; it is the running
        // level until the test ends.
        Orx::CLevel* PlayLevel(float _fEntropy)
        {
            Engine::CTypedResourceHandle<Orx::CLevelData> hData =
                Manager().GetOrCreateResource<Orx::CLevelData>("Data\\Machines.ahslevel");
            const_cast<Orx::CLevelData&>(*hData).m_fEntropyRate = 0.5f;
            hData->SetLoaded();
            hData->SetReady();
            Engine::CTypedResourceHandle<Orx::CLevelInfoData> hInfoData =
                Manager().GetOrCreateResource<Orx::CLevelInfoData>("Machines.ahslevelinfo");
            const_cast<Orx::CLevelInfoData&>(*hInfoData).m_StepFileName = Base::CFileName("Data/Machines.ahslevel");
            hInfoData->SetReady();
            m_pLevelInfo = std::make_unique<Orx::CLevelInfo>(hInfoData);
            m_Application.LaunchLevel(m_pLevelInfo.get());
            m_Application.LoadLevel();
            Orx::CLevel* pLevel = m_Application.GetCurrentLevel();
            EXPECT_NE(pLevel, nullptr);
            if (!pLevel)
                return nullptr;
            pLevel->Start();
            pLevel->AddEntropy(_fEntropy - pLevel->GetEntropyValue());
            return pLevel;
        }

        // A ready skin of the name: a triangle around the origin, a "Pivot"
        // joint and the given joints.
        Engine::CTypedResourceHandle<Engine::CSkinData> MachineSkin(const std::string& _strName,
                                                                    std::vector<CTestJoint> _joints)
        {
            _joints.insert(_joints.begin(), {{"Body", 0.0f, 0.0f}, {"Pivot", 5.0f, 10.0f}});
            Engine::CTypedResourceHandle<Engine::CSkinData> hSkin = SkinData(_strName, _joints);
            hSkin->SetVertices({Vertex(*hSkin, 0.0f, 0.0f, 0xFFFFFFFFu, "Body"),
                                Vertex(*hSkin, 10.0f, 0.0f, 0xFFFFFFFFu, "Body"),
                                Vertex(*hSkin, 0.0f, 20.0f, 0xFFFFFFFFu, "Body")},
                               true, false, false);
            hSkin->SetIndices({0, 1, 2});
            hSkin->SetReady();
            return hSkin;
        }

        // A ready product kind of the name.
        Engine::CTypedResourceHandle<Orx::CProductData> ProductKind(const std::string& _strName)
        {
            Engine::CTypedResourceHandle<Orx::CProductData> hKind =
                Manager().GetOrCreateResource<Orx::CProductData>(_strName);
            hKind->SetReady();
            return hKind;
        }

        // Makes the machine of class T from the data, as its object factory
        // does, at the position.
        template <class T>
        std::unique_ptr<T> MakeMachine(const Engine::CResourceHandle& _hData, float _fX = 0.0f, float _fY = 0.0f)
        {
            Game::CGameObjectInstanceInfo info;
            info.m_hData = _hData;
            info.m_strTypeName = "Machine";
            info.m_vPosition = Maths::C2DVector<float>(_fX, _fY);
            std::unique_ptr<T> pMachine(new T(info));
            pMachine->Init(info);
            return pMachine;
        }

        // Updates the actor n times by the step.
        template <class T>
        static void Run(T& _actor, int _iSteps, float _fDt)
        {
            for (int i = 0; i < _iSteps; ++i)
                _actor.Update(_fDt);
        }

        // A press and a release of the left button at the window position,
        // each pushed to SDL and read by a frame of input, as the program's
        // pump reads them.
        void Click(int _iX, int _iY)
        {
            if (!m_pInput)
            {
                m_pInput = std::make_unique<Engine::CSdlInputManager>(s_uWindowID);
                m_pInput->GetMouse()->AddListener(&m_Application);
                m_pInput->Activate();
                SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            }
            for (const std::uint32_t uType : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
            {
                SDL_Event event;
                std::memset(&event, 0, sizeof(event));
                event.type = uType;
                event.button.windowID = s_uWindowID;
                event.button.button = SDL_BUTTON_LEFT;
                event.button.state = uType == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                event.button.x = _iX;
                event.button.y = _iY;
                ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
                m_pInput->Update(0.016f);
            }
        }

        static constexpr std::uint32_t s_uWindowID = 46;
        std::unique_ptr<Orx::CLevelInfo> m_pLevelInfo;
        std::unique_ptr<Engine::CSdlInputManager> m_pInput;
    };
}
