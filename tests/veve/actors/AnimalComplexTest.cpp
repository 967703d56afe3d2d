/*
 * Tests how an animal complex, placed from a tree of pen objects, finds its members. The fixture's
 * PlaceComplex turns a named tree into a complex inside the fixture's world. The helpers below
 * build those trees from resource handles loaded once per test, and AnimalNames reads the animals
 * back in index order. The tests cover lookup by name and depth, the log lines for missing or
 * wrongly typed members, and an animal that keeps to Idle and Wander when its complex lacks a
 * water trough.
 */
#include "veve/actors/AnimalComplex.h"

#include "game/WorldNode.h"
#include "support/LogFile.h"
#include "veve/support/AnimalFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
    using ::Test::CPenObject;

    class AnimalComplexTest : public ::Test::CAnimalFixture
    {
    protected:
        // Each kind is created through the fixture and then fetched again from the manager by its
        // name, so every handle refers to the managed resource. The zone kind is 50 by 50.
        AnimalComplexTest()
            : m_hZone(ZoneKind("Area.ahsgamezone", 50.0f, 50.0f)),
              m_hWater(Manager().GetResource(TroughKind<Orx::CWaterTroughData>("W.ahswatertrough").GetName())),
              m_hFood(Manager().GetResource(TroughKind<Orx::CFoodTroughData>("F.ahsfoodtrough").GetName())),
              m_hFactory(Manager().GetResource(DairyKind("D.ahsfactory").GetName())),
              m_hAnimal(Manager().GetResource(AnimalKind("Cow.ahsanimal").GetName()))
        {
        }

        // Each helper fills a CPenObject in this order: name, type name, handle, x and y (both 0),
        // a false flag, then the children. Water, Food and Factory use the fixed names that the
        // missing-member log lines quote.
        CPenObject Animal(const std::string& _strName) const { return {_strName, "Animal", m_hAnimal, 0, 0, false, {}}; }
        // Children are taken by value and moved in, so whole subtrees such as Fence/Post can be
        // written inline in one expression.
        CPenObject Zone(const std::string& _strName, std::vector<CPenObject> _children = {}) const
        {
            return {_strName, "Zone", m_hZone, 0, 0, false, std::move(_children)};
        }
        CPenObject Water() const { return {"WaterTrough", "WaterTrough", m_hWater, 0, 0, false, {}}; }
        CPenObject Food() const { return {"FoodTrough", "FoodTrough", m_hFood, 0, 0, false, {}}; }
        CPenObject Factory() const { return {"Factory", "Factory", m_hFactory, 0, 0, false, {}}; }

        // Returns the animal names in index order, so an empty complex gives an empty vector. For
        // each animal it also expects the back-pointer to be this very complex.
        static std::vector<std::string> AnimalNames(const Orx::CAnimalComplex& _complex)
        {
            std::vector<std::string> names;
            for (std::size_t i = 0; i < _complex.GetAnimalCount(); ++i)
            {
                names.push_back(_complex.GetAnimal(i)->GetName());
                EXPECT_EQ(_complex.GetAnimal(i)->GetComplex(), &_complex);
            }
            return names;
        }

        Engine::CResourceHandle m_hZone;
        Engine::CResourceHandle m_hWater;
        Engine::CResourceHandle m_hFood;
        Engine::CResourceHandle m_hFactory;
        Engine::CResourceHandle m_hAnimal;
    };

    // Only Animal1 and Animal2 are collected, in tree order. Animal3 sits two levels down under
    // Fence/Post, and "Cow" sits at the root but is still skipped, while "AnimalCow" in the next
    // test is kept. Troughs, in contrast, are found at any depth.
    TEST_F(AnimalComplexTest, MembersAreFoundByNameAnimalsOnlyDirectlyUnderTheRoot)
    {
        ::Test::CLogCapture log;
        Orx::CAnimalComplex* pComplex =
            PlaceComplex("Pen", {Zone("WanderArea"), Animal("Animal1"),
                                 Zone("Fence", {Zone("Post", {Water(), Animal("Animal3")})}), Animal("Cow"), Food(),
                                 Animal("Animal2"), Factory()});
        ASSERT_NE(pComplex, nullptr);
        EXPECT_EQ(AnimalNames(*pComplex), (std::vector<std::string>{"Animal1", "Animal2"}));
        ASSERT_NE(pComplex->GetWanderArea(), nullptr);
        EXPECT_EQ(pComplex->GetWanderArea()->GetName(), "WanderArea");
        ASSERT_NE(pComplex->GetWaterTrough(), nullptr) << "found deep in the tree";
        EXPECT_EQ(pComplex->GetWaterTrough()->GetName(), "WaterTrough");
        ASSERT_NE(pComplex->GetFoodTrough(), nullptr);
        ASSERT_NE(pComplex->GetFactory(), nullptr);
        EXPECT_EQ(pComplex->GetIncubator(), nullptr);
        // Index 2 is past the two animals and yields null instead of failing.
        EXPECT_EQ(pComplex->GetAnimal(2), nullptr);
        // The incubator is optional, so its absence must not log any line mentioning "Animal
        // Complex".
        EXPECT_FALSE(log.HasContaining("Animal Complex")) << "no incubator is no error";
        // The members moved into the fixture's world with their pointers.
        EXPECT_EQ(pComplex->GetWaterTrough()->GetNode()->GetWorld(), m_pWorld);
    }

    TEST_F(AnimalComplexTest, MissingMembersAreReportedAndTheRestIsStillFound)
    {
        ::Test::CLogCapture log;
        // Without a zone named WanderArea the complex still links every other member. The log line
        // is matched word for word, including the quoted name.
        Orx::CAnimalComplex* pComplex = PlaceComplex("NoArea", {Water(), Food(), Factory(), Animal("AnimalCow")});
        ASSERT_NE(pComplex, nullptr);
        EXPECT_TRUE(log.HasContaining("The Animal Complex is missing a GameZone called 'WanterArea'"));
        EXPECT_EQ(pComplex->GetWanderArea(), nullptr);
        EXPECT_NE(pComplex->GetWaterTrough(), nullptr);
        EXPECT_NE(pComplex->GetFoodTrough(), nullptr);
        EXPECT_NE(pComplex->GetFactory(), nullptr);
        EXPECT_EQ(AnimalNames(*pComplex), (std::vector<std::string>{"AnimalCow"}));

        ::Test::CLogCapture emptyLog;
        // A complex holding only its wander area logs one line per missing kind, with 'Animalxxx'
        // quoted for the animals, and ends up with no animals.
        Orx::CAnimalComplex* pEmpty = PlaceComplex("Empty", {Zone("WanderArea")});
        ASSERT_NE(pEmpty, nullptr);
        for (const char* szMessage : {"The Animal Complex is missing a WaterTrough called 'WaterTrough'",
                                      "The Animal Complex is missing a FoodTrough called 'FoodTrough'",
                                      "The Animal Complex is missing a Animal called 'Animalxxx'",
                                      "The Animal Complex is missing a Factory called 'Factory'"})
            EXPECT_TRUE(emptyLog.HasContaining(szMessage)) << szMessage;
        EXPECT_EQ(pEmpty->GetAnimalCount(), 0u);
    }

    TEST_F(AnimalComplexTest, AMemberOfAnotherClassIsReportedAndLeftEmpty)
    {
        ::Test::CLogCapture log;
        // These are real trough objects under wrong names: a food trough called WaterTrough and a
        // water trough called WanderArea.
        CPenObject wrongWater = Food();
        wrongWater.m_strName = "WaterTrough";
        CPenObject wrongArea = Water();
        wrongArea.m_strName = "WanderArea";
        Orx::CAnimalComplex* pComplex =
            PlaceComplex("Mixed", {wrongArea, wrongWater, Zone("AnimalShed"), Animal("Animal1"), Factory()});
        ASSERT_NE(pComplex, nullptr);
        const std::vector<std::string>& lines = log.GetLines();
        // Exactly three failed casts are expected. The two renamed troughs give two, and the zone
        // named AnimalShed is the only other object of an unexpected type.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& _strLine) {
                                    return _strLine.find("Bad cast, object type is not this one") != std::string::npos;
                                }),
                  3);
        EXPECT_EQ(pComplex->GetWanderArea(), nullptr);
        EXPECT_EQ(pComplex->GetWaterTrough(), nullptr);
        EXPECT_EQ(AnimalNames(*pComplex), (std::vector<std::string>{"Animal1"}));
        EXPECT_NE(pComplex->GetFactory(), nullptr);

        // Its animal lives on without the missing members: it stays put and
        // does not go to the missing water.
        Orx::CAnimal* pAnimal = pComplex->GetAnimal(0);
        // Giving the factory to this animal keeps its product from sending it to the factory, so
        // thirst is the only need that could move it.
        pComplex->GetFactory()->SetAssignedAnimal(pAnimal);
        PlayLevel(0.0f);
        // Water at 0.3 makes it thirsty. With no water trough linked, each of the 15 frames must
        // still see Idle or Wander.
        pAnimal->SetNeeds(1.0f, 0.3f);
        for (int i = 0; i < 15; ++i)
        {
            Frame(0.1f);
            ASSERT_TRUE(StateOf(*pAnimal) == Orx::AnimalState::Idle || StateOf(*pAnimal) == Orx::AnimalState::Wander);
        }
    }
}
