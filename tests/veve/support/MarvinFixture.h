#pragma once

#include "base/Random.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/Joint.h"
#include "engine/animation/Patch.h"
#include "engine/animation/PatchData.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/SkinData.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/SdlClick.h"
#include "engine/platform/SdlInputManager.h"
#include "engine/render/RecordingBackEnd.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/DummySoundPlayer.h"
#include "engine/sound/Sound.h"
#include "engine/support/AppTestSupport.h"
#include "game/GameObjectFactoryRegistry.h"
#include "game/GameZone.h"
#include "game/World.h"
#include "game/WorldNode.h"
#include "support/LogFile.h"
#include "veve/support/ActorResources.h"
#include "veve/actors/InteractiveStuff.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/MarvinStates.h"
#include "veve/actors/MarvinTool.h"
#include "veve/actors/Product.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/VeveInitActions.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Test
{
    // One sound the game asked to play.
    struct CPlayedSound
    {
        std::string m_strName;
        bool m_bLoop = false;
        float m_fFadeIn = -1.0f;
    };

    // A silent player that notes what it is asked to play.
    class CNotingSoundPlayer : public Engine::CDummySoundPlayer
    {
    public:
        Engine::CSoundTrack* Play(const Engine::CTypedResourceHandle<Engine::CSound>& _hSound, bool _bLoop,
                                  float _fFadeIn) override
        {
            m_Played.push_back({std::string(Engine::GetResourceName(_hSound)), _bLoop, _fFadeIn});
            return nullptr;
        }
        std::vector<CPlayedSound> m_Played;
    };

    // The farm application as the test's global instance; the test lends
    // it its players.
    class CMarvinApp : public CTestApplication<Orx::CHaldrun>
    {
    public:
        void SetSoundPlayer(Engine::CSoundPlayer* _pPlayer) { m_pSoundPlayer = _pPlayer; }
        // The main actor a level lives under, which the start-up would make.
        void GiveMainActor()
        {
            m_pMainActor = new Engine::CMainActor();
            m_pMainActor->Activate();
        }
        void TakeMainActor()
        {
            delete m_pMainActor;
            m_pMainActor = nullptr;
        }
    };

    // Something Marvin can be ordered to: a square of the given size from
    // its position, standing point its position plus an offset, choosing
    // the state the test sets and noting the calls it gets.
    class CTestStuff : public Game::CGameObject, public Orx::IHasGrabAndDrop
    {
        BASE_DECLARE_TYPE(CTestStuff, Game::CGameObject, Orx::IHasGrabAndDrop)
    public:
        explicit CTestStuff(const Game::CGameObjectInstanceInfo& _info) : Game::CGameObject(_info) {}

        void SetAsTarget(Orx::CMarvin& _marvin) override
        {
            m_Calls.push_back("SetAsTarget");
            _marvin.SetTarget(*this);
        }
        void Interact(Orx::CMarvin& _marvin) override
        {
            m_Calls.push_back("Interact");
            _marvin.ChangeState(m_eChoice);
        }
        Maths::C2DVector<float>& GetInteractionPoint(Maths::C2DVector<float>& _vPoint,
                                                     const Maths::C2DVector<float>&) const override
        {
            _vPoint = GetWorldPosition() + m_vStand;
            return _vPoint;
        }
        void Drop(Orx::CMarvin&) override { m_Calls.push_back("Drop"); }
        void Grab(Orx::CMarvin&) override { m_Calls.push_back("Grab"); }
        Maths::CRect<float> GetLocalBounds() const override { return Maths::CRect<float>(0.0f, 0.0f, m_fSize, m_fSize); }

        Orx::MarvinState::Type m_eChoice = Orx::MarvinState::Drop;
        Maths::C2DVector<float> m_vStand{5.0f, 5.0f};
        float m_fSize = 10.0f;
        std::vector<std::string> m_Calls;
    };

    // Marvin in an active world under the farm application: recording
    // back-end with a viewport "Target" of the window's size (identity
    // cameras: screen, world and interface positions are the same), a
    // resource manager loading at once, an active animation player, a
    // silent sound player that notes what it plays and the platform's mouse
    // reading SDL events. Frames step the player, then the world.
    class CMarvinFixture : public ::testing::Test
    {
    protected:
        CMarvinFixture()
            : m_pRenderer(new CRecordingBackEnd()), m_pManager(new Engine::CResourceManager()),
              m_pPlayer(new Engine::CAnimationPlayer())
        {
            Base::CRandom::GetInstance();
            Base::RuntimeSRand(43);
            m_Game.SetRenderer(m_pRenderer);
            m_Game.ReplaceResourceManager(m_pManager);
            m_Game.SetAnimationPlayer(m_pPlayer);
            m_Game.SetSoundPlayer(&m_Sounds);
            m_pManager->Init();
            m_pManager->SetDeferredLoading(false);
            m_pPlayer->Activate();
            m_pTarget = m_pRenderer->CreateViewport(Maths::CRect<std::uint32_t>(0, 0, 1024, 768));
            m_pTarget->SetName("Target");
            Orx::AddObjectFactories(*m_Game.GetGameObjectFactoryRegistry(), Orx::GetObjectTypes());
            m_Game.GetGameObjectFactoryRegistry()->AddFactory(
                new Game::CGameObjectFactory<CTestStuff, Game::CGameObjectData>(Base::CCRCString("TestStuff")));
            m_Game.GetGameObjectFactoryRegistry()->AddFactory(
                new Game::CGameObjectFactory<Game::CGameZone, Game::CGameZoneData>(Base::CCRCString("GameZone")));

            m_hTick = Ready(Manager().GetOrCreateResource<Engine::CSound>(s_szTick));
            m_hStuffData = Ready(Manager().GetOrCreateResource<Game::CGameObjectData>("Stuff.data"));
            m_hTickMaterial = Material("Tick", 6, 4);
            m_hInactiveMaterial = Material("InactiveTick", 2, 2);
            m_hData = Manager().GetOrCreateResource<Orx::CMarvinData>("Marvin.ahsmarvin");
            Data().m_hSkin = Skin();
            Data().m_hTickMaterial = m_hTickMaterial;
            Data().m_hInactiveTickMaterial = m_hInactiveMaterial;
            for (const char* szName : {"Idle", "Move", "PickUp", "ToolIdle", "ToolMove", "ToolPickUp"})
                Data().SetAnimation(szName, Animation(std::string(szName) + ".anim", 1.0f, -1.0f));
            for (const char* szName : {"Drop", "Grab", "Fix"})
                Data().SetAnimation(szName, Animation(std::string(szName) + ".anim", 0.5f, 0.25f));
            // Digging works on plots only; the test things take a dig that
            // has no effect.
            Data().SetAnimation("Dig", Animation("Dig.anim", 0.5f, -1.0f));
            m_hData->SetReady();

            m_pWorld = new Game::CWorld("Farm");
            m_pWorld->Activate();

            m_pInput = new Engine::CSdlInputManager(s_uWindowID);
            m_pInput->GetMouse()->AddListener(&m_Game);
            m_pInput->Activate();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }

        ~CMarvinFixture() override
        {
            delete m_pInput;
            delete m_pWorld;
            m_Game.SetSoundPlayer(nullptr);
            m_Game.SetAnimationPlayer(nullptr);
            delete m_pPlayer;
            m_hTick.Release();
            m_hStuffData.Release();
            m_hTickMaterial.Release();
            m_hInactiveMaterial.Release();
            m_hData.Release();
            m_pRenderer->Shutdown();
            m_pManager->Release();
            m_Game.ReplaceResourceManager(nullptr);
            m_Game.SetRenderer(nullptr);
            delete m_pRenderer;
        }

        Engine::CResourceManager& Manager() { return *m_pManager; }
        Orx::CMarvinData& Data() { return const_cast<Orx::CMarvinData&>(*m_hData); }

        template <class T>
        static Engine::CTypedResourceHandle<T> Ready(Engine::CTypedResourceHandle<T> _hResource)
        {
            _hResource->SetLoaded();
            _hResource->SetReady();
            return _hResource;
        }

        // A ready material over a new texture of the size.
        Engine::CTypedResourceHandle<Engine::CMaterial> Material(const std::string& _strName, std::uint32_t _uWidth,
                                                                 std::uint32_t _uHeight)
        {
            Engine::CTypedResourceHandle<Engine::CTexture> hTexture =
                m_pManager->GetOrCreateResource<Engine::CTexture>(_strName + ".png");
            hTexture->Create(Engine::CTextureDesc(_uWidth, _uHeight, Engine::TextureFormat::R8G8B8A8), 0);
            Ready(hTexture);
            Engine::CTypedResourceHandle<Engine::CMaterial> hMaterial =
                m_pManager->GetOrCreateResource<Engine::CMaterial>(_strName);
            hMaterial->SetTexture(hTexture);
            hMaterial->SetUVMin(Maths::C2DVector<float>(0.0f, 0.0f));
            hMaterial->SetUVMax(Maths::C2DVector<float>(1.0f, 1.0f));
            return Ready(hMaterial);
        }

        // A ready skin of one triangle.
        Engine::CTypedResourceHandle<Engine::CSkinData> Skin() { return MakeTriangleSkin(*m_pManager, "Marvin.skin"); }

        // A ready animation of the length with a "DoEvent" at the time (none
        // for a negative time).
        Engine::CTypedResourceHandle<Engine::CAnimation> Animation(const std::string& _strName, float _fLength,
                                                                   float _fDoEventTime)
        {
            return MakeAnimation(*m_pManager, _strName, _fLength, _fDoEventTime);
        }

        // Marvin at the position, made by his factory and placed in the world.
        Orx::CMarvin* MakeMarvin(float _fX = 100.0f, float _fY = 100.0f)
        {
            Game::CGameObjectInstanceInfo info;
            info.m_hData = m_hData;
            info.m_strTypeName = "Marvin";
            info.m_strName = "Marvin";
            info.m_vPosition = Maths::C2DVector<float>(_fX, _fY);
            Orx::CMarvin* pMarvin = Base::DynamicCast<Orx::CMarvin>(m_Game.CreateGameObject(info));
            m_pWorld->AddObject(nullptr, pMarvin);
            return pMarvin;
        }

        template <class T>
        T* Place(const char* _szType, const Engine::CResourceHandle& _hData, float _fX, float _fY,
                 const char* _szName = "")
        {
            Game::CGameObjectInstanceInfo info;
            info.m_hData = _hData;
            info.m_strTypeName = _szType;
            info.m_strName = _szName;
            info.m_vPosition = Maths::C2DVector<float>(_fX, _fY);
            T* pObject = Base::DynamicCast<T>(m_Game.CreateGameObject(info));
            m_pWorld->AddObject(nullptr, pObject);
            return pObject;
        }
        CTestStuff* PlaceStuff(float _fX, float _fY) { return Place<CTestStuff>("TestStuff", m_hStuffData, _fX, _fY); }

        // A frame: the animation player, then the world.
        void Frame(float _fDt = 0.1f)
        {
            m_pPlayer->Update(_fDt);
            m_pWorld->Update(_fDt);
        }
        void Frames(int _iCount, float _fDt = 0.1f)
        {
            for (int i = 0; i < _iCount; ++i)
                Frame(_fDt);
        }

        // A press and a release of the button at the window position, each
        // pushed to SDL and read by a frame of input.
        void Click(int _iX, int _iY, std::uint8_t _uButton = SDL_BUTTON_LEFT)
        {
            ClickThroughSdl(*m_pInput, s_uWindowID, _iX, _iY, _uButton);
        }
        void RightClick(int _iX, int _iY) { Click(_iX, _iY, SDL_BUTTON_RIGHT); }

        // The draws of the world's frame on the target.
        std::vector<CRecordedDraw> DrawWorld()
        {
            Engine::CRenderTarget* pTarget = m_pTarget;
            m_pWorld->Render(pTarget);
            m_pRenderer->Forget();
            m_pRenderer->RenderTargets();
            std::vector<CRecordedDraw> draws = m_pRenderer->m_Draws;
            m_pTarget->ClearRenderList();
            m_pTarget->ResetStacks();
            return draws;
        }

        std::int32_t StateOf(const Orx::CMarvin& _marvin) const
        {
            return _marvin.GetCurrentState() ? _marvin.GetCurrentState()->GetId() : -1;
        }

        static constexpr std::uint32_t s_uWindowID = 42;
        static constexpr const char* s_szTick = "Data\\Entities\\Marvin\\SFX\\TicOrder.ogg";

        CMarvinApp m_Game;
        CRecordingBackEnd* m_pRenderer;
        Engine::CResourceManager* m_pManager;
        Engine::CAnimationPlayer* m_pPlayer;
        CNotingSoundPlayer m_Sounds;
        Engine::CViewport* m_pTarget = nullptr;
        Game::CWorld* m_pWorld = nullptr;
        Engine::CSdlInputManager* m_pInput = nullptr;
        Engine::CTypedResourceHandle<Engine::CSound> m_hTick;
        Engine::CTypedResourceHandle<Game::CGameObjectData> m_hStuffData;
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hTickMaterial;
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hInactiveMaterial;
        Engine::CTypedResourceHandle<Orx::CMarvinData> m_hData;
    };
}
