/*
 * Tests Marvin, the character steered by mouse clicks. A left click queues an order to a ground
 * point or to the object there, plays the tick once, and draws a marker for each queued order.
 * Frames walk him to each destination in turn, where SetAsTarget and Interact let the object
 * choose his action state. The action's animation and Do event then decide when its effect runs
 * and when he returns to Idle. The derived fixtures add, in turn, tools that change his animations
 * and wear out, products for his cargo, and a running level whose products fly to display images
 * before they count.
 */
#include "veve/actors/Marvin.h"

#include "engine/animation/Skin.h"
#include "game/GameZone.h"
#include "game/Traveler.h"
#include "game/WorldData.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/widgets/Form.h"
#include "veve/levels/Level.h"
#include "veve/levels/LevelData.h"
#include "veve/levels/LevelInfo.h"
#include "veve/support/MarvinFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
    using Vector = Maths::C2DVector<float>;
    using ::Test::CTestStuff;
    namespace State = Orx::MarvinState;

    // Counts the raises of Marvin's cargo event.
    struct CCargoCounter : Base::CEventSubscriber<void()>
    {
        // Called once per raise of the event the counter is registered to.
        void Invoke() override { ++m_iRaises; }
        int m_iRaises = 0;
    };

    // Returns how many times an object recorded the named call, such as "Drop".
    int CountOf(const std::vector<std::string>& _calls, const std::string& _strCall)
    {
        return static_cast<int>(std::count(_calls.begin(), _calls.end(), _strCall));
    }

    // The rectangle a quad's four vertices span, in the drawing object's frame.
    Maths::CRect<float> SpanOf(const ::Test::CRecordedDraw& _draw)
    {
        // Starts inverted so that the first vertex sets all four sides; a draw with no vertices
        // would leave it inverted.
        Maths::CRect<float> span(1e9f, 1e9f, -1e9f, -1e9f);
        for (std::uint32_t i = 0; i < _draw.m_uVertexCount; ++i)
        {
            // The first two floats of vertex i's first attribute are taken as its x and y.
            const float* pPosition = _draw.FloatsAt(i, 0);
            span.left = std::min(span.left, pPosition[0]);
            span.top = std::min(span.top, pPosition[1]);
            span.right = std::max(span.right, pPosition[0]);
            span.bottom = std::max(span.bottom, pPosition[1]);
        }
        return span;
    }

    class MarvinTest : public ::Test::CMarvinFixture
    {
    protected:
        // Frames until Marvin is out of Move (at most 400).
        void WalkOut(const Orx::CMarvin& _marvin)
        {
            // The first frame lets a queued order start the walk. The loop stops at 400 frames so
            // that a stuck walk fails the test instead of hanging.
            Frame();
            for (int i = 0; i < 400 && StateOf(_marvin) == State::Move; ++i)
                Frame();
        }

        std::vector<::Test::CRecordedDraw> DrawsWith(const std::string& _strMaterial)
        {
            std::vector<::Test::CRecordedDraw> result;
            // DrawWorld records every draw of the world; only those with the given material name
            // are kept.
            for (const ::Test::CRecordedDraw& draw : DrawWorld())
                if (draw.m_strMaterial == _strMaterial)
                    result.push_back(draw);
            return result;
        }

        Game::CGameZone* PlaceZone(float _fX, float _fY, float _fWidth, float _fHeight)
        {
            Engine::CTypedResourceHandle<Game::CGameZoneData> hZone =
                Ready(Manager().GetOrCreateResource<Game::CGameZoneData>("Zone.data"));
            // The handle gives const access, so the size is set through a cast. As the tests use
            // it, the zone covers (_fX, _fY) to (_fX + _fWidth, _fY + _fHeight).
            const_cast<Game::CGameZoneData&>(*hZone).m_Size = Maths::C2DSize<float>(_fWidth, _fHeight);
            return Place<Game::CGameZone>("GameZone", hZone, _fX, _fY, "GameplayZone");
        }
    };

    // Sixteen states, each registered under the converter's name; capacity 4 and speed 50 are the
    // Marvin data defaults.
    TEST_F(MarvinTest, StartsIdleWithTheSixteenStatesRegistered)
    {
        Orx::CMarvin* pMarvin = MakeMarvin();
        ASSERT_NE(pMarvin, nullptr);
        EXPECT_EQ(StateOf(*pMarvin), State::Idle);
        EXPECT_TRUE(pMarvin->IsActive());
        for (std::int32_t i = 0; i < State::Count; ++i)
            EXPECT_EQ(pMarvin->GetStateName(i), Orx::ConvertToString(static_cast<State::Type>(i)));
        EXPECT_EQ(pMarvin->GetCargoCapacity(), 4u);
        EXPECT_FLOAT_EQ(pMarvin->GetSpeed(), 50.0f);
    }

    TEST_F(MarvinTest, ALeftClickOnGroundQueuesAWalkOrderPlaysTheTickOnceAndDrawsOneMarkerThere)
    {
        Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
        Click(300, 200);
        // A ground click makes one order whose destination and marker are both the click point and
        // which has no target.
        ASSERT_EQ(pMarvin->GetOrders().size(), 1u);
        const Orx::CMarvin::SOrder& order = pMarvin->FrontOrder();
        EXPECT_EQ(order.m_vDestination, Vector(300.0f, 200.0f));
        EXPECT_EQ(order.m_vMarker, Vector(300.0f, 200.0f));
        EXPECT_EQ(order.GetTarget(), nullptr);

        // One tick per accepted click, played once with no fade-in.
        ASSERT_EQ(m_Sounds.m_Played.size(), 1u);
        EXPECT_EQ(m_Sounds.m_Played[0].m_strName, std::string(Engine::GetResourceName(m_hTick)));
        EXPECT_FALSE(m_Sounds.m_Played[0].m_bLoop);
        EXPECT_EQ(m_Sounds.m_Played[0].m_fFadeIn, 0.0f);

        // Of the Tick material's pixel size (6 x 4), centred on the click, in
        // Marvin's frame.
        EXPECT_TRUE(DrawsWith("Tick").empty());
        // Ground orders are marked in InactiveTick, with nothing drawn in Tick; Tick marks orders
        // that have a target.
        const std::vector<::Test::CRecordedDraw> markers = DrawsWith("InactiveTick");
        ASSERT_EQ(markers.size(), 1u);
        // Worked example: a 6 x 4 quad centred on (300, 200) spans (297, 198) to (303, 202) in the
        // world. Marvin stands at (100, 100), so in his frame it spans (197, 98) to (203, 102).
        EXPECT_EQ(SpanOf(markers[0]), Maths::CRect<float>(197.0f, 98.0f, 203.0f, 102.0f));
    }

    TEST_F(MarvinTest, OutsideTheGameplayZoneClicksAreRefusedOnceTheZoneIsFound)
    {
        Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
        PlaceZone(50.0f, 50.0f, 150.0f, 150.0f);
        // Marvin learns of the zone only at his first update, so this click outside it still
        // queues.
        Click(500, 500);
        EXPECT_EQ(pMarvin->GetOrders().size(), 1u) << "before the zone is found every click counts";
        // The order is dropped so the cases below count from an empty queue; the next frame finds
        // the zone.
        pMarvin->PopOrder();
        Frame();
        ASSERT_NE(pMarvin->GetGameplayZone(), nullptr);
        // Cleared so each case compares against fresh sound counts.
        m_Sounds.m_Played.clear();

        struct
        {
            int m_iX;
            int m_iY;
            bool m_bAccepted;
        } const cases[] = {{500, 500, false}, {49, 100, false}, {150, 150, true}, {200, 200, true}, {50, 50, true}};
        for (const auto& testCase : cases)
        {
            const std::size_t uBefore = pMarvin->GetOrders().size();
            const std::size_t uSounds = m_Sounds.m_Played.size();
            Click(testCase.m_iX, testCase.m_iY);
            EXPECT_EQ(pMarvin->GetOrders().size(), uBefore + (testCase.m_bAccepted ? 1 : 0))
                << testCase.m_iX << "," << testCase.m_iY;
            // The tick plays only for accepted clicks.
            EXPECT_EQ(m_Sounds.m_Played.size(), uSounds + (testCase.m_bAccepted ? 1 : 0))
                << testCase.m_iX << "," << testCase.m_iY;
        }
    }

    TEST_F(MarvinTest, ClicksTheGuiTookOrWhileMarvinOrHisWorldIsInactiveAreIgnored)
    {
        Orx::CMarvin* pMarvin = MakeMarvin();
        ::Test::CRecordingGui gui;
        gui.m_bTake = true;
        struct
        {
            const char* m_szCase;
            // The cases are captureless generic lambdas, which convert to these function pointers.
            // m_pBefore makes clicks ignored, and m_pAfter undoes it.
            void (*m_pBefore)(::Test::CMarvinApp&, ::Test::CRecordingGui&, Orx::CMarvin&, Game::CWorld&);
            void (*m_pAfter)(::Test::CMarvinApp&, ::Test::CRecordingGui&, Orx::CMarvin&, Game::CWorld&);
        } const cases[] = {
            {"gui", [](auto& _game, auto& _gui, auto&, auto&) { _game.SetInterfaceHandler(&_gui); },
             [](auto& _game, auto&, auto&, auto&) { _game.SetInterfaceHandler(nullptr); }},
            {"marvin", [](auto&, auto&, auto& _marvin, auto&) { _marvin.Deactivate(); },
             [](auto&, auto&, auto& _marvin, auto&) { _marvin.Activate(); }},
            {"world", [](auto&, auto&, auto&, auto& _world) { _world.Deactivate(); },
             [](auto&, auto&, auto&, auto& _world) { _world.Activate(); }},
        };
        for (const auto& testCase : cases)
        {
            // Each cause is applied alone: a GUI that takes the click, Marvin deactivated, or his
            // world deactivated. Both buttons are tried.
            testCase.m_pBefore(m_Game, gui, *pMarvin, *m_pWorld);
            Click(300, 200);
            RightClick(300, 200);
            testCase.m_pAfter(m_Game, gui, *pMarvin, *m_pWorld);
            EXPECT_TRUE(pMarvin->GetOrders().empty()) << testCase.m_szCase;
            EXPECT_TRUE(m_Sounds.m_Played.empty()) << testCase.m_szCase;
        }
        // With all three causes undone, a click queues again.
        Click(300, 200);
        EXPECT_EQ(pMarvin->GetOrders().size(), 1u) << "active again";
    }

    TEST_F(MarvinTest, AnOrderOnAnObjectWalksAtHisSpeedToItsInteractionPointAndHandsOver)
    {
        Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
        // The stuff's interaction point lies 5 units right and 5 down from its position: (195, 95)
        // gives (200, 100).
        CTestStuff* pStuff = PlaceStuff(195.0f, 95.0f);
        Click(198, 99);
        ASSERT_EQ(pMarvin->GetOrders().size(), 1u);
        // A copy, so it stays readable after the order leaves the queue.
        const Orx::CMarvin::SOrder order = pMarvin->FrontOrder();
        EXPECT_EQ(order.GetTarget(), static_cast<Orx::IInteractiveStuff*>(pStuff));
        EXPECT_EQ(order.m_vDestination, Vector(200.0f, 100.0f));
        // The marker lands near the destination but not on it.
        EXPECT_LE(std::fabs(order.m_vMarker.x - 200.0f), 10.0f);
        EXPECT_LE(std::fabs(order.m_vMarker.y - 100.0f), 10.0f);
        EXPECT_NE(order.m_vMarker, order.m_vDestination);
        ASSERT_EQ(DrawsWith("Tick").size(), 1u);

        // The first update only enters Move; he has not moved yet.
        Frame();
        EXPECT_EQ(StateOf(*pMarvin), State::Move);
        EXPECT_EQ(pMarvin->GetWorldPosition(), Vector(100.0f, 100.0f));
        // Speed 50, steps of 0.1 s: 5 units an update, 100 units to go.
        for (int i = 1; i <= 19; ++i)
        {
            Frame();
            EXPECT_NEAR(pMarvin->GetWorldPosition().x, 100.0f + 5.0f * i, 1e-3f) << i;
        }
        EXPECT_TRUE(pStuff->m_Calls.empty());
        // The twentieth step reaches x 200 and hands over at once: SetAsTarget, then Interact,
        // which chooses Drop.
        Frame();
        EXPECT_EQ(pMarvin->GetWorldPosition(), Vector(200.0f, 100.0f)) << "exactly on the point, not on the marker";
        EXPECT_EQ(pStuff->m_Calls, (std::vector<std::string>{"SetAsTarget", "Interact"}));
        EXPECT_EQ(StateOf(*pMarvin), State::Drop);
        EXPECT_EQ(pMarvin->GetTarget(), static_cast<Orx::IInteractiveStuff*>(pStuff));
        // The order leaves the queue once he arrives.
        EXPECT_FALSE(pMarvin->HasOrders());
    }

    TEST_F(MarvinTest, TheFirstObjectOfTheCellWinsAndOrdersAreServedOldestFirst)
    {
        Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
        // First and second both stand at (120, 95); a click on that cell hits the one placed
        // first.
        CTestStuff* pFirst = PlaceStuff(120.0f, 95.0f);
        CTestStuff* pSecond = PlaceStuff(120.0f, 95.0f);
        CTestStuff* pThird = PlaceStuff(80.0f, 95.0f);
        // Choosing Idle ends each interaction at once, so the next order can start.
        for (CTestStuff* pStuff : {pFirst, pSecond, pThird})
            pStuff->m_eChoice = State::Idle;
        Click(125, 100);
        Click(85, 100);
        ASSERT_EQ(pMarvin->GetOrders().size(), 2u);
        EXPECT_EQ(DrawsWith("Tick").size(), 2u) << "every queued order keeps its marker";
        EXPECT_EQ(pMarvin->FrontOrder().GetTarget(), static_cast<Orx::IInteractiveStuff*>(pFirst));

        // The first walk, to (125, 100), serves the first order, so pFirst gets SetAsTarget and
        // Interact.
        WalkOut(*pMarvin);
        EXPECT_EQ(pFirst->m_Calls.size(), 2u);
        EXPECT_TRUE(pThird->m_Calls.empty());
        // Two frames let the Idle action end and the second order's walk start.
        Frames(2);
        WalkOut(*pMarvin);
        EXPECT_EQ(pThird->m_Calls.size(), 2u);
        EXPECT_TRUE(pSecond->m_Calls.empty());
        // The third stuff, at (80, 95), has its interaction point at (85, 100).
        EXPECT_EQ(pMarvin->GetWorldPosition(), Vector(85.0f, 100.0f));
    }

    // Orders, the current target and the zone follow their objects' lives:
    // a destroyed one reads as none, and play goes on (AddressSanitizer sees
    // any use of a freed object).
    TEST_F(MarvinTest, ObjectsDestroyedWhileOrderedOrTargetedReadAsNoneAndPlayGoesOn)
    {
        Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
        Game::CGameZone* pZone = PlaceZone(0.0f, 0.0f, 400.0f, 300.0f);
        CTestStuff* pFirst = PlaceStuff(120.0f, 95.0f);
        CTestStuff* pSecond = PlaceStuff(195.0f, 95.0f);
        // One frame so that Marvin finds the zone before the clicks.
        Frame();
        ASSERT_EQ(pMarvin->GetGameplayZone(), pZone);
        Click(125, 100);
        Click(198, 99);
        ASSERT_EQ(pMarvin->GetOrders().size(), 2u);

        // The waiting order's target goes: its order walks to the same place.
        m_pWorld->DestroyObject(pSecond);
        Frame();
        ASSERT_EQ(pMarvin->GetOrders().size(), 2u);
        // The order keeps the destination it was given when queued, so the walk is unchanged.
        EXPECT_EQ(pMarvin->GetOrders()[1].GetTarget(), nullptr);
        EXPECT_EQ(pMarvin->GetOrders()[1].m_vDestination, Vector(200.0f, 100.0f));
        // With its target gone, the second marker turns from Tick to InactiveTick.
        EXPECT_EQ(DrawsWith("Tick").size(), 1u);
        EXPECT_EQ(DrawsWith("InactiveTick").size(), 1u);

        // The first target goes while Marvin acts on it (a drop waiting for
        // its event): the action finds no target.
        WalkOut(*pMarvin);
        ASSERT_EQ(StateOf(*pMarvin), State::Drop);
        ASSERT_EQ(pMarvin->GetTarget(), static_cast<Orx::IInteractiveStuff*>(pFirst));
        // Destroyed while the Drop waits for its Do event.
        m_pWorld->DestroyObject(pFirst);
        Frame();
        EXPECT_EQ(pMarvin->GetTarget(), nullptr);
        // The Drop plays out with no target, and then the next order's walk starts; the loop
        // allows it up to 20 frames.
        for (int i = 0; i < 20 && StateOf(*pMarvin) != State::Move; ++i)
            Frame();
        WalkOut(*pMarvin);
        EXPECT_EQ(pMarvin->GetWorldPosition(), Vector(200.0f, 100.0f));
        EXPECT_EQ(StateOf(*pMarvin), State::Idle);
        EXPECT_FALSE(pMarvin->HasOrders());

        // The zone goes: clicks are no longer held to it.
        m_pWorld->DestroyObject(pZone);
        Frame();
        EXPECT_EQ(pMarvin->GetGameplayZone(), nullptr);
        // (600, 500) lies outside the zone that covered (0, 0) to (400, 300). With the zone gone,
        // the click is accepted and walked.
        Click(600, 500);
        EXPECT_EQ(pMarvin->GetOrders().size(), 1u);
        WalkOut(*pMarvin);
        EXPECT_EQ(pMarvin->GetWorldPosition(), Vector(600.0f, 500.0f));
    }

    TEST_F(MarvinTest, ARightClickEmptiesTheQueueStopsAWalkOnTheSpotButNotAnAction)
    {
        Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
        // Two orders are queued; after three frames he is walking to the first.
        Click(300, 100);
        Click(400, 100);
        Frames(3);
        ASSERT_EQ(StateOf(*pMarvin), State::Move);
        const Vector vWhere = pMarvin->GetWorldPosition();
        // The clicked point plays no part: any right click clears the queue.
        RightClick(10, 10);
        EXPECT_FALSE(pMarvin->HasOrders());
        // The walk stops where he stood at the right click.
        Frame();
        EXPECT_EQ(StateOf(*pMarvin), State::Idle);
        EXPECT_EQ(pMarvin->GetWorldPosition(), vWhere);

        // Placed so its interaction point is (vWhere.x + 10, vWhere.y), a short walk away; the
        // click below lands on it.
        CTestStuff* pStuff = PlaceStuff(vWhere.x + 5.0f, vWhere.y - 5.0f);
        Click(static_cast<int>(vWhere.x) + 7, static_cast<int>(vWhere.y) - 3);
        WalkOut(*pMarvin);
        ASSERT_EQ(StateOf(*pMarvin), State::Drop);
        // During an action, the new order and its clearing change nothing: the Drop runs once and
        // ends in Idle, with no walk to (500, 500).
        Click(500, 500);
        RightClick(500, 500);
        Frames(6);
        EXPECT_EQ(CountOf(pStuff->m_Calls, "Drop"), 1) << "the action finished";
        EXPECT_EQ(StateOf(*pMarvin), State::Idle);
    }

    TEST_F(MarvinTest, AnActionRunsOncePerDoEventAlsoWhenItsAnimationWrapsWhileDeactivated)
    {
        Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
        CTestStuff* pStuff = PlaceStuff(95.0f, 95.0f);
        Click(97, 97);
        WalkOut(*pMarvin);
        ASSERT_EQ(StateOf(*pMarvin), State::Drop);
        // Three frames reach the Do event, which calls Drop once.
        Frames(3);
        ASSERT_EQ(CountOf(pStuff->m_Calls, "Drop"), 1);
        pMarvin->Deactivate();
        // During twenty inactive frames the state keeps its elapsed time, and no second Drop is
        // sent.
        Frames(20);
        EXPECT_EQ(StateOf(*pMarvin), State::Drop);
        EXPECT_EQ(CountOf(pStuff->m_Calls, "Drop"), 1) << "the looping animation sent it again at each wrap";
        pMarvin->Activate();
        // Two active frames finish the remaining time.
        Frames(2);
        EXPECT_EQ(StateOf(*pMarvin), State::Idle) << "the time counts only while active";
    }

    TEST_F(MarvinTest, ADoEventAtTheStartOfTheAnimationRunsTheActionOnEntering)
    {
        Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
        CTestStuff* pStuff = PlaceStuff(95.0f, 95.0f);
        pStuff->m_eChoice = State::Grab;
        // An animation 0.5 s long with its Do event at the start, so the Grab runs as the state is
        // entered.
        Data().SetAnimation("Grab", Animation("GrabAtOnce.anim", 0.5f, 0.0f));
        Click(97, 97);
        WalkOut(*pMarvin);
        ASSERT_EQ(StateOf(*pMarvin), State::Grab);
        EXPECT_EQ(CountOf(pStuff->m_Calls, "Grab"), 1);
        // 0.8 s is past the 0.5 s length: the state is Idle, and there is still only one Grab.
        Frames(8);
        EXPECT_EQ(CountOf(pStuff->m_Calls, "Grab"), 1);
        EXPECT_EQ(StateOf(*pMarvin), State::Idle);
    }

    TEST_F(MarvinTest, WithoutDoEventAnActionEndsAfterItsDurationWithoutEffectAndWithoutAnimationAtOnce)
    {
        Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
        CTestStuff* pStuff = PlaceStuff(95.0f, 95.0f);
        // An animation 0.5 s long with no Do event (-1).
        Data().SetAnimation("Drop", Animation("SilentDrop.anim", 0.5f, -1.0f));
        Click(97, 97);
        WalkOut(*pMarvin);
        ASSERT_EQ(StateOf(*pMarvin), State::Drop);
        const auto* pState = dynamic_cast<const Orx::CMarvinState*>(pMarvin->GetCurrentState());
        ASSERT_NE(pState, nullptr);
        EXPECT_FLOAT_EQ(pState->GetDuration(), 0.5f);
        // After 0.4 s he is still in Drop; the fifth frame reaches 0.5 s and ends it, with Drop
        // never called.
        Frames(4);
        EXPECT_EQ(StateOf(*pMarvin), State::Drop);
        Frame();
        EXPECT_EQ(StateOf(*pMarvin), State::Idle);
        EXPECT_EQ(CountOf(pStuff->m_Calls, "Drop"), 0);

        // "Activate" has no animation: duration 0, over at its first update.
        pStuff->m_eChoice = State::Activate;
        Click(97, 97);
        WalkOut(*pMarvin);
        ASSERT_EQ(StateOf(*pMarvin), State::Activate);
        EXPECT_FLOAT_EQ(dynamic_cast<const Orx::CMarvinState*>(pMarvin->GetCurrentState())->GetDuration(), 0.0f);
        Frame();
        EXPECT_EQ(StateOf(*pMarvin), State::Idle);
    }

    TEST_F(MarvinTest, AnInterfaceTargetIsCastBackToItsClass)
    {
        Orx::CMarvin* pMarvin = MakeMarvin();
        CTestStuff* pStuff = PlaceStuff(10.0f, 10.0f);
        // SetTarget stores the stuff as an interface pointer.
        pMarvin->SetTarget(*pStuff);
        EXPECT_EQ(Base::DynamicCast<CTestStuff>(pMarvin->GetTarget()), pStuff);
        // Casting to another interface of the same object adjusts the pointer, hence the
        // comparison with static_cast.
        EXPECT_EQ(Base::DynamicCast<Orx::IHasGrabAndDrop>(pMarvin->GetTarget()),
                  static_cast<Orx::IHasGrabAndDrop*>(pStuff));
        EXPECT_EQ(Base::DynamicCast<Orx::CMarvinTool>(pMarvin->GetTarget()), nullptr);
        // With true as the second argument, a failed cast ends the program instead of returning
        // null.
        EXPECT_DEATH(Base::DynamicCast<Orx::CMarvinTool>(pMarvin->GetTarget(), true),
                     "Bad cast, object type is not this one");
    }

    // Tools lying at (195, 90) with a 10 x 20 patch: Marvin, at (100, 100),
    // stands at (200, 100) to take them.
    class MarvinToolTest : public MarvinTest
    {
    protected:
        MarvinToolTest()
        {
            // One 10 x 20 patch shared by every tool this fixture places.
            m_hPatch = Ready(Manager().GetOrCreateResource<Engine::CPatchData>("Tool.ahspatch"));
            const_cast<Engine::CPatchData&>(*m_hPatch).SetSize(Maths::C2DSize<float>(10.0f, 20.0f));
        }
        ~MarvinToolTest() override { m_hPatch.Release(); }

        Orx::CMarvinTool* PlaceTool(const std::string& _strName, std::uint32_t _uUses, float _fX = 195.0f,
                                    float _fY = 90.0f)
        {
            // Each name gets its own data file, so tools with different names keep separate data.
            // The move animation stays empty.
            Engine::CTypedResourceHandle<Orx::CMarvinToolData> hData =
                Ready(Manager().GetOrCreateResource<Orx::CMarvinToolData>(_strName + ".ahsmarvintool"));
            auto& data = const_cast<Orx::CMarvinToolData&>(*hData);
            data.m_strName = _strName;
            data.m_uUsesCount = _uUses;
            data.m_hPatch = m_hPatch;
            data.m_strMarvinIdleAnim = "ToolIdle";
            data.m_strMarvinPickUpAnim = "ToolPickUp";
            return Place<Orx::CMarvinTool>("MarvinTool", hData, _fX, _fY);
        }

        bool Plays(const Orx::CMarvin& _marvin, const char* _szAnimation)
        {
            // Compares the skin's current animation with the one Marvin's data gives under that
            // name.
            return _marvin.GetSkin()->GetAnimation() == m_hData->GetAnimation(_szAnimation);
        }

        // A click on the tool at (195, 90) and the walk there.
        void TakeTool(Orx::CMarvin& _marvin)
        {
            // (197, 95) lies inside the patch, which spans (195, 90) to (205, 110).
            Click(197, 95);
            WalkOut(_marvin);
        }
        // A tool action (Dig) on a thing beside the tools, played through.
        void Dig(Orx::CMarvin& _marvin, CTestStuff& _stuff)
        {
            _stuff.m_eChoice = State::Dig;
            // Clicks two units into the stuff, which hits it.
            Click(static_cast<int>(_stuff.GetPosition().x) + 2, static_cast<int>(_stuff.GetPosition().y) + 2);
            WalkOut(_marvin);
            EXPECT_EQ(StateOf(_marvin), State::Dig);
            // Eight frames play the Dig through to Idle.
            Frames(8);
        }

        Engine::CTypedResourceHandle<Engine::CPatchData> m_hPatch;
    };

    TEST_F(MarvinToolTest, AVisibleToolIsCarriedFromArrivalAndItsAnimationsReplaceHisWhereItNamesOne)
    {
        Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
        Orx::CMarvinTool* pTool = PlaceTool("Hoe", 1);
        Vector vPoint;
        // The interaction point is the patch centre: (195 + 10 / 2, 90 + 20 / 2) = (200, 100).
        EXPECT_EQ(pTool->GetInteractionPoint(vPoint, Vector(0.0f, 0.0f)), Vector(200.0f, 100.0f));
        EXPECT_TRUE(Plays(*pMarvin, "Idle"));
        TakeTool(*pMarvin);
        // He holds the tool from his arrival, before PickUp has played.
        EXPECT_EQ(pMarvin->GetTool(), pTool);
        EXPECT_EQ(pTool->GetHolder(), pMarvin);
        EXPECT_EQ(StateOf(*pMarvin), State::PickUp);
        EXPECT_TRUE(Plays(*pMarvin, "ToolPickUp"));
        // Eleven frames end the pick-up; Idle then plays the tool's idle animation.
        Frames(11);
        EXPECT_EQ(StateOf(*pMarvin), State::Idle);
        EXPECT_TRUE(Plays(*pMarvin, "ToolIdle"));
        Click(300, 100);
        Frame();
        EXPECT_EQ(StateOf(*pMarvin), State::Move);
        // An empty animation name in the tool keeps Marvin's own animation.
        EXPECT_TRUE(Plays(*pMarvin, "Move")) << "the tool names no move animation";
    }

    TEST_F(MarvinToolTest, TheSameToolAgainIsPutBackAnotherOneIsExchangedAndTheirUsesStartOver)
    {
        Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
        Orx::CMarvinTool* pHoe = PlaceTool("Hoe", 2);
        Orx::CMarvinTool* pCan = PlaceTool("Can", 2, 195.0f, 150.0f);
        CTestStuff* pBed = PlaceStuff(250.0f, 95.0f);

        TakeTool(*pMarvin);
        Frames(11);
        Dig(*pMarvin, *pBed);
        // GetUses counts the uses made and GetRemainingUses what is left: 1 and 1 out of 2.
        EXPECT_EQ(pHoe->GetUses(), 1u);
        EXPECT_EQ(pHoe->GetRemainingUses(), 1u);
        // Taking the tool he already holds puts it back: Drop, no tool, and its uses back to 0.
        TakeTool(*pMarvin);
        EXPECT_EQ(pMarvin->GetTool(), nullptr);
        EXPECT_EQ(StateOf(*pMarvin), State::Drop);
        EXPECT_TRUE(Plays(*pMarvin, "Drop"));
        EXPECT_EQ(pHoe->GetUses(), 0u);
        // Six frames finish the Drop.
        Frames(6);

        TakeTool(*pMarvin);
        Frames(11);
        Dig(*pMarvin, *pBed);
        ASSERT_EQ(pHoe->GetUses(), 1u);
        // A click on the can at (195, 150) exchanges the tools: the can is taken, the hoe's uses
        // reset, and the hoe still names him as its holder.
        Click(197, 155);
        WalkOut(*pMarvin);
        EXPECT_EQ(pMarvin->GetTool(), pCan);
        EXPECT_EQ(StateOf(*pMarvin), State::PickUp);
        EXPECT_EQ(pHoe->GetUses(), 0u);
        EXPECT_EQ(pHoe->GetHolder(), pMarvin) << "the holder stays";
    }

    TEST_F(MarvinToolTest, ToolActionsUseTheToolUpAfterItsUsesCount)
    {
        struct
        {
            std::uint32_t m_uUsesCount;
            int m_iActions;
        } const cases[] = {{1, 1}, {0, 1}, {2, 2}};
        for (const auto& testCase : cases)
        {
            Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
            // A distinct name per case, so each case has its own data file.
            Orx::CMarvinTool* pTool = PlaceTool("Tool" + std::to_string(testCase.m_uUsesCount), testCase.m_uUsesCount);
            CTestStuff* pBed = PlaceStuff(250.0f, 95.0f);
            TakeTool(*pMarvin);
            Frames(11);
            for (int i = 1; i <= testCase.m_iActions; ++i)
            {
                ASSERT_EQ(pMarvin->GetTool(), pTool) << testCase.m_uUsesCount << " before action " << i;
                Dig(*pMarvin, *pBed);
            }
            EXPECT_EQ(pMarvin->GetTool(), nullptr) << testCase.m_uUsesCount;
            EXPECT_EQ(pTool->GetUses(), 0u) << testCase.m_uUsesCount;
            // Everything is destroyed and a frame is run, so the next case starts with an empty
            // world.
            for (Game::CGameObject* pObject : {static_cast<Game::CGameObject*>(pMarvin),
                                               static_cast<Game::CGameObject*>(pTool),
                                               static_cast<Game::CGameObject*>(pBed)})
                m_pWorld->DestroyObject(pObject);
            Frame();
        }
    }

    TEST_F(MarvinToolTest, AnInvisibleToolIsNotTakenAndItsDropGivesTheLastTargetNothing)
    {
        Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
        Orx::CMarvinTool* pTool = PlaceTool("Hoe", 1);
        // Hidden, so a click on it does not take it.
        pTool->SetVisible(false);
        CTestStuff* pMachine = PlaceStuff(95.0f, 95.0f);
        pMachine->m_eChoice = State::Operate;
        Click(97, 97);
        WalkOut(*pMarvin);
        ASSERT_EQ(StateOf(*pMarvin), State::Operate);
        ASSERT_EQ(pMarvin->GetTarget(), static_cast<Orx::IInteractiveStuff*>(pMachine));

        // The click on the hidden tool still ends in a Drop, but with tool and target cleared, so
        // the machine receives no Drop call.
        TakeTool(*pMarvin);
        EXPECT_EQ(StateOf(*pMarvin), State::Drop);
        EXPECT_EQ(pMarvin->GetTool(), nullptr);
        EXPECT_EQ(pMarvin->GetTarget(), nullptr);
        Frames(6);
        EXPECT_EQ(CountOf(pMachine->m_Calls, "Drop"), 0);
        EXPECT_EQ(StateOf(*pMarvin), State::Idle);
    }

    TEST_F(MarvinToolTest, GrabOnAToolIsReportedAndChangesNothing)
    {
        Orx::CMarvin* pMarvin = MakeMarvin();
        Orx::CMarvinTool* pTool = PlaceTool("Hoe", 1);
        ::Test::CLogFile log;
        // Grab and Drop on a tool only log the line checked below; neither the tool nor the cargo
        // changes.
        pTool->Grab(*pMarvin);
        pTool->Drop(*pMarvin);
        EXPECT_TRUE(log.Contains("Ho h\xE9 ho"));
        EXPECT_EQ(pMarvin->GetTool(), nullptr);
        EXPECT_EQ(pMarvin->GetProductCount(), 0u);
    }

    TEST_F(MarvinToolTest, AToolWithoutPatchStandsAtItsPosition)
    {
        Engine::CTypedResourceHandle<Orx::CMarvinToolData> hData =
            Ready(Manager().GetOrCreateResource<Orx::CMarvinToolData>("Bare.ahsmarvintool"));
        Orx::CMarvinTool* pTool = Place<Orx::CMarvinTool>("MarvinTool", hData, 30.0f, 40.0f);
        Vector vPoint;
        // With no patch, the interaction point is the tool's own position and its bounds are zero.
        EXPECT_EQ(pTool->GetInteractionPoint(vPoint, Vector(1.0f, 1.0f)), Vector(30.0f, 40.0f));
        EXPECT_EQ(pTool->GetLocalBounds(), Maths::CRect<float>(0.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(pTool->GetName(), "");
        // The data defaults: an empty name and one use.
        EXPECT_EQ(pTool->GetRemainingUses(), 1u);
    }

    // Products of one kind with a 12 x 8 patch.
    class MarvinCargoTest : public MarvinTest
    {
    protected:
        MarvinCargoTest()
        {
            m_hPatch = Ready(Manager().GetOrCreateResource<Engine::CPatchData>("Egg.ahspatch"));
            // The patch's size and material are what a flying product shows; the flight test
            // expects 12 x 8 and this material.
            const_cast<Engine::CPatchData&>(*m_hPatch).SetSize(Maths::C2DSize<float>(12.0f, 8.0f));
            const_cast<Engine::CPatchData&>(*m_hPatch).SetMaterial(m_hTickMaterial);
            // Every product MakeProduct builds shares this kind.
            m_hProduct = Ready(Manager().GetOrCreateResource<Orx::CProductData>("Egg.ahsproduct"));
            const_cast<Orx::CProductData&>(*m_hProduct).m_hPatch = m_hPatch;
        }
        ~MarvinCargoTest() override
        {
            m_hProduct.Release();
            m_hPatch.Release();
        }

        // A product as a maker makes one: in no world.
        Orx::CProduct* MakeProduct()
        {
            // Created outside any world, so a product that Marvin does not keep must be deleted by
            // the test.
            Game::CGameObjectInstanceInfo info;
            info.m_hData = m_hProduct;
            info.m_strTypeName = "Product";
            return Base::DynamicCast<Orx::CProduct>(m_Game.CreateGameObject(info), true);
        }

        Engine::CTypedResourceHandle<Engine::CPatchData> m_hPatch;
        Engine::CTypedResourceHandle<Orx::CProductData> m_hProduct;
    };

    TEST_F(MarvinCargoTest, WithoutARunningLevelAProductEntersTheCargoAtOnce)
    {
        Orx::CMarvin* pMarvin = MakeMarvin();
        CCargoCounter counter;
        pMarvin->RegisterToEventCargoChanged(&counter);
        std::vector<Orx::CProduct*> products;
        for (int i = 0; i < 4; ++i)
        {
            // Capacity is 4 by default: there is room before each of the four adds and none after.
            EXPECT_TRUE(pMarvin->HasCargoRoom()) << i;
            products.push_back(MakeProduct());
            // No level is running, so each product enters the cargo and raises the event at once.
            pMarvin->AddProduct(products.back());
        }
        EXPECT_EQ(pMarvin->GetProductCount(), 4u);
        EXPECT_EQ(counter.m_iRaises, 4);
        EXPECT_FALSE(pMarvin->HasCargoRoom());
        EXPECT_EQ(pMarvin->GetProduct(0), products[0]);
        EXPECT_EQ(pMarvin->GetProduct(3), products[3]);

        // Removal closes the gap: the third product moves to index 1.
        pMarvin->RemoveProduct(products[1]);
        EXPECT_EQ(pMarvin->GetProductCount(), 3u);
        EXPECT_EQ(pMarvin->GetProduct(1), products[2]);
        // No longer carried, so the test deletes it.
        delete products[1];
        Orx::CProduct* pStranger = MakeProduct();
        // A product he never carried leaves the count at 3 but still raises the event: 4 adds + 2
        // removals = 6.
        pMarvin->RemoveProduct(pStranger);
        EXPECT_EQ(pMarvin->GetProductCount(), 3u);
        EXPECT_EQ(counter.m_iRaises, 6) << "raised for a product not carried too";
        delete pStranger;

        ::Test::CLogFile log;
        // Index 3 is past the three products left, so the call returns null and logs a line.
        EXPECT_EQ(pMarvin->GetProduct(3), nullptr);
        EXPECT_TRUE(log.Contains("Marvin carries no product at index 3"));
        pMarvin->UnregisterFromEventCargoChanged(&counter);
        // Destroyed with the world, Marvin deletes what he carries.
    }

    TEST_F(MarvinCargoTest, AProductIsOnlyAPictureOfItsKind)
    {
        Orx::CProduct* pEgg = MakeProduct();
        Orx::CProduct* pOther = MakeProduct();
        ASSERT_NE(pEgg->GetPatch(), nullptr);
        EXPECT_EQ(pEgg->GetLocalBounds(), Maths::CRect<float>(0.0f, 0.0f, 12.0f, 8.0f));
        // Products compare by their data resource, so two made from one file are one kind.
        EXPECT_FALSE(pEgg->GetData() != pOther->GetData()) << "one file, one kind";

        // Another file with the same name and patch is another kind.
        Engine::CTypedResourceHandle<Orx::CProductData> hTwin =
            Ready(Manager().GetOrCreateResource<Orx::CProductData>("Twin.ahsproduct"));
        // Same name and patch, but another file.
        const_cast<Orx::CProductData&>(*hTwin).m_strName = m_hProduct->m_strName;
        const_cast<Orx::CProductData&>(*hTwin).m_hPatch = m_hPatch;
        Game::CGameObjectInstanceInfo info;
        info.m_hData = hTwin;
        info.m_strTypeName = "Product";
        Orx::CProduct* pTwin = Base::DynamicCast<Orx::CProduct>(m_Game.CreateGameObject(info));
        EXPECT_TRUE(pTwin->GetData() != pEgg->GetData());

        // Without a patch: no picture, zero bounds, nothing drawn.
        Engine::CTypedResourceHandle<Orx::CProductData> hBare =
            Ready(Manager().GetOrCreateResource<Orx::CProductData>("Bare.ahsproduct"));
        info.m_hData = hBare;
        Orx::CProduct* pBare = Base::DynamicCast<Orx::CProduct>(m_Game.CreateGameObject(info));
        EXPECT_EQ(pBare->GetPatch(), nullptr);
        EXPECT_EQ(pBare->GetLocalBounds(), Maths::CRect<float>::Zero());
        // Both products now belong to the world and are not deleted here; only the egg has a patch
        // to draw.
        m_pWorld->AddObject(nullptr, pBare);
        m_pWorld->AddObject(nullptr, pEgg);
        const std::vector<::Test::CRecordedDraw> draws = DrawWorld();
        EXPECT_EQ(draws.size(), 1u) << "only the egg's patch";
        // pOther and pTwin were never added to a world, so the test deletes them.
        delete pOther;
        delete pTwin;
        hTwin.Release();
        hBare.Release();
    }

    // The running level (its data not ready: no world of its own) and the
    // heads-up display: modules "InGame" and "EndlessInGame", each with a
    // form "MarvinCargo" holding "CargoImage0" to "CargoImage3" 40 units
    // apart; the endless form lies 100 units lower.
    class MarvinFlightTest : public MarvinCargoTest
    {
    protected:
        MarvinFlightTest()
        {
            // The level files need Orx's file types registered; the destructor removes them last.
            Orx::AddFileTypes(Manager(), Orx::GetFileTypes());
            m_Game.GiveMainActor();
            m_hLevel = Manager().GetOrCreateResource<Orx::CLevelData>(
                Base::CFileName("Data/Farm.ahslevel").GetFullFileName());
            m_hLevel->SetLoaded();
            Engine::CTypedResourceHandle<Orx::CLevelInfoData> hInfo =
                Ready(Manager().GetOrCreateResource<Orx::CLevelInfoData>("Farm.ahslevelinfo"));
            hInfo->m_StepFileName = Base::CFileName("Data/Farm.ahslevel");
            m_pInfo = new Orx::CLevelInfo(hInfo);
            // The GUI manager becomes the game's interface handler; the destructor unsets it.
            m_Game.SetInterfaceHandler(&m_Gui);
            float fTop = 20.0f;
            for (const char* szModule : {"InGame", "EndlessInGame"})
            {
                GUI::CGuiModule* pModule = m_Gui.CreateModule(szModule);
                GUI::CForm* pForm = new GUI::CForm(Base::CCRCString("MarvinCargo"));
                // The form's top left corner: (600, 20) for InGame and (600, 120) for
                // EndlessInGame.
                pForm->SetPosition(Vector(600.0f, fTop));
                pModule->AddForm(pForm);
                for (int i = 0; i < 4; ++i)
                {
                    GUI::CWindow* pImage = new GUI::CWindow(Base::CCRCString("CargoImage" + std::to_string(i)));
                    // Image i sits 40 * i to the right of its form, so InGame's CargoImage2 is at
                    // (680, 20).
                    pImage->SetPosition(Vector(40.0f * static_cast<float>(i), 0.0f));
                    pForm->AddChildOnEnd(pImage);
                }
                fTop += 100.0f;
            }
        }
        ~MarvinFlightTest() override
        {
            // The level is unloaded before the world it played in is deleted.
            m_Game.UnloadLevel();
            delete m_pWorld;
            m_pWorld = nullptr;
            delete m_pInfo;
            m_hLevel.Release();
            // Iterates over a copy because DestroyModule changes the module list.
            for (GUI::CGuiModule* pModule : std::vector<GUI::CGuiModule*>(m_Gui.GetModules()))
            {
                pModule->Clear(true);
                m_Gui.DestroyModule(pModule);
            }
            m_Game.SetInterfaceHandler(nullptr);
            m_Game.TakeMainActor();
            Orx::RemoveFileTypes(Manager());
        }

        Orx::CLevel* Launch(bool _bEndless)
        {
            // The endless flag picks which display the flights aim at.
            const_cast<Orx::CLevelData&>(*m_hLevel).m_bEndless = _bEndless;
            m_Game.LaunchLevel(m_pInfo);
            m_Game.LoadLevel();
            return m_Game.GetCurrentLevel();
        }
        // A frame with the level's flights.
        void FlightFrame()
        {
            Frame();
            // The level's travelers get their own 0.1 s update after the world frame, so one
            // FlightFrame is 0.1 s of flight.
            if (Orx::CLevel* pLevel = m_Game.GetCurrentLevel())
                pLevel->GetTravelerManager()->Update(0.1f);
        }
        const std::vector<Game::CTraveler*>& Flights() { return m_Game.GetCurrentLevel()->GetTravelerManager()->GetTravelers(); }

        GUI::CGuiManager m_Gui;
        Engine::CTypedResourceHandle<Orx::CLevelData> m_hLevel;
        Orx::CLevelInfo* m_pInfo = nullptr;
    };

    TEST_F(MarvinFlightTest, AProductFliesToTheNextCargoImageAndCountsOnArrival)
    {
        ASSERT_NE(Launch(false), nullptr);
        Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
        CCargoCounter counter;
        pMarvin->RegisterToEventCargoChanged(&counter);

        pMarvin->AddProduct(MakeProduct());
        ASSERT_EQ(Flights().size(), 1u);
        const Game::CTraveler& flight = *Flights()[0];
        // Marvin's position (100, 100) minus half the 12 x 8 patch gives (94, 96).
        EXPECT_EQ(flight.GetStart(), Vector(94.0f, 96.0f)) << "centred on Marvin";
        // The InGame form at (600, 20) plus CargoImage0's offset of 0.
        EXPECT_EQ(flight.GetEnd(), Vector(600.0f, 20.0f)) << "CargoImage0";
        EXPECT_FLOAT_EQ(flight.GetDuration(), 0.2f);
        EXPECT_EQ(flight.GetSize(), Maths::C2DSize<float>(12.0f, 8.0f));
        EXPECT_EQ(flight.GetMaterial(), m_hTickMaterial);
        EXPECT_FALSE(flight.IsInApplicationViewport());
        // While flying, the product is counted apart from the cargo.
        EXPECT_EQ(pMarvin->GetProductCount(), 0u);
        EXPECT_EQ(pMarvin->GetProductsInFlight(), 1u);
        FlightFrame();
        FlightFrame();
        // Two updates make 0.2 s, which is not yet an arrival. The third update delivers the
        // product, and only then is the event raised.
        EXPECT_EQ(pMarvin->GetProductCount(), 0u);
        EXPECT_EQ(counter.m_iRaises, 0);
        FlightFrame();
        EXPECT_EQ(pMarvin->GetProductCount(), 1u);
        EXPECT_EQ(pMarvin->GetProductsInFlight(), 0u);
        EXPECT_EQ(counter.m_iRaises, 1);

        for (int i = 0; i < 2; ++i)
        {
            pMarvin->AddProduct(MakeProduct());
            // The next image is picked by the products already carried: the second product flies
            // to CargoImage1 at x 640, the third to CargoImage2 at x 680.
            EXPECT_EQ(Flights().back()->GetEnd(), Vector(600.0f + 40.0f * static_cast<float>(i + 1), 20.0f));
            for (int j = 0; j < 3; ++j)
                FlightFrame();
        }
        ASSERT_EQ(pMarvin->GetProductCount(), 3u);
        EXPECT_TRUE(pMarvin->HasCargoRoom());
        pMarvin->AddProduct(MakeProduct());
        // 3 carried + 1 in flight = the capacity of 4.
        EXPECT_FALSE(pMarvin->HasCargoRoom()) << "the product in flight takes the last place";
        EXPECT_EQ(pMarvin->GetProductCount(), 3u);
        pMarvin->UnregisterFromEventCargoChanged(&counter);

        // Gone while a product flies: the product goes with him and the
        // arrival finds nobody.
        m_pWorld->DestroyObject(pMarvin);
        // Four updates outlast the 0.2 s flight.
        for (int j = 0; j < 4; ++j)
            FlightFrame();
        EXPECT_TRUE(Flights().empty());
    }

    TEST_F(MarvinFlightTest, InAnEndlessLevelProductsFlyToTheEndlessDisplay)
    {
        ASSERT_NE(Launch(true), nullptr);
        Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
        pMarvin->AddProduct(MakeProduct());
        ASSERT_EQ(Flights().size(), 1u);
        // The endless form lies at (600, 120).
        EXPECT_EQ(Flights()[0]->GetEnd(), Vector(600.0f, 120.0f));
    }

    TEST_F(MarvinFlightTest, WithoutItsCargoImageAProductIsReportedAndEntersAtOnce)
    {
        ASSERT_NE(Launch(false), nullptr);
        // There is room for six, but the forms hold only images 0 to 3.
        Data().m_uCargoSize = 6;
        Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
        for (int i = 0; i < 4; ++i)
        {
            pMarvin->AddProduct(MakeProduct());
            for (int j = 0; j < 3; ++j)
                FlightFrame();
        }
        // Four flights have landed on images 0 to 3.
        ASSERT_EQ(pMarvin->GetProductCount(), 4u);
        CCargoCounter counter;
        pMarvin->RegisterToEventCargoChanged(&counter);
        ::Test::CLogFile log;
        // CargoImage4 does not exist, so the fifth product is logged and enters at once, raising
        // the event once.
        pMarvin->AddProduct(MakeProduct());
        EXPECT_TRUE(log.Contains(
            "Window 'CargoImage4' not found in form 'MarvinCargo': the product enters Marvin's cargo at once"));
        EXPECT_EQ(pMarvin->GetProductCount(), 5u);
        EXPECT_EQ(counter.m_iRaises, 1);
        pMarvin->UnregisterFromEventCargoChanged(&counter);

        // The display gone: the same.
        m_Gui.GetModule("InGame")->Clear(true);
        // Without the form, the product again enters at once, taking the count to six.
        pMarvin->AddProduct(MakeProduct());
        EXPECT_TRUE(log.Contains("Form 'MarvinCargo' not found in GUI module 'InGame'"));
        EXPECT_EQ(pMarvin->GetProductCount(), 6u);
    }

    TEST_F(MarvinFlightTest, GetMarvinGivesTheWorldsMarvin)
    {
        // A world data file is made ready and set on the level, so launching gives the level a
        // world.
        Engine::CTypedResourceHandle<Game::CWorldData> hWorld =
            Ready(Manager().GetOrCreateResource<Game::CWorldData>("Data\\Farm.ahsworld"));
        const_cast<Orx::CLevelData&>(*m_hLevel).m_hWorld = hWorld;
        m_hLevel->SetReady();
        Orx::CLevel* pLevel = Launch(false);
        ASSERT_NE(pLevel, nullptr);
        ASSERT_NE(pLevel->GetWorld(), nullptr);
        // The level's world holds no Marvin yet.
        EXPECT_EQ(pLevel->GetMarvin(), nullptr);

        Game::CGameObjectInstanceInfo info;
        info.m_hData = m_hData;
        info.m_strTypeName = "Marvin";
        info.m_strName = "Marvin";
        Game::CGameObject* pMarvin = m_Game.CreateGameObject(info);
        pLevel->GetWorld()->AddObject(nullptr, pMarvin);
        EXPECT_EQ(pLevel->GetMarvin(), pMarvin);

        pLevel->GetWorld()->DestroyObject(pMarvin);
        // A zero-time update completes the destruction before another object with the same name
        // arrives.
        pLevel->GetWorld()->Update(0.0f);
        // info keeps m_strName "Marvin", so a TestStuff object now carries Marvin's name.
        info.m_hData = m_hStuffData;
        info.m_strTypeName = "TestStuff";
        pLevel->GetWorld()->AddObject(nullptr, m_Game.CreateGameObject(info));
        // GetMarvin now finds a non-Marvin under that name, and its strict cast ends the program.
        EXPECT_DEATH(pLevel->GetMarvin(), "Bad cast, object type is not this one");
        hWorld.Release();
    }
}
