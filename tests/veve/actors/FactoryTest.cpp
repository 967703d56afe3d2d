/*
 * Tests the factory machine: its state-name converters, production cycles and the breakdown count
 * drawn from the runtime random generator, blocking on a full store, repair, input slots and
 * stocks, entropy, product references, zones and pictures placed by dummy joints, and what Marvin
 * is sent to do there. The fixture builds factory data in the resource manager and keeps a handle
 * to each. A test edits the returned data in place and then calls Make, which fetches the same
 * resource by name, so a machine reads whatever the test last changed. Time passes in Update steps
 * of 0.25 s. Most counts below follow from 25 steps per cycle: one step from Idle into Produce,
 * then 24 steps, or 6 s, of Produce.
 */
#include "veve/actors/Factory.h"

#include "base/Random.h"
#include "support/LogFile.h"
#include "veve/actors/Multibot.h"
#include "veve/support/MachineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using ::Test::CTestJoint;
    using FactoryHandle = Engine::CTypedResourceHandle<Orx::CFactoryData>;

    // The four corners of a dummy quad named "<prefix>0" to "<prefix>3",
    // at (x, y), (x + 10, y), (x, y + 10), (x + 10, y + 10).
    std::vector<CTestJoint> Corners(const std::string& _strPrefix, float _fX, float _fY)
    {
        // Corner order is top-left, top-right, bottom-left, bottom-right; for example Corners("X",
        // 40, 0) gives (40, 0), (50, 0), (40, 10), (50, 10). The draw checks below depend on this
        // joint order.
        return {{_strPrefix + "0", _fX, _fY},
                {_strPrefix + "1", _fX + 10.0f, _fY},
                {_strPrefix + "2", _fX, _fY + 10.0f},
                {_strPrefix + "3", _fX + 10.0f, _fY + 10.0f}};
    }

    class FactoryTest : public ::Test::CMachineFixture
    {
    protected:
        // Ready factory data with a skin of the joints and the five
        // animations (Idle 1 s, Produce 2 s, ProductionBlocked 1 s, Down 1 s,
        // Repair 1.25 s); it makes "Bread". The caller changes the rest
        // before making a machine.
        Orx::CFactoryData& Data(const std::string& _strName, const std::vector<CTestJoint>& _joints = {})
        {
            FactoryHandle hData = Manager().GetOrCreateResource<Orx::CFactoryData>(_strName);
            // The handle only gives const access. The tests edit the shared resource directly, and
            // machines made later read the edited fields.
            auto& data = const_cast<Orx::CFactoryData&>(*hData);
            data.m_hSkin = MachineSkin(_strName + ".skin", _joints);
            const std::pair<const char*, float> animations[] = {
                {"Idle", 1.0f}, {"Produce", 2.0f}, {"ProductionBlocked", 1.0f}, {"Down", 1.0f}, {"Repair", 1.25f}};
            for (const auto& animation : animations)
                data.SetAnimation(animation.first, Animation(_strName + "." + animation.first, animation.second));
            data.m_hOutputProduct = ProductKind("Bread.ahsproduct");
            // Here the data is marked ready before any machine exists. The Late test shows that a
            // machine made earlier draws its breakdown count again when this is called.
            data.SetReady();
            // Holding the handle keeps the resource referenced while tests use the reference
            // returned below.
            m_Handles.push_back(hData);
            return data;
        }

        // Gives the data one input slot of the kind and quantity.
        void AddSlot(Orx::CFactoryData& _data, const std::string& _strKind, std::uint32_t _uQuantity,
                     const Orx::MaterialList& _materials = {})
        {
            // These three vectors are parallel: entry i of each describes slot i, so they must
            // keep the same length.
            _data.m_InputProducts.push_back(ProductKind(_strKind));
            _data.m_Quantities.push_back(_uQuantity);
            _data.m_InputMaterials.push_back(_materials);
        }

        // A machine that does not need Marvin and breaks down in its first
        // cycle, with one slot of the kind and quantity.
        Orx::CFactoryData& BreaksAtOnce(const std::string& _strName, const std::string& _strKind,
                                        std::uint32_t _uQuantity)
        {
            Orx::CFactoryData& data = Data(_strName);
            data.m_bNeedsMarvin = false;
            // Both counts are 0, so the drawn number of full cycles is 0 and the first cycle
            // breaks down partway through.
            data.m_uMinCycleCount = 0;
            data.m_uMaxBonusCycleCount = 0;
            AddSlot(data, _strKind, _uQuantity);
            return data;
        }

        // A machine that never waits: not NeedsMarvin, one slot that needs
        // nothing.
        Orx::CFactoryData& FreeRunning(const std::string& _strName)
        {
            Orx::CFactoryData& data = Data(_strName);
            data.m_bNeedsMarvin = false;
            // A quantity of 0 makes the slot complete with no input at all, so each cycle starts
            // at once.
            AddSlot(data, "Air.ahsproduct", 0);
            return data;
        }

        std::unique_ptr<Orx::CFactory> Make(const Orx::CFactoryData& _data, float _fX = 0.0f, float _fY = 0.0f)
        {
            // The machine gets its own handle, looked up by the data's name, rather than the
            // reference the test holds.
            return MakeMachine<Orx::CFactory>(Manager().GetResource(_data.GetName()), _fX, _fY);
        }

        ~FactoryTest() override { m_Handles.clear(); }

        // One handle for each Data call, released when the fixture is destroyed.
        std::vector<FactoryHandle> m_Handles;
    };

    TEST(FactoryStateNames, ConvertersNameTheStatesAndEndTheProgramOnAnythingElse)
    {
        const char* const factoryNames[] = {"Idle", "Produce", "ProductionBlocked", "Down", "Repair"};
        // State i converts to names[i] and back again. The order of the name arrays is the enum
        // order.
        for (std::int32_t i = 0; i < 5; ++i)
        {
            EXPECT_EQ(Orx::ConvertToString(static_cast<Orx::FactoryState::Type>(i)), factoryNames[i]);
            EXPECT_EQ(Orx::ConvertToFactoryState(factoryNames[i]), i);
        }
        const char* const multibotNames[] = {"Idle", "Produce", "ProductionBlocked"};
        for (std::int32_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(Orx::ConvertToString(static_cast<Orx::MultibotState::Type>(i)), multibotNames[i]);
            EXPECT_EQ(Orx::ConvertToMultibotState(multibotNames[i]), i);
        }
        // The value just past the last state ends the program with the converter's message.
        EXPECT_DEATH(Orx::ConvertToString(static_cast<Orx::FactoryState::Type>(5)),
                     "Cannot convert FactoryState to string");
        EXPECT_DEATH(Orx::ConvertToFactoryState("x"), "Cannot convert string 'x' to Factory State");
        // Lowercase "idle" is rejected, so names are matched with their case.
        EXPECT_DEATH(Orx::ConvertToFactoryState("idle"), "Cannot convert string 'idle' to Factory State");
        EXPECT_DEATH(Orx::ConvertToString(static_cast<Orx::MultibotState::Type>(3)),
                     "Cannot convert MultibotState to string");
        EXPECT_DEATH(Orx::ConvertToMultibotState("x"), "Cannot convert string 'x' to Multibot State");
    }

    // With the defaults a machine completes D = 2 + r mod 3 cycles of 6 s,
    // then breaks down k x 1.5 s into the next, k = 1 + r' mod 3, r and r'
    // the generator's next two values.
    TEST_F(FactoryTest, TheDefaultsCompleteTwoToFourCyclesThenBreakDownPartWayIntoTheNext)
    {
        // The defaults: no inputs, production once Marvin has come, who
        // takes every product out.
        Orx::CFactoryData& data = Data("Mill");
        // A large third argument leaves cargo room for every product taken. A Marvin made with 1
        // has no room once he carries one product, as a later test shows.
        Orx::CMarvin* pMarvin = MakeMarvin(500.0f, 500.0f, 1000);
        std::vector<bool> seenCycles(5, false);
        std::vector<bool> seenQuarters(4, false);
        // Counts products both in Marvin and still in the store, so a product counts whether or
        // not Grab has taken it yet.
        const auto made = [&](const Orx::CFactory& _factory) {
            return static_cast<std::int32_t>(pMarvin->GetProductCount() + _factory.GetOutputStore().size());
        };
        for (std::uint32_t uSeed = 1; uSeed <= 12; ++uSeed)
        {
            // This draws the two values the machine will draw, then reseeds so Make repeats the
            // same sequence. For example, draws of 7 and 4 give D = 2 + 1 = 3 cycles and k = 1 + 1
            // = 2.
            Base::RuntimeSRand(uSeed);
            const std::int32_t iCycles = 2 + Base::RuntimeRand() % 3;
            const std::int32_t iQuarters = 1 + Base::RuntimeRand() % 3;
            seenCycles[iCycles] = true;
            seenQuarters[iQuarters] = true;

            Base::RuntimeSRand(uSeed);
            auto pFactory = Make(data);
            pFactory->SetAsTarget(*pMarvin);
            const std::int32_t iBefore = made(*pFactory);
            int iProduceSteps = 0;
            // 200 steps are 50 s. Four 6 s cycles plus the longest 4.5 s partial cycle fit well
            // inside that.
            for (int iSteps = 0; iSteps < 200 && StateOf(*pFactory) != Orx::FactoryState::Down; ++iSteps)
            {
                // Any state other than Produce resets the count. When Down is reached, it holds
                // only the steps of the interrupted cycle: k x 1.5 s is 6k steps, so k = 2 gives
                // 12.
                iProduceSteps = StateOf(*pFactory) == Orx::FactoryState::Produce ? iProduceSteps + 1 : 0;
                pFactory->Update(0.25f);
                pFactory->Grab(*pMarvin);
            }
            ASSERT_EQ(StateOf(*pFactory), Orx::FactoryState::Down) << "seed " << uSeed;
            EXPECT_EQ(made(*pFactory) - iBefore, iCycles) << "seed " << uSeed;
            EXPECT_EQ(iProduceSteps, 6 * iQuarters) << "seed " << uSeed;
            EXPECT_TRUE(pFactory->IsDown());
            EXPECT_EQ(pFactory->GetStateCount(), 2u) << "Down lies over the paused cycle";
        }
        // The twelve seeds reach every possible D (2 to 4) and every possible k (1 to 3).
        EXPECT_EQ(seenCycles, (std::vector<bool>{false, false, true, true, true}));
        EXPECT_EQ(seenQuarters, (std::vector<bool>{false, true, true, true}));

        data.m_bBreakable = false;
        auto pSound = Make(data);
        pSound->SetAsTarget(*pMarvin);
        const std::int32_t iBefore = made(*pSound);
        // 225 steps are nine 25-step cycles, and Grab after each step keeps the store from
        // filling.
        for (int i = 0; i < 25 * 9; ++i)
        {
            pSound->Update(0.25f);
            pSound->Grab(*pMarvin);
        }
        EXPECT_EQ(made(*pSound) - iBefore, 9) << "an unbreakable machine never stops";
        EXPECT_FALSE(pSound->IsDown());
    }

    TEST_F(FactoryTest, AFullStoreTurnsIdleIntoProductionBlocked)
    {
        Orx::CFactoryData& data = FreeRunning("Mill");
        data.m_bBreakable = false;
        auto pFactory = Make(data);
        // 100 steps make four products, and the fourth leaves the machine Idle. The next Update
        // finds the store full.
        Run(*pFactory, 25 * 4, 0.25f);
        EXPECT_EQ(pFactory->GetOutputStore().size(), 4u);
        EXPECT_EQ(StateOf(*pFactory), Orx::FactoryState::Idle);
        pFactory->Update(0.25f);
        EXPECT_EQ(StateOf(*pFactory), Orx::FactoryState::ProductionBlocked);
        // Ten more seconds change nothing: a blocked machine makes no product and does not restart
        // on its own.
        Run(*pFactory, 40, 0.25f);
        EXPECT_EQ(StateOf(*pFactory), Orx::FactoryState::ProductionBlocked);
        EXPECT_EQ(pFactory->GetOutputStore().size(), 4u);
    }

    TEST_F(FactoryTest, RepairLastsTheRepairAnimationAndRestartsTheCycleWithoutTakingInputsAgain)
    {
        Orx::CFactoryData& data = BreaksAtOnce("Oven", "Dough.ahsproduct", 1);
        auto pFactory = Make(data);
        // Two units go into a slot that needs one. The first cycle takes one and leaves one for
        // later.
        pFactory->AddInput();
        pFactory->AddInput();
        pFactory->Update(0.25f);
        ASSERT_EQ(StateOf(*pFactory), Orx::FactoryState::Produce);
        EXPECT_EQ(pFactory->GetInputStocks(), (std::vector<std::uint32_t>{1}));
        // With 0 cycles before breakdown, the machine goes Down within these steps of its first
        // cycle.
        Run(*pFactory, 18, 0.25f);
        ASSERT_EQ(StateOf(*pFactory), Orx::FactoryState::Down);
        Run(*pFactory, 40, 0.25f);
        EXPECT_EQ(StateOf(*pFactory), Orx::FactoryState::Down) << "no time limit";

        // Changed on the live data before the repair, so the restarted cycle can run to its end,
        // which the checks below rely on.
        data.m_uMinCycleCount = 5;
        pFactory->RequestRepair();
        pFactory->Update(0.25f);
        ASSERT_EQ(StateOf(*pFactory), Orx::FactoryState::Repair);
        // The Update that entered Repair counts no time. These four steps are 1 s, and the next
        // step reaches 1.25 s and ends the repair.
        Run(*pFactory, 4, 0.25f);
        EXPECT_EQ(StateOf(*pFactory), Orx::FactoryState::Repair) << "1 s of a 1.25 s animation";
        pFactory->Update(0.25f);
        ASSERT_EQ(StateOf(*pFactory), Orx::FactoryState::Produce);
        EXPECT_FALSE(pFactory->IsDown());
        EXPECT_FALSE(pFactory->IsRepairRequested());
        // Repair leaves a single state, Produce, in place of Down lying over the paused cycle.
        EXPECT_EQ(pFactory->GetStateCount(), 1u);
        EXPECT_EQ(pFactory->GetInputStocks(), (std::vector<std::uint32_t>{1})) << "no second set taken";

        // 23 steps are 5.75 s of a 6 s cycle. The 24th step completes it, which shows the cycle
        // restarted from 0 and did not resume.
        Run(*pFactory, 23, 0.25f);
        EXPECT_TRUE(pFactory->GetOutputStore().empty()) << "the cycle started again from 0";
        pFactory->Update(0.25f);
        EXPECT_EQ(pFactory->GetOutputStore().size(), 1u);
        EXPECT_EQ(StateOf(*pFactory), Orx::FactoryState::Idle);
    }

    TEST_F(FactoryTest, AnAnimalsInputAndForcedCycleTakeExactlyThatUnit)
    {
        Orx::CFactoryData& data = Data("Churn");
        AddSlot(data, "Milk.ahsproduct", 1);
        auto pFactory = Make(data);
        pFactory->AddInput();
        // Forcing Produce starts a cycle that takes the slot's one unit, just as a normal start
        // would.
        pFactory->ChangeState(Orx::FactoryState::Produce);
        EXPECT_EQ(pFactory->GetInputStocks(), (std::vector<std::uint32_t>{0}));

        ::Test::CLogCapture log;
        Orx::CFactoryData& bare = Data("Bare");
        auto pBare = Make(bare);
        // With no slot, the product is only logged and no stock is created.
        pBare->AddInput();
        EXPECT_TRUE(pBare->GetInputStocks().empty());
        EXPECT_TRUE(log.HasContaining("A product was added to a factory without input slot"));
    }

    TEST_F(FactoryTest, StocksStopAtZeroAndAMaximalBonusDrawsWithoutDividingByZero)
    {
        Orx::CFactoryData& data = Data("Press");
        data.m_bNeedsMarvin = false;
        data.m_uMinCycleCount = 1;
        // The largest uint32. Adding 1 to it would wrap to 0, which is the case the test name
        // refers to.
        data.m_uMaxBonusCycleCount = 4294967295u;
        AddSlot(data, "Grape.ahsproduct", 5);
        Base::RuntimeSRand(7);
        // Minimum 1 plus the whole next draw, taken from the same seed the machine uses.
        const std::uint32_t uExpected = 1 + static_cast<std::uint32_t>(Base::RuntimeRand());
        Base::RuntimeSRand(7);
        auto pFactory = Make(data);
        EXPECT_EQ(pFactory->GetCyclesBeforeBreakdown(), uExpected);
        pFactory->AddInput();
        pFactory->AddInput();
        // Only 2 of the 5 units are held. Taking a full set leaves 0 rather than wrapping below
        // zero.
        pFactory->StartCycle();
        EXPECT_EQ(pFactory->GetInputStocks(), (std::vector<std::uint32_t>{0}));
        EXPECT_FALSE(pFactory->HasAllInputs());
    }

    TEST_F(FactoryTest, DataThatArrivesAfterTheMachineDrawsTheBreakdownAgainFromItsFile)
    {
        // The resource exists but is not ready, so the machine draws its count from the defaults,
        // 2 to 4.
        FactoryHandle hData = Manager().GetOrCreateResource<Orx::CFactoryData>("Late.ahsfactory");
        auto pFactory = MakeMachine<Orx::CFactory>(hData);
        EXPECT_GE(pFactory->GetCyclesBeforeBreakdown(), 2u) << "drawn from the defaults";
        EXPECT_LE(pFactory->GetCyclesBeforeBreakdown(), 4u);
        auto& data = const_cast<Orx::CFactoryData&>(*hData);
        data.m_uMinCycleCount = 9;
        data.m_uMaxBonusCycleCount = 0;
        // Readying the data makes the machine draw again: minimum 9 plus a bonus of at most 0
        // gives exactly 9.
        data.SetReady();
        EXPECT_EQ(pFactory->GetCyclesBeforeBreakdown(), 9u);
        pFactory.reset();
    }

    TEST_F(FactoryTest, ProductionAddsItsEntropyToTheRunningLevelOnly)
    {
        Orx::CFactoryData& data = FreeRunning("Still");
        data.m_bBreakable = false;
        data.m_fEntropyProduced = 0.1f;
        auto pAlone = Make(data);
        Run(*pAlone, 25, 0.25f);
        // This machine was made before any level was playing, yet it still completes a cycle.
        EXPECT_EQ(pAlone->GetOutputStore().size(), 1u) << "a menu's world still produces";

        Orx::CLevel* pLevel = PlayLevel(0.2f);
        ASSERT_NE(pLevel, nullptr);
        auto pFactory = Make(data);
        Run(*pFactory, 25, 0.25f);
        EXPECT_EQ(pFactory->GetOutputStore().size(), 1u);
        // 0.8 matches 0.2 plus 0.1 over the 6 s of the one cycle run. The machine made before the
        // level adds nothing to it.
        EXPECT_NEAR(pLevel->GetEntropyValue(), 0.8f, 1e-5f);
        pAlone.reset();
        pFactory.reset();
    }

    TEST_F(FactoryTest, TheProductsInTheStoreGoWithTheMachine)
    {
        Orx::CFactoryData& data = FreeRunning("Mill");
        data.m_bBreakable = false;
        // Each stored product holds a reference to its kind. The count is read before any product
        // exists.
        const std::uint32_t uRefs = data.m_hOutputProduct->GetRefCount();
        {
            auto pFactory = Make(data);
            Run(*pFactory, 25 * 3, 0.25f);
            EXPECT_EQ(pFactory->GetOutputStore().size(), 3u);
            EXPECT_GT(data.m_hOutputProduct->GetRefCount(), uRefs);
        }
        EXPECT_EQ(data.m_hOutputProduct->GetRefCount(), uRefs) << "every product let go of its kind";
    }

    TEST_F(FactoryTest, ZonesComeFromTheDummiesAndTellWhereMarvinGoes)
    {
        std::vector<CTestJoint> joints = Corners("DUMMY_OUT_", 40.0f, 0.0f);
        const std::vector<CTestJoint> inputs = Corners("DUMMY_IN_0_", 0.0f, 30.0f);
        joints.insert(joints.end(), inputs.begin(), inputs.end());
        Orx::CFactoryData& data = Data("Mill", joints);
        AddSlot(data, "Wheat.ahsproduct", 1);
        auto pFactory = Make(data, 100.0f, 200.0f);
        // The joints' places minus the pivot (5, 10).
        EXPECT_EQ(pFactory->GetOutputZone(), Maths::CRect<float>(35.0f, -10.0f, 45.0f, 0.0f));
        EXPECT_EQ(pFactory->GetInputZone(), Maths::CRect<float>(-5.0f, 20.0f, 5.0f, 30.0f));
        Maths::C2DVector<float> vOut;
        // The machine sits at (100, 200), so the world output zone is (135, 190) to (145, 200). A
        // point on its edge yields the zone's centre (140, 195).
        EXPECT_EQ(pFactory->GetInteractionPoint(vOut, Maths::C2DVector<float>(145.0f, 200.0f)),
                  Maths::C2DVector<float>(140.0f, 195.0f))
            << "a click on the output zone's edge";
        // One unit outside the output zone yields the input zone's centre: (0, 25) locally, or
        // (100, 225) in the world.
        EXPECT_EQ(pFactory->GetInteractionPoint(vOut, Maths::C2DVector<float>(146.0f, 200.0f)),
                  Maths::C2DVector<float>(100.0f, 225.0f));
        EXPECT_EQ(pFactory->GetInputStocks(), (std::vector<std::uint32_t>{0}));

        // Two output corners are not a zone; the stocks follow the data
        // with or without a skin.
        Orx::CFactoryData& few = Data("Few", {{"DUMMY_OUT_0", 40.0f, 0.0f}, {"DUMMY_OUT_3", 50.0f, 10.0f}});
        AddSlot(few, "Wheat.ahsproduct", 1);
        auto pFew = Make(few);
        EXPECT_EQ(pFew->GetOutputZone(), Maths::CRect<float>::Zero());
        Orx::CFactoryData& skinless = Data("Skinless");
        // Without a skin there are no joints, but one stock per data slot is still created.
        skinless.m_hSkin.Release();
        AddSlot(skinless, "Wheat.ahsproduct", 1);
        AddSlot(skinless, "Water.ahsproduct", 1);
        auto pSkinless = Make(skinless);
        EXPECT_EQ(pSkinless->GetInputStocks(), (std::vector<std::uint32_t>{0, 0}));
    }
}

namespace
{
    // The draws of one render of the machine, but the skin's own.
    std::vector<::Test::CRecordedDraw> Pictures(const std::vector<::Test::CRecordedDraw>& _draws)
    {
        std::vector<::Test::CRecordedDraw> pictures;
        for (const ::Test::CRecordedDraw& draw : _draws)
        {
            // Draws with the "null" material belong to the skin itself. Every other draw is a
            // picture.
            if (draw.m_strMaterial != "null")
                pictures.push_back(draw);
        }
        return pictures;
    }

    std::vector<std::string> MaterialsOf(const std::vector<::Test::CRecordedDraw>& _draws)
    {
        std::vector<std::string> names;
        for (const ::Test::CRecordedDraw& draw : _draws)
            names.push_back(draw.m_strMaterial);
        return names;
    }

    TEST_F(FactoryTest, SlotsStoreAndSignsShowTheirFillThroughTheirDummies)
    {
        std::vector<CTestJoint> joints;
        for (const auto& corners : {Corners("DUMMY_IN_0_", 0.0f, 30.0f), Corners("DUMMY_IN_1_", 20.0f, 30.0f),
                                    Corners("DUMMY_SIGN_0_", 0.0f, 60.0f),
                                    Corners("DUMMY_SIGN_1_", 20.0f, 60.0f), Corners("DUMMY_OUT_", 40.0f, 0.0f)})
            joints.insert(joints.end(), corners.begin(), corners.end());
        Orx::CFactoryData& data = Data("Mill", joints);
        // Slot 0 needs 3 and has three fill pictures. Slot 1 needs 2 and has only one.
        AddSlot(data, "Wheat.ahsproduct", 3, {Material("in1"), Material("in2"), Material("in3")});
        AddSlot(data, "Water.ahsproduct", 2, {Material("water1")});
        data.m_OutputMaterials = {Material("out1"), Material("out2")};
        // A sign shows SignMaterials[missing - 1]. A missing count above the list's size shows no
        // sign, and a complete slot shows the OK material.
        data.m_SignMaterials = {Material("miss1"), Material("miss2")};
        data.m_hMaterialOK = Material("ok");
        data.m_bBreakable = false;
        data.m_bNeedsMarvin = false;
        auto pFactory = Make(data);
        const auto render = [&] {
            // Renders into the fixture's target. Draw returns what was recorded, and Pictures
            // drops the skin's own draws.
            Engine::CRenderTarget* pTarget = m_pTarget;
            pFactory->Render(pTarget);
            return Pictures(Draw());
        };

        // Nothing held: both slots miss their whole quantity.
        EXPECT_EQ(MaterialsOf(render()), (std::vector<std::string>{"miss2"}))
            << "3 missing has no picture; 2 missing shows the second";
        pFactory->AddInput();
        pFactory->AddInput();
        const std::vector<::Test::CRecordedDraw> draws = render();
        // Slot 0 holds 2, so it shows in2 and its sign shows miss1 for the one unit missing. Slot
        // 1 still misses 2 and shows miss2. Fill pictures come before signs.
        EXPECT_EQ(MaterialsOf(draws), (std::vector<std::string>{"in2", "miss1", "miss2"}));
        ASSERT_EQ(draws.size(), 3u);
        // Corners: the joints' places minus the pivot (5, 10), in joint order.
        const float expected[4][2] = {{-5.0f, 20.0f}, {5.0f, 20.0f}, {-5.0f, 30.0f}, {5.0f, 30.0f}};
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(draws[0].FloatsAt(i, 0)[0], expected[i][0]) << i;
            EXPECT_FLOAT_EQ(draws[0].FloatsAt(i, 0)[1], expected[i][1]) << i;
            EXPECT_EQ(draws[0].ColourAt(i, 12), 0xFFFFFFFFu) << i;
        }
        // Slot 1's sign uses DUMMY_SIGN_1_: its first corner (20, 60) minus the pivot gives x =
        // 15.
        EXPECT_FLOAT_EQ(draws[2].FloatsAt(0, 0)[0], 15.0f) << "the second slot's sign";

        // Full slot 0: the sign turns OK. Each cycle takes the whole slot,
        // which then misses 3 again (no picture), and fills the store.
        pFactory->AddInput();
        EXPECT_EQ(MaterialsOf(render()), (std::vector<std::string>{"in3", "ok", "miss2"}));
        // Slot 1 now needs nothing, so the full slot 0 is enough to start a cycle, and slot 1's
        // sign turns OK.
        data.m_Quantities[1] = 0;
        Run(*pFactory, 25, 0.25f);
        EXPECT_EQ(pFactory->GetInputStocks(), (std::vector<std::uint32_t>{0, 0}));
        // One stored product shows OutputMaterials[0]. Slot 0 misses 3 again and shows no sign.
        EXPECT_EQ(MaterialsOf(render()), (std::vector<std::string>{"out1", "ok"}));
        pFactory->AddInput();
        pFactory->AddInput();
        pFactory->AddInput();
        Run(*pFactory, 25, 0.25f);
        EXPECT_EQ(MaterialsOf(render()), (std::vector<std::string>{"out2", "ok"}));
        pFactory->AddInput();
        pFactory->AddInput();
        pFactory->AddInput();
        Run(*pFactory, 25, 0.25f);
        ASSERT_EQ(pFactory->GetOutputStore().size(), 3u);
        // Only two output materials exist, so a third stored product has no picture.
        EXPECT_EQ(MaterialsOf(render()), (std::vector<std::string>{"ok"})) << "more products than pictures";

        // Marvin fills the second slot.
        Orx::CMarvin* pMarvin = MakeMarvin(500.0f, 500.0f);
        // The second argument is left out here; the default is not relied on.
        pMarvin->AddProduct(MakeProductOf(ProductKind("Water.ahsproduct")));
        pFactory->Drop(*pMarvin);
        const std::vector<::Test::CRecordedDraw> filled = render();
        // Slot 1 holds 1 and shows its first fill material. The output picture is gone because it
        // has no third material.
        EXPECT_EQ(MaterialsOf(filled), (std::vector<std::string>{"water1", "ok"}));
        ASSERT_FALSE(filled.empty());
        EXPECT_FLOAT_EQ(filled[0].FloatsAt(0, 0)[0], 15.0f) << "through the second slot's joints";
    }

    TEST_F(FactoryTest, APictureNeedsAllFourJoints)
    {
        std::vector<CTestJoint> joints = Corners("DUMMY_SIGN_0_", 0.0f, 60.0f);
        // Drops corner 3. Slot 0 misses 1, which would show miss1, but three joints are not enough
        // to place it.
        joints.pop_back();
        Orx::CFactoryData& data = Data("Mill", joints);
        AddSlot(data, "Wheat.ahsproduct", 1);
        data.m_hMaterialOK = Material("ok");
        data.m_SignMaterials = {Material("miss1")};
        auto pFactory = Make(data);
        Engine::CRenderTarget* pTarget = m_pTarget;
        pFactory->Render(pTarget);
        EXPECT_TRUE(Pictures(Draw()).empty());
    }
}

namespace
{
    using ::Test::CTestJoint;

    // Marvin and the factories: what Interact chooses for him and what his
    // actions do there.
    class FactoryMarvinTest : public FactoryTest
    {
    protected:
        // Gives Marvin n new products of the kind.
        void Carry(Orx::CMarvin& _marvin, const std::string& _strKind, int _iCount)
        {
            for (int i = 0; i < _iCount; ++i)
                _marvin.AddProduct(MakeProductOf(ProductKind(_strKind)));
        }

        // Marvin arrives: SetAsTarget, then Interact; his new state.
        static std::int32_t Arrive(Orx::CFactory& _factory, Orx::CMarvin& _marvin)
        {
            _factory.SetAsTarget(_marvin);
            _factory.Interact(_marvin);
            return StateOf(_marvin);
        }
    };

    TEST_F(FactoryMarvinTest, OneGrabFromAFullStoreLetsProductionGoOnAndAnEmptyStoreGivesNothing)
    {
        Orx::CFactoryData& data = FreeRunning("Mill");
        data.m_bBreakable = false;
        auto pFactory = Make(data);
        // 101 steps: four products, then the step that blocks the machine.
        Run(*pFactory, 25 * 4 + 1, 0.25f);
        ASSERT_EQ(StateOf(*pFactory), Orx::FactoryState::ProductionBlocked);
        Orx::CMarvin* pMarvin = MakeMarvin(500.0f, 500.0f);
        pFactory->Grab(*pMarvin);
        EXPECT_EQ(pFactory->GetOutputStore().size(), 3u);
        EXPECT_EQ(pMarvin->GetProductCount(), 1u);
        // With one product taken, the store is no longer full. One step returns the machine to
        // Idle, and the next starts Produce again.
        pFactory->Update(0.25f);
        EXPECT_EQ(StateOf(*pFactory), Orx::FactoryState::Idle);
        pFactory->Update(0.25f);
        EXPECT_EQ(StateOf(*pFactory), Orx::FactoryState::Produce);

        auto pEmpty = Make(Data("Empty"));
        // An empty store gives nothing and takes nothing from Marvin.
        pEmpty->Grab(*pMarvin);
        EXPECT_EQ(pMarvin->GetProductCount(), 1u);
    }

    TEST_F(FactoryMarvinTest, ABrokenMachineStillTakesInputsAndOnlyItsRepairToolFixesIt)
    {
        Orx::CFactoryData& data = BreaksAtOnce("Oven", "Dough.ahsproduct", 1);
        data.m_strRepairToolName = "Wrench";
        auto pFactory = Make(data);
        pFactory->AddInput();
        Run(*pFactory, 20, 0.25f);
        ASSERT_TRUE(pFactory->IsDown());
        // The cycle took its one unit before the breakdown, so the slot is empty while the machine
        // is Down.
        EXPECT_EQ(pFactory->GetInputStocks(), (std::vector<std::uint32_t>{0}));

        Orx::CMarvin* pMarvin = MakeMarvin(500.0f, 500.0f);
        Carry(*pMarvin, "Dough.ahsproduct", 1);
        pMarvin->SetTool(*MakeTool("Hammer"));
        // The tool is not the repair tool, so Interact picks the drop that is still possible.
        EXPECT_EQ(Arrive(*pFactory, *pMarvin), Orx::MarvinState::Drop) << "the wrong tool";
        pFactory->Drop(*pMarvin);
        EXPECT_EQ(pFactory->GetInputStocks(), (std::vector<std::uint32_t>{1}));
        EXPECT_EQ(pMarvin->GetProductCount(), 0u);
        // The slot is complete and the tool is wrong, so nothing is left to do.
        EXPECT_EQ(Arrive(*pFactory, *pMarvin), Orx::MarvinState::Idle);

        pMarvin->SetTool(*MakeTool("Wrench"));
        ASSERT_EQ(Arrive(*pFactory, *pMarvin), Orx::MarvinState::Fix);
        EXPECT_FALSE(pFactory->IsRepairRequested());
        // Fix only chooses the action; the repair is requested when Action runs, and the machine
        // enters Repair on its next Update.
        Base::DynamicCast<Orx::CMarvinFixState>(pMarvin->GetCurrentState(), true)->Action();
        EXPECT_TRUE(pFactory->IsRepairRequested());
        pFactory->Update(0.25f);
        EXPECT_EQ(StateOf(*pFactory), Orx::FactoryState::Repair);

        // Without a repair tool name no tool repairs, a nameless one neither.
        auto pPlain = Make(BreaksAtOnce("Plain", "Air.ahsproduct", 0));
        Run(*pPlain, 20, 0.25f);
        ASSERT_TRUE(pPlain->IsDown());
        Orx::CMarvin* pOther = MakeMarvin(500.0f, 500.0f);
        // The machine has an empty repair tool name, and an empty tool name does not match it.
        pOther->SetTool(*MakeTool(""));
        EXPECT_EQ(Arrive(*pPlain, *pOther), Orx::MarvinState::Idle);
    }

    TEST_F(FactoryMarvinTest, InTheOutputZoneMarvinGrabsWhateverElseHeCouldDo)
    {
        Orx::CFactoryData& data = Data("Mill", Corners("DUMMY_OUT_", 40.0f, 0.0f));
        data.m_bNeedsMarvin = false;
        data.m_bBreakable = false;
        AddSlot(data, "Air.ahsproduct", 0);
        // Output zone (135, 190)-(145, 200) in the world.
        auto pFactory = Make(data, 100.0f, 200.0f);
        Run(*pFactory, 25, 0.25f);
        ASSERT_EQ(pFactory->GetOutputStore().size(), 1u);

        // Marvin stands on the zone's corner, which counts as inside it.
        Orx::CMarvin* pMarvin = MakeMarvin(145.0f, 190.0f);
        Carry(*pMarvin, "Air.ahsproduct", 1);
        EXPECT_EQ(Arrive(*pFactory, *pMarvin), Orx::MarvinState::Grab) << "a drop was possible too";
        pFactory->Grab(*pMarvin);
        EXPECT_EQ(pMarvin->GetProductCount(), 2u);
        EXPECT_TRUE(pFactory->GetOutputStore().empty());
        // Inside the zone only grabbing is considered: he still carries Air, but is not sent to
        // drop it.
        EXPECT_EQ(Arrive(*pFactory, *pMarvin), Orx::MarvinState::Idle) << "nothing to take";

        Run(*pFactory, 25, 0.25f);
        Orx::CMarvin* pFull = MakeMarvin(140.0f, 195.0f, 1);
        Carry(*pFull, "Air.ahsproduct", 1);
        // A cargo limit of 1, already filled, leaves no room to grab.
        EXPECT_EQ(Arrive(*pFactory, *pFull), Orx::MarvinState::Idle) << "no cargo room";
        pMarvin->SetPosition(Maths::C2DVector<float>(100.0f, 200.0f));
        // Outside the zone the Air he carries can be dropped again.
        EXPECT_EQ(Arrive(*pFactory, *pMarvin), Orx::MarvinState::Drop) << "outside the zone";

        // Two output corners make no zone: Marvin never takes anything.
        Orx::CFactoryData& few = Data("Few", {{"DUMMY_OUT_0", 40.0f, 0.0f}, {"DUMMY_OUT_1", 50.0f, 0.0f}});
        few.m_bNeedsMarvin = false;
        few.m_bBreakable = false;
        AddSlot(few, "Air.ahsproduct", 0);
        auto pFew = Make(few);
        Run(*pFew, 25, 0.25f);
        ASSERT_EQ(pFew->GetOutputStore().size(), 1u);
        Orx::CMarvin* pEmpty = MakeMarvin(0.0f, 0.0f);
        // With no zone he is never sent to grab, and he carries nothing to drop.
        EXPECT_EQ(Arrive(*pFew, *pEmpty), Orx::MarvinState::Idle);
    }

    TEST_F(FactoryMarvinTest, ASlotTakesAtMostThreeAndOnlyAMachineThatNeedsMarvinStartsShort)
    {
        Orx::CFactoryData& data = Data("Press");
        data.m_bNeedsMarvin = false;
        data.m_bBreakable = false;
        AddSlot(data, "Grape.ahsproduct", 5);
        auto pFactory = Make(data);
        Orx::CMarvin* pMarvin = MakeMarvin(500.0f, 500.0f);
        Carry(*pMarvin, "Grape.ahsproduct", 2);
        Carry(*pMarvin, "Honey.ahsproduct", 1);
        Carry(*pMarvin, "Grape.ahsproduct", 3);
        ASSERT_EQ(Arrive(*pFactory, *pMarvin), Orx::MarvinState::Drop);
        // The slot stops at 3 even though it needs 5. Drop takes the first three grapes in order,
        // two before the honey and one after, and leaves the honey first.
        pFactory->Drop(*pMarvin);
        EXPECT_EQ(pFactory->GetInputStocks(), (std::vector<std::uint32_t>{3}));
        ASSERT_EQ(pMarvin->GetProductCount(), 3u);
        EXPECT_EQ(pMarvin->GetProduct(0)->GetData(), ProductKind("Honey.ahsproduct"));
        EXPECT_EQ(Arrive(*pFactory, *pMarvin), Orx::MarvinState::Idle) << "the slot takes no more";
        Run(*pFactory, 100, 0.25f);
        // The slot can never reach 5, so this machine never starts.
        EXPECT_EQ(StateOf(*pFactory), Orx::FactoryState::Idle) << "never 5 in the slot";

        Orx::CFactoryData& needy = Data("NeedyPress");
        needy.m_bBreakable = false;
        AddSlot(needy, "Grape.ahsproduct", 5);
        auto pNeedy = Make(needy);
        // Marvin's remaining grapes go into the new slot, which still holds fewer than 5.
        pNeedy->Drop(*pMarvin);
        Run(*pNeedy, 10, 0.25f);
        // This machine needs Marvin, so its short stock does not start it until he has come.
        EXPECT_EQ(StateOf(*pNeedy), Orx::FactoryState::Idle) << "Marvin has not come";
        pNeedy->SetAsTarget(*pMarvin);
        EXPECT_TRUE(pNeedy->HasMarvinCome());
        pNeedy->Update(0.25f);
        EXPECT_EQ(StateOf(*pNeedy), Orx::FactoryState::Produce);
        // Starting short takes the whole set, and the stock stops at 0.
        EXPECT_EQ(pNeedy->GetInputStocks(), (std::vector<std::uint32_t>{0})) << "the stock stops at 0";
        Run(*pNeedy, 30, 0.25f);
        // 30 steps cover the 24 left in the cycle. The next cycle has no grapes, so only one
        // product is made.
        EXPECT_EQ(pNeedy->GetOutputStore().size(), 1u);
        EXPECT_EQ(pNeedy->GetInputStocks(), (std::vector<std::uint32_t>{0}));
    }

    TEST_F(FactoryMarvinTest, MarvinOperatesAFullMachineAndActivatesOneWithoutInputs)
    {
        Orx::CFactoryData& data = Data("Churn");
        AddSlot(data, "Milk.ahsproduct", 1);
        auto pFactory = Make(data);
        Orx::CMarvin* pMarvin = MakeMarvin(500.0f, 500.0f);
        Carry(*pMarvin, "Milk.ahsproduct", 1);
        EXPECT_EQ(Arrive(*pFactory, *pMarvin), Orx::MarvinState::Drop);
        pFactory->Drop(*pMarvin);
        // Dropping the one unit that completes the slot also activates the machine, so Marvin is
        // next sent to Operate.
        EXPECT_TRUE(pFactory->IsActivated()) << "a drop activates";
        EXPECT_EQ(Arrive(*pFactory, *pMarvin), Orx::MarvinState::Operate);

        Orx::CFactoryData& bare = Data("Button");
        bare.m_bNeedsMarvin = false;
        bare.m_bBreakable = false;
        auto pBare = Make(bare);
        Run(*pBare, 10, 0.25f);
        // With no slots and no need for Marvin, the machine still waits for an activation.
        EXPECT_EQ(StateOf(*pBare), Orx::FactoryState::Idle);
        ASSERT_EQ(Arrive(*pBare, *pMarvin), Orx::MarvinState::Activate);
        Base::DynamicCast<Orx::CMarvinActivateState>(pMarvin->GetCurrentState(), true)->Action();
        Run(*pBare, 25, 0.25f);
        EXPECT_EQ(pBare->GetOutputStore().size(), 1u);
        Run(*pBare, 50, 0.25f);
        // Each activation gives one cycle: 25 steps make one product, and 50 more make none.
        EXPECT_EQ(pBare->GetOutputStore().size(), 1u) << "one cycle per activation";
        pBare->Update(0.25f);
        // The next visit offers Activate again, since the machine is waiting once more.
        EXPECT_EQ(Arrive(*pBare, *pMarvin), Orx::MarvinState::Activate);
    }
}
