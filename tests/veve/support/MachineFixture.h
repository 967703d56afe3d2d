#pragma once

#include "base/Random.h"
#include "engine/animation/SkinFixture.h"
#include "engine/support/AppTestSupport.h"
#include "game/GameActor.h"
#include "game/GameObjectFactoryRegistry.h"
#include "game/GameObjectInstanceInfo.h"
#include "engine/application/MainActor.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/SdlClick.h"
#include "engine/platform/SdlInputManager.h"
#include "game/World.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/MarvinData.h"
#include "veve/actors/MarvinStates.h"
#include "veve/actors/MarvinTool.h"
#include "veve/actors/MarvinToolData.h"
#include "veve/actors/Product.h"
#include "veve/actors/ProductData.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/Level.h"
#include "veve/levels/LevelData.h"
#include "veve/levels/LevelInfo.h"
#include "veve/levels/VeveInitActions.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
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

    // The farm's machines under the farm application, with the recording
    // back-end, the animation player, the farm's object types and Marvin;
    // the shared generator is seeded before each test, so a test's own seed
    // holds.
    class CMachineFixture : public CSkinFixtureOf<CMachineApplication>
    {
    protected:
        CMachineFixture()
        {
            Base::CRandom::GetInstance();
            Orx::AddFileTypes(Manager(), Orx::GetFileTypes());
            Orx::AddObjectFactories(*m_Application.GetGameObjectFactoryRegistry(), Orx::GetObjectTypes());
            m_pWorld = new Game::CWorld("Farm");
            m_pWorld->Activate();
        }
        // The level goes before the resources.
        ~CMachineFixture() override
        {
            m_pInput.reset();
            delete m_pWorld;
            m_hMarvinData.Release();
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

        // A ready skin of the name: a triangle (0, 0), (width, 0), (0, 20), a
        // "Pivot" joint at (5, 10) and the given joints.
        Engine::CTypedResourceHandle<Engine::CSkinData> MachineSkin(const std::string& _strName,
                                                                    std::vector<CTestJoint> _joints,
                                                                    float _fWidth = 10.0f)
        {
            _joints.insert(_joints.begin(), {{"Body", 0.0f, 0.0f}, {"Pivot", 5.0f, 10.0f}});
            Engine::CTypedResourceHandle<Engine::CSkinData> hSkin = SkinData(_strName, _joints);
            hSkin->SetVertices({Vertex(*hSkin, 0.0f, 0.0f, 0xFFFFFFFFu, "Body"),
                                Vertex(*hSkin, _fWidth, 0.0f, 0xFFFFFFFFu, "Body"),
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

        // A product of the kind, held by nobody yet.
        Orx::CProduct* MakeProductOf(const Engine::CTypedResourceHandle<Orx::CProductData>& _hKind)
        {
            Game::CGameObjectInstanceInfo info;
            info.m_hData = _hKind;
            info.m_strTypeName = "Product";
            return Base::DynamicCast<Orx::CProduct>(m_Application.CreateGameObject(info), true);
        }

        // The object in the running level's world, else in the fixture's
        // own; the world owns it.
        template <class T>
        T* InWorld(T* _pObject)
        {
            Orx::CLevel* pLevel = m_Application.GetCurrentLevel();
            (pLevel ? pLevel->GetWorld() : m_pWorld)->AddObject(nullptr, _pObject);
            return _pObject;
        }

        // Marvin at the place, carrying at most _uCargo products, in a world;
        // his actions' animations last 0.5 s.
        Orx::CMarvin* MakeMarvin(float _fX, float _fY, std::uint32_t _uCargo = 4)
        {
            if (!m_hMarvinData.IsValidHandle())
            {
                m_hMarvinData = Manager().GetOrCreateResource<Orx::CMarvinData>("Marvin.ahsmarvin");
                auto& data = const_cast<Orx::CMarvinData&>(*m_hMarvinData);
                data.m_hSkin = MachineSkin("Marvin.skin", {});
                for (const char* szState : {"Idle", "Move", "Fix", "Operate", "Activate", "Drop", "Grab"})
                    data.SetAnimation(szState, Animation(std::string("Marvin.") + szState, 0.5f));
                data.SetReady();
            }
            const_cast<Orx::CMarvinData&>(*m_hMarvinData).m_uCargoSize = _uCargo;
            Game::CGameObjectInstanceInfo info;
            info.m_hData = m_hMarvinData;
            info.m_strTypeName = "Marvin";
            info.m_strName = "Marvin";
            info.m_vPosition = Maths::C2DVector<float>(_fX, _fY);
            return InWorld(Base::DynamicCast<Orx::CMarvin>(m_Application.CreateGameObject(info), true));
        }

        // A tool of the name (possibly empty), in a world.
        Orx::CMarvinTool* MakeTool(const std::string& _strName)
        {
            Engine::CTypedResourceHandle<Orx::CMarvinToolData> hData =
                Manager().GetOrCreateResource<Orx::CMarvinToolData>("Tool" + _strName + ".ahsmarvintool");
            const_cast<Orx::CMarvinToolData&>(*hData).m_strName = _strName;
            hData->SetReady();
            Game::CGameObjectInstanceInfo info;
            info.m_hData = hData;
            info.m_strTypeName = "MarvinTool";
            return InWorld(Base::DynamicCast<Orx::CMarvinTool>(m_Application.CreateGameObject(info), true));
        }

        static std::int32_t StateOf(const Base::CStateMachine& _machine)
        {
            return _machine.GetCurrentState() ? _machine.GetCurrentState()->GetId() : -1;
        }

        // Updates the actor n times by the step.
        template <class T>
        static void Run(T& _actor, int _iSteps, float _fDt)
        {
            for (int i = 0; i < _iSteps; ++i)
                _actor.Update(_fDt);
        }

        // A left click at the window position through the platform's pump.
        void Click(int _iX, int _iY)
        {
            if (!m_pInput)
            {
                m_pInput = std::make_unique<Engine::CSdlInputManager>(s_uWindowID);
                m_pInput->GetMouse()->AddListener(&m_Application);
                m_pInput->Activate();
                SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            }
            ClickThroughSdl(*m_pInput, s_uWindowID, _iX, _iY);
        }

        static constexpr std::uint32_t s_uWindowID = 46;
        std::unique_ptr<Orx::CLevelInfo> m_pLevelInfo;
        std::unique_ptr<Engine::CSdlInputManager> m_pInput;
        Game::CWorld* m_pWorld = nullptr;
        Engine::CTypedResourceHandle<Orx::CMarvinData> m_hMarvinData;
    };
}
