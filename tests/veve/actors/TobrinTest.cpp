/*
 * Tests Tobrin, the actor Marvin delivers products to, inside a running level. The fixture
 * registers the file types, builds level data that lists the corn with quantity 1 and score 10,
 * launches and loads that level through a level info, and then places Tobrin. The destructor
 * undoes these steps in reverse order. The tests check Marvin's answer state and useful delivery
 * count, Tobrin's state after a drop and after a frame, the score gained, the refusal of Grab, and
 * how Tobrin states convert to and from strings.
 */
#include "veve/actors/Tobrin.h"

#include "game/WorldData.h"
#include "support/LogFile.h"
#include "veve/actors/Product.h"
#include "veve/levels/Level.h"
#include "veve/levels/LevelData.h"
#include "veve/levels/LevelInfo.h"
#include "veve/support/CropFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using Vector = Maths::C2DVector<float>;
    namespace State = Orx::MarvinState;

    // Tobrin at (400, 300) and a running level (an empty world, no display)
    // that needs one "Corn" and nothing of "Milk".
    class TobrinTest : public ::Test::CCropFixture
    {
    protected:
        TobrinTest()
        {
            Orx::AddFileTypes(Manager(), Orx::GetFileTypes());
            m_Game.GiveMainActor();
            m_hWorld = Ready(Manager().GetOrCreateResource<Game::CWorldData>("Data\\Farm.ahsworld"));
            m_hMilk = Ready(Manager().GetOrCreateResource<Orx::CProductData>("Milk.ahsproduct"));
            // The level data is created under the full file name of the same path that the level
            // info's step file name is given below. It is then marked loaded and ready by hand
            // rather than read from a file.
            m_hLevel = Manager().GetOrCreateResource<Orx::CLevelData>(Base::CFileName("Data/Farm.ahslevel").GetFullFileName());
            auto& level = const_cast<Orx::CLevelData&>(*m_hLevel);
            level.m_hWorld = m_hWorld;
            // Products, quantities and scores are parallel lists: the corn is needed once and is
            // worth the 10 points the second test expects.
            level.m_Products = {m_hProduct};
            level.m_Quantities = {1};
            level.m_Scores = {10};
            m_hLevel->SetLoaded();
            m_hLevel->SetReady();
            Engine::CTypedResourceHandle<Orx::CLevelInfoData> hInfo =
                Ready(Manager().GetOrCreateResource<Orx::CLevelInfoData>("Farm.ahslevelinfo"));
            hInfo->m_StepFileName = Base::CFileName("Data/Farm.ahslevel");
            m_pInfo = new Orx::CLevelInfo(hInfo);
            ::Test::CLogFile log;
            m_Game.LaunchLevel(m_pInfo);
            m_Game.LoadLevel();

            m_hTobrin = Ready(Manager().GetOrCreateResource<Orx::CTobrinData>("Tobrin.ahstobrin"));
            m_pTobrin = Place<Orx::CTobrin>("Tobrin", m_hTobrin, 400.0f, 300.0f);
        }
        // The world holding Tobrin and the Marvins goes first. Then the level is unloaded, the
        // info is deleted, the handles are released, the main actor is taken back and the file
        // types are removed.
        ~TobrinTest() override
        {
            delete m_pWorld;
            m_pWorld = nullptr;
            m_Game.UnloadLevel();
            delete m_pInfo;
            m_hLevel.Release();
            m_hWorld.Release();
            m_hMilk.Release();
            m_hTobrin.Release();
            m_Game.TakeMainActor();
            Orx::RemoveFileTypes(Manager());
        }

        // Tobrin's state as the id of his current state object, to be compared with
        // Orx::TobrinState values.
        std::int32_t TobrinState() const { return m_pTobrin->GetCurrentState()->GetId(); }

        Engine::CTypedResourceHandle<Game::CWorldData> m_hWorld;
        Engine::CTypedResourceHandle<Orx::CProductData> m_hMilk;
        Engine::CTypedResourceHandle<Orx::CLevelData> m_hLevel;
        Engine::CTypedResourceHandle<Orx::CTobrinData> m_hTobrin;
        Orx::CLevelInfo* m_pInfo = nullptr;
        Orx::CTobrin* m_pTobrin = nullptr;
    };

    TEST_F(TobrinTest, WithoutProductsMarvinGoesIdleAndTobrinStaysAsHeIs)
    {
        ASSERT_NE(m_Game.GetCurrentLevel(), nullptr);
        EXPECT_EQ(TobrinState(), Orx::TobrinState::Idle);
        Vector vPoint;
        // The (1, 1) argument makes no difference: the point is Tobrin's own position.
        EXPECT_EQ(m_pTobrin->GetInteractionPoint(vPoint, Vector(1.0f, 1.0f)), Vector(400.0f, 300.0f));
        Orx::CMarvin* pMarvin = MakeMarvin();
        pMarvin->CountUsefulDelivery();
        m_pTobrin->SetAsTarget(*pMarvin);
        m_pTobrin->Interact(*pMarvin);
        EXPECT_EQ(StateOf(*pMarvin), State::Idle);
        // With nothing carried, Marvin answers Idle and the count set before it drops back to 0.
        EXPECT_EQ(pMarvin->GetUsefulDeliveries(), 0);
        EXPECT_EQ(TobrinState(), Orx::TobrinState::Idle);
        const Base::CState* pState = m_pTobrin->GetCurrentState();
        Frame();
        // The same state object after a frame shows that Idle is not replaced by another state.
        EXPECT_EQ(m_pTobrin->GetCurrentState(), pState);
    }

    TEST_F(TobrinTest, OneNeededProductPleasesHimAndEveryProductIsDeliveredAndDeleted)
    {
        const struct
        {
            const char* m_szCase;
            bool m_bCornSecond;
            std::int32_t m_iTobrin;
            std::int32_t m_iUseful;
        } cases[] = {{"milk, then corn", true, Orx::TobrinState::ReceiveProduct, 2},
                     {"milk only", false, Orx::TobrinState::DestroyProduct, 0}};
        for (const auto& testCase : cases)
        {
            SCOPED_TRACE(testCase.m_szCase);
            Orx::CMarvin* pMarvin = MakeMarvin();
            pMarvin->AddProduct(MakeProduct(m_hMilk));
            // Frames run after each addition, and the assertion below then requires both products
            // to be carried.
            for (int i = 0; i < 4; ++i)
                Frame();
            pMarvin->AddProduct(MakeProduct(testCase.m_bCornSecond ? m_hProduct : m_hMilk));
            for (int i = 0; i < 4; ++i)
                Frame();
            ASSERT_EQ(pMarvin->GetProductCount(), 2u);
            pMarvin->CountUsefulDelivery();
            m_pTobrin->SetAsTarget(*pMarvin);
            m_pTobrin->Interact(*pMarvin);
            // Marvin is sent to drop in both cases, even with milk alone.
            EXPECT_EQ(StateOf(*pMarvin), State::Drop);
            EXPECT_EQ(TobrinState(), testCase.m_iTobrin);
            EXPECT_EQ(pMarvin->GetUsefulDeliveries(), testCase.m_iUseful);

            // Without display a needed product counts at once.
            const std::uint32_t uScore = m_Game.GetCurrentLevel()->GetScore();
            ::Test::CLogFile log;
            m_pTobrin->Drop(*pMarvin);
            EXPECT_EQ(pMarvin->GetProductCount(), 0u);
            // Drop empties Marvin's whole cargo, and only the needed corn adds its 10 points.
            EXPECT_EQ(m_Game.GetCurrentLevel()->GetScore(), uScore + (testCase.m_bCornSecond ? 10u : 0u));
            // Without animation the state is over at its first update.
            Frame();
            EXPECT_EQ(TobrinState(), Orx::TobrinState::Idle);
        }
    }

    TEST_F(TobrinTest, GrabIsReportedAndGivesNothingAndStatesConvertByExactName)
    {
        Orx::CMarvin* pMarvin = MakeMarvin();
        ::Test::CLogFile log;
        m_pTobrin->Grab(*pMarvin);
        EXPECT_TRUE(log.Contains("Wat now?!"));
        EXPECT_EQ(pMarvin->GetProductCount(), 0u);
        EXPECT_EQ(pMarvin->GetProductsInFlight(), 0u);
        // Each id below Count converts to its string and back to the same id.
        for (std::int32_t i = 0; i < Orx::TobrinState::Count; ++i)
            EXPECT_EQ(Orx::ConvertToTobrinState(Orx::ConvertToString(static_cast<Orx::TobrinState::Type>(i))), i);
        EXPECT_EQ(Orx::ConvertToString(Orx::TobrinState::DestroyProduct), "DestroyProduct");
        EXPECT_DEATH(Orx::ConvertToString(static_cast<Orx::TobrinState::Type>(3)), "Cannot convert TobrinState to string");
        // Names are matched exactly, so the lower-case 'idle' does not convert.
        EXPECT_DEATH(Orx::ConvertToTobrinState("idle"), "Cannot convert string 'idle' to Tobrin State");
    }
}
