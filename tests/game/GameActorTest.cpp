/*
 * Tests CGameActor: a test actor registers three states, and entering a state plays the actor
 * data's animation and sound of the state's name. The skin fixture builds actor data with a
 * triangle skin and Idle, Walk and Kick animations, and Kick carries a type-5 message at time
 * zero. Further tests cover an actor with no skin, mirroring, hit tests against skin bounds or
 * collision data, and sound effects on a loopback player. The rest cover creation through the
 * factory registry and effects launched into a world.
 */
#include "game/GameActor.h"

#include "engine/animation/2DCollisionData.h"
#include "engine/animation/Joint.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/Skin.h"
#include "engine/animation/SkinFixture.h"
#include "engine/sound/LoopbackSound.h"
#include "engine/sound/SoundTestSupport.h"
#include "engine/sound/WaveDecoder.h"
#include "game/GameObjectFactoryRegistry.h"
#include "game/GameVfx.h"
#include "game/World.h"
#include "game/WorldNode.h"
#include "game/WorldTestSupport.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    using ::Test::CJournalObject;
    // State ids passed to RegisterState, PushState and ChangeState.
    constexpr std::int32_t s_iIdle = 1;
    constexpr std::int32_t s_iWalk = 2;
    constexpr std::int32_t s_iKick = 3;

    class CTestActor;

    class CIdleState : public Game::CGameActorState<CTestActor>
    {
    public:
        using Game::CGameActorState<CTestActor>::CGameActorState;
        // Counts Action calls; the count is static, so tests reset it before counting.
        void Action() override { ++s_iActions; }
        static inline int s_iActions = 0;
    };

    class CKickState : public Game::CGameActorState<CTestActor>
    {
    public:
        using Game::CGameActorState<CTestActor>::CGameActorState;
        void Action() override { ++s_iActions; }
        static inline int s_iActions = 0;
    };

    class CTestActor : public Game::CGameActor
    {
        BASE_DECLARE_TYPE(CTestActor, Game::CGameActor)
    public:
        explicit CTestActor(const Game::CGameObjectInstanceInfo& _info) : Game::CGameActor(_info)
        {
            // Idle and Walk share CIdleState, so the animation played is chosen by the registered
            // name, not by the state class.
            RegisterState<CIdleState>(s_iIdle, "Idle");
            RegisterState<CIdleState>(s_iWalk, "Walk");
            RegisterState<CKickState>(s_iKick, "Kick");
        }
    };

    class GameActorTest : public ::Test::CSkinFixture
    {
    protected:
        // A ready actor data with a triangle skin (0,0)-(8,0)-(0,6) and a
        // "Pivot" joint at (2, 0).
        Engine::CTypedResourceHandle<Game::CGameActorData> ActorData(bool _bSkin)
        {
            Engine::CTypedResourceHandle<Game::CGameActorData> hData =
                Manager().GetOrCreateResource<Game::CGameActorData>(_bSkin ? "HeroData" : "GhostData");
            // The handle gives const access, and the test has to fill in the data before marking
            // it ready.
            auto* pData = const_cast<Game::CGameActorData*>(hData.Get());
            if (_bSkin)
            {
                Engine::CTypedResourceHandle<Engine::CSkinData> hSkin =
                    SkinData("Hero", {{"Body", 0.0f, 0.0f}, {"Pivot", 2.0f, 0.0f}});
                hSkin->SetVertices({Vertex(*hSkin, 0.0f, 0.0f, 0xFFFFFFFFu, "Body"),
                                    Vertex(*hSkin, 8.0f, 0.0f, 0xFFFFFFFFu, "Body"),
                                    Vertex(*hSkin, 0.0f, 6.0f, 0xFFFFFFFFu, "Body")},
                                   true, false, false);
                hSkin->SetIndices({0, 1, 2});
                hSkin->SetReady();
                pData->m_hSkin = hSkin;
            }
            // These lengths are what SetAnimation and GetAnimationLength report for each name.
            pData->SetAnimation("Idle", Animation("Idle.anim", 1.5f));
            pData->SetAnimation("Walk", Animation("Walk.anim", 0.75f));
            // "Kick" sends a "DoEvent" the moment it starts.
            Engine::CTypedResourceHandle<Engine::CAnimation> hKick = Animation("Kick.anim", 1.0f, {}, false);
            Engine::CAnimationMessage doEvent;
            doEvent.m_fTime = 0.0f;
            // Type id 5 is the message that the DoEvent test passes to OnAnimationMessage to run
            // the current state's Action.
            doEvent.m_iTypeId = 5;
            hKick->AddMessage(doEvent);
            hKick->SetReady();
            pData->SetAnimation("Kick", hKick);
            // Marked ready only after all three animations are set.
            pData->SetReady();
            return hData;
        }

        std::unique_ptr<CTestActor> MakeActor(const Engine::CTypedResourceHandle<Game::CGameActorData>& _hData)
        {
            Game::CGameObjectInstanceInfo info;
            info.m_hData = _hData;
            info.m_strTypeName = "Actor";
            // Built, then Init, then Activate, so that states pushed afterwards can play
            // animations on the skin.
            std::unique_ptr<CTestActor> pActor(new CTestActor(info));
            pActor->Init(info);
            pActor->Activate();
            return pActor;
        }
    };

    TEST_F(GameActorTest, EnteringAStatePlaysTheAnimationOfItsNameLoopingAndKeepsItsLength)
    {
        auto pActor = MakeActor(ActorData(true));
        ASSERT_NE(pActor->GetSkin(), nullptr);
        pActor->PushState(s_iIdle);
        // The pushed id 1 yields a CIdleState bound to this actor, and its length matches the Idle
        // animation's 1.5.
        auto* pState = dynamic_cast<CIdleState*>(pActor->GetCurrentState());
        ASSERT_NE(pState, nullptr);
        EXPECT_EQ(pState->GetActor(), pActor.get());
        EXPECT_FLOAT_EQ(pState->GetAnimationLength(), 1.5f);
        EXPECT_EQ(pActor->GetSkin()->GetAnimation(), pActor->GetActorData()->GetAnimation("Idle"));
        EXPECT_FLOAT_EQ(pActor->GetAnimationLength(), 1.5f);
    }

    TEST_F(GameActorTest, SetAnimationKeepsTheSameAnimationReplacesAnotherAndGivesZeroForAnUnknownName)
    {
        auto pActor = MakeActor(ActorData(true));
        Engine::CSkin& skin = *pActor->GetSkin();
        EXPECT_FLOAT_EQ(pActor->SetAnimation("Idle"), 1.5f);
        Engine::CAnimationTrack* pTrack = skin.GetTrack();
        ASSERT_NE(pTrack, nullptr);
        // Setting the same name again still returns 1.5 and keeps Idle with a track in place.
        EXPECT_FLOAT_EQ(pActor->SetAnimation("Idle"), 1.5f);
        EXPECT_EQ(skin.GetAnimation(), pActor->GetActorData()->GetAnimation("Idle"));
        ASSERT_NE(skin.GetTrack(), nullptr);
        EXPECT_FLOAT_EQ(pActor->SetAnimation("Walk"), 0.75f);
        EXPECT_EQ(skin.GetAnimation(), pActor->GetActorData()->GetAnimation("Walk"));
        // An unknown name returns 0 and leaves Walk playing, so the actor's length stays 0.75.
        EXPECT_FLOAT_EQ(pActor->SetAnimation("Jump"), 0.0f);
        EXPECT_EQ(skin.GetAnimation(), pActor->GetActorData()->GetAnimation("Walk")) << "unknown names change nothing";
        EXPECT_FLOAT_EQ(pActor->GetAnimationLength(), 0.75f);
    }

    TEST_F(GameActorTest, WithoutASkinTheSkinOperationsGiveTheirDefaultsAndNothingIsDrawn)
    {
        ::Test::CLogFile log;
        auto pActor = MakeActor(ActorData(false));
        EXPECT_EQ(pActor->GetSkin(), nullptr);
        // With no skin, SetAnimation gives 0 but GetAnimationLength gives 0.5, and scaling, the
        // cursor and the speed calls change nothing.
        EXPECT_FLOAT_EQ(pActor->SetAnimation("Idle"), 0.0f);
        EXPECT_FLOAT_EQ(pActor->GetAnimationLength(), 0.5f);
        EXPECT_FLOAT_EQ(pActor->GetScale(), 1.0f);
        pActor->Scale(3.0f);
        pActor->SetAnimationCursor(0.2f);
        pActor->SetAnimationSpeedRatio(2.0f);
        EXPECT_FLOAT_EQ(pActor->GetScale(), 1.0f);
        EXPECT_EQ(pActor->GetLocalBounds(), Maths::CRect<float>(0.0f, 0.0f, 0.0f, 0.0f));
        pActor->StopAnimation();
        // Stopping the animation without a skin logs both the message and the checked name.
        EXPECT_TRUE(log.Contains("Trying to stop animation on NULL Skin"));
        EXPECT_TRUE(log.Contains("m_pSkin"));
        Engine::CRenderTarget* pTarget = m_pTarget;
        pActor->Render(pTarget);
        EXPECT_TRUE(Draw().empty());
        // Mirroring still flips the flag even though there is no skin to change.
        pActor->Mirror();
        EXPECT_TRUE(pActor->IsMirrorred());
    }

    TEST_F(GameActorTest, MirrorTwiceRestoresThePlacementAndScale)
    {
        auto pActor = MakeActor(ActorData(true));
        Engine::CJoint* pRoot = pActor->GetSkin()->GetSkeleton()->GetRootJoint();
        const Maths::CMatrix mBefore = pRoot->GetLocalMatrix();
        const float fScale = pActor->GetScale();
        EXPECT_FALSE(pActor->IsMirrorred());
        pActor->Mirror();
        EXPECT_TRUE(pActor->IsMirrorred());
        // One flip negates m0 and shifts m12 by twice the pivot's x; with a pivot x of 2 the shift
        // is 4.
        EXPECT_FLOAT_EQ(pRoot->GetLocalMatrix().m0, -mBefore.m0);
        EXPECT_FLOAT_EQ(pRoot->GetLocalMatrix().m12, mBefore.m12 + 2.0f * pActor->GetSkin()->GetPivot().x);
        pActor->Mirror();
        EXPECT_FALSE(pActor->IsMirrorred());
        // Compared as text so that two flips must restore the matrix exactly, not just nearly.
        EXPECT_EQ(Maths::CMatrix::ToString(pRoot->GetLocalMatrix()), Maths::CMatrix::ToString(mBefore));
        EXPECT_FLOAT_EQ(pActor->GetScale(), fScale);
    }

    TEST_F(GameActorTest, DoEventRunsTheCurrentStatesActionAndIsIgnoredWithoutAState)
    {
        auto pActor = MakeActor(ActorData(true));
        CIdleState::s_iActions = 0;
        Engine::CAnimationMessage message;
        message.m_iTypeId = 5;
        // Before any state is pushed, the message is ignored and no Action runs.
        pActor->OnAnimationMessage(message);
        EXPECT_EQ(CIdleState::s_iActions, 0);
        pActor->PushState(s_iIdle);
        pActor->OnAnimationMessage(message);
        EXPECT_EQ(CIdleState::s_iActions, 1);
        message.m_iTypeId = 7;
        pActor->OnAnimationMessage(message);
        EXPECT_EQ(CIdleState::s_iActions, 1) << "other messages are ignored";
    }

    TEST_F(GameActorTest, ADoEventAsTheAnimationStartsGoesToTheStateBeingEntered)
    {
        // Entering runs before the state is on the stack: the message must
        // neither be lost (change from the only state) nor reach the state
        // below (push).
        const auto hData = ActorData(true);
        // Covers both push and change; in each case Kick's start message must run Kick's Action
        // once and Idle's not at all.
        for (const bool bPush : {false, true})
        {
            auto pActor = MakeActor(hData);
            pActor->PushState(s_iIdle);
            CIdleState::s_iActions = 0;
            CKickState::s_iActions = 0;
            if (bPush)
                pActor->PushState(s_iKick);
            else
                pActor->ChangeState(s_iKick);
            EXPECT_EQ(CKickState::s_iActions, 1) << (bPush ? "push" : "change");
            EXPECT_EQ(CIdleState::s_iActions, 0) << (bPush ? "push" : "change");
            EXPECT_EQ(pActor->GetMessageState(), pActor->GetCurrentState());
        }
    }

    TEST_F(GameActorTest, HitTestsUseTheCollisionDataWhenThereIsSomeElseTheSkinBounds)
    {
        auto hData = ActorData(true);
        auto pActor = MakeActor(hData);
        pActor->SetPosition(Maths::C2DVector<float>(100.0f, 50.0f));
        // Skin bounds around the pivot (-2,0)-(6,6), at (100,50).
        EXPECT_EQ(pActor->GetLocalBounds(), Maths::CRect<float>(-2.0f, 0.0f, 6.0f, 6.0f));
        EXPECT_TRUE(pActor->Contains(Maths::C2DVector<float>(104.0f, 52.0f)));
        EXPECT_FALSE(pActor->Contains(Maths::C2DVector<float>(4.0f, 2.0f)));
        EXPECT_TRUE(pActor->Overlaps(Maths::CRect<float>(105.0f, 55.0f, 120.0f, 60.0f)));
        EXPECT_TRUE(pActor->IntersectsCircle(Maths::C2DVector<float>(108.0f, 53.0f), 3.0f));

        // Collision rectangle (30,30)-(40,40) in the data's space, which is
        // the world moved by minus the position plus the pivot (2, 0).
        Engine::CTypedResourceHandle<Engine::C2DCollisionData> hCollision =
            Manager().GetOrCreateResource<Engine::C2DCollisionData>("Hero.col");
        // Once collision data exists it replaces the skin bounds. A data point maps to the world
        // as point + position - pivot: (30,30) becomes (128,80) and (40,40) becomes (138,90), so
        // (139,80) lies outside.
        hCollision->AddRect(Maths::CRect<float>(30.0f, 30.0f, 40.0f, 40.0f));
        hCollision->SetReady();
        const_cast<Game::CGameActorData*>(hData.Get())->m_hCollisionData = hCollision;
        EXPECT_FALSE(pActor->Contains(Maths::C2DVector<float>(104.0f, 52.0f))) << "skin bounds ignored";
        EXPECT_TRUE(pActor->Contains(Maths::C2DVector<float>(128.0f, 80.0f)));
        EXPECT_TRUE(pActor->Contains(Maths::C2DVector<float>(138.0f, 90.0f))) << "edges count";
        EXPECT_FALSE(pActor->Contains(Maths::C2DVector<float>(139.0f, 80.0f)));
        EXPECT_FALSE(pActor->Overlaps(Maths::CRect<float>(105.0f, 55.0f, 120.0f, 60.0f)));
        EXPECT_TRUE(pActor->Overlaps(Maths::CRect<float>(120.0f, 70.0f, 128.0f, 80.0f)));
        EXPECT_FALSE(pActor->IntersectsCircle(Maths::C2DVector<float>(108.0f, 53.0f), 3.0f));
        EXPECT_TRUE(pActor->IntersectsCircle(Maths::C2DVector<float>(125.0f, 85.0f), 3.0f));
        // Released so the shared actor data does not keep the collision resource after this test.
        const_cast<Game::CGameActorData*>(hData.Get())->m_hCollisionData.Release();
    }

    // The actor's sounds on the loopback player.
    class GameActorSoundTest : public GameActorTest
    {
    protected:
        GameActorSoundTest() { m_Application.SetSoundPlayer(m_Player.Get()); }
        ~GameActorSoundTest() override
        {
            // The application is detached before the player is reset, so it never points at a
            // player that has been destroyed.
            m_Application.SetSoundPlayer(nullptr);
            m_Player.Reset();
        }

        Engine::CTypedResourceHandle<Engine::CSound> Sound(const std::string& _strName)
        {
            return ::Test::Sound::MakeSound(Manager(), _strName, ::Test::Sound::WaveOf(44100),
                                            Engine::CWaveDecoder::GetInstance());
        }

        std::int32_t Playing(const Engine::CTypedResourceHandle<Engine::CSound>& _hSound) const
        {
            // Counts the player's playing instances of that sound.
            return m_Player->GetInstanceCount(_hSound);
        }

        ::Test::Sound::CLoopbackPlayer m_Player;
    };

    TEST_F(GameActorSoundTest, EnteringAStatePlaysTheSoundOfItsName)
    {
        auto hData = ActorData(true);
        auto hIdle = Sound("Data/Sounds/Idle.wav");
        // Registered as looping; pushing Idle plays it, and StopSfx under the same name stops it.
        const_cast<Game::CGameActorData*>(hData.Get())->SetSound("Idle", hIdle, true);
        auto pActor = MakeActor(hData);
        pActor->PushState(s_iIdle);
        EXPECT_EQ(Playing(hIdle), 1);
        pActor->StopSfx("Idle");
        EXPECT_EQ(Playing(hIdle), 0);
    }

    TEST_F(GameActorSoundTest, LoopingSoundsPlayOnceUnderANameOneShotsEveryTime)
    {
        auto hData = ActorData(true);
        auto* pData = const_cast<Game::CGameActorData*>(hData.Get());
        auto hEngine = Sound("Data/Sounds/Engine.wav");
        auto hClick = Sound("Data/Sounds/Click.wav");
        auto hHorn = Sound("Data/Sounds/Horn.wav");
        pData->SetSound("Engine", hEngine, true);
        pData->SetSound("Click", hClick, false);
        auto pActor = MakeActor(hData);

        // Looping Engine played twice runs once, while one-shot Click runs twice and is not
        // stopped by StopSfx; unknown names do nothing.
        pActor->PlaySfx("Engine");
        pActor->PlaySfx("Engine");
        EXPECT_EQ(Playing(hEngine), 1);
        pActor->PlaySfx("Click");
        pActor->PlaySfx("Click");
        EXPECT_EQ(Playing(hClick), 2);
        pActor->StopSfx("Click");
        EXPECT_EQ(Playing(hClick), 2) << "one-shot sounds are not remembered";
        pActor->PlaySfx("Nothing");
        pActor->StopSfx("Nothing");

        // The name's remembered track plays another sound than the data now
        // names: it stops and the new sound plays.
        pData->SetSound("Engine", hHorn, true);
        pActor->PlaySfx("Engine");
        EXPECT_EQ(Playing(hEngine), 0);
        EXPECT_EQ(Playing(hHorn), 1);
        pActor->StopSfx("Engine");
        EXPECT_EQ(Playing(hHorn), 0);
    }

    TEST_F(GameActorTest, TheRegistryCreatesAnActorFromTheActorType)
    {
        // A fresh registry creates an actor for the type name "Actor" without any AddFactory call,
        // and the actor gets the data's skin.
        Game::CGameObjectFactoryRegistry registry;
        Game::CGameObjectInstanceInfo info;
        info.m_hData = ActorData(true);
        info.m_strTypeName = "Actor";
        std::unique_ptr<Game::CGameObject> pObject(registry.CreateGameObject(info));
        auto* pActor = dynamic_cast<Game::CGameActor*>(pObject.get());
        ASSERT_NE(pActor, nullptr);
        EXPECT_NE(pActor->GetSkin(), nullptr);
    }

    // Effects launched by an actor of a world under the game application.
    class GameActorVfxTest : public ::Test::CWorldFixture
    {
    protected:
        GameActorVfxTest()
        {
            m_hActorData = m_pManager->GetOrCreateResource<Game::CGameActorData>("ActorData");
            // Ready actor data with no skin; the effect data is created but never set ready.
            const_cast<Game::CGameActorData*>(m_hActorData.Get())->SetReady();
            m_hVfxData = m_pManager->GetOrCreateResource<Engine::CVfxData>("Spark.ahsvfx");
        }
        ~GameActorVfxTest() override
        {
            // Releases the handles before the fixture's manager goes away.
            m_hActorData.Release();
            m_hVfxData.Release();
        }

        Game::CGameActor* MakeActor()
        {
            Game::CGameObjectInstanceInfo info;
            info.m_hData = m_hActorData;
            info.m_strTypeName = "Actor";
            info.m_vPosition = Maths::C2DVector<float>(12.0f, 34.0f);
            // Created through the game's factory registry; the tests that add it to a world leave
            // it there.
            return dynamic_cast<Game::CGameActor*>(m_Game.CreateGameObject(info));
        }

        Engine::CAnimationMessage PlayVfx(const std::vector<Base::CString>& _params)
        {
            Engine::CAnimationMessage message;
            message.m_iTypeId = 6;
            message.m_ParamArray = _params;
            message.m_ResourceUsed = m_hVfxData;
            return message;
        }

        Engine::CTypedResourceHandle<Game::CGameActorData> m_hActorData;
        Engine::CTypedResourceHandle<Engine::CVfxData> m_hVfxData;
    };

    TEST_F(GameActorVfxTest, PlayVfxPutsTheEffectBesideTheActorAtItsLocalPosition)
    {
        Game::CWorld world;
        CJournalObject* pParent = Make("Parent");
        world.AddObject(nullptr, pParent);
        Game::CGameActor* pActor = MakeActor();
        ASSERT_NE(pActor, nullptr);
        world.AddObject(pParent->GetNode(), pActor);

        // The first message gives only the effect name; the second adds the layer Front and the
        // depth 7.
        pActor->OnAnimationMessage(PlayVfx({"Spark.ahsvfx"}));
        pActor->OnAnimationMessage(PlayVfx({"Spark.ahsvfx", "Front", "7"}));
        // Both effects become siblings of the actor under Parent, giving three children.
        ASSERT_EQ(pParent->GetNode()->GetChildCount(), 3u);
        std::vector<Game::CGameVfx*> effects;
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            auto* pNode = static_cast<Game::CWorldNode*>(pParent->GetNode()->GetChild(i));
            if (auto* pVfx = dynamic_cast<Game::CGameVfx*>(pNode->GetObject()))
                effects.push_back(pVfx);
        }
        ASSERT_EQ(effects.size(), 2u);
        // Sibling order is not assumed; the effects are told apart by their layer.
        const Game::CGameVfx& first = effects[0]->GetDisplayLayer() == Game::DisplayLayer::Normal ? *effects[0] : *effects[1];
        const Game::CGameVfx& second = &first == effects[0] ? *effects[1] : *effects[0];
        EXPECT_EQ(first.GetDisplayLayer(), Game::DisplayLayer::Normal);
        // With no layer or depth given, an effect gets Normal and depth 0, sits at the actor's
        // position (12, 34) and has a lifetime of -1.
        EXPECT_EQ(first.GetDepth(), 0u);
        EXPECT_EQ(first.GetPosition(), Maths::C2DVector<float>(12.0f, 34.0f));
        EXPECT_FLOAT_EQ(first.GetLifeTime(), -1.0f);
        EXPECT_NE(first.GetResourceObject(), nullptr);
        EXPECT_EQ(second.GetDisplayLayer(), Game::DisplayLayer::Front);
        EXPECT_EQ(second.GetDepth(), 7u);
        EXPECT_NE(first.GetData().GetResource(), second.GetData().GetResource())
            << "each effect has its own data resource";
    }

    TEST_F(GameActorVfxTest, WithoutAWorldOrAVfxFactoryNothingIsLaunched)
    {
        // An actor in no world launches nothing when it receives the message.
        std::unique_ptr<Game::CGameActor> pLoose(MakeActor());
        pLoose->OnAnimationMessage(PlayVfx({"Spark.ahsvfx"}));

        ::Test::CLogFile log;
        Game::CWorld world;
        Game::CGameActor* pActor = MakeActor();
        world.AddObject(nullptr, pActor);
        // A "Vfx" factory that builds a CJournalObject makes the launch log "Invalid cast" and add
        // nothing, so the root keeps only the actor.
        m_Game.GetGameObjectFactoryRegistry()->AddFactory(
            new Game::CGameObjectFactory<CJournalObject, Game::CGameObjectData>(Base::CCRCString("Vfx")));
        pActor->OnAnimationMessage(PlayVfx({"Spark.ahsvfx"}));
        EXPECT_TRUE(log.Contains("Invalid cast"));
        EXPECT_EQ(world.GetRootNode()->GetChildCount(), 1u);
    }
}

