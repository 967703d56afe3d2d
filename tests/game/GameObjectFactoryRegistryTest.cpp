/*
 * Tests the game object factory registry. A fresh registry already holds factories for the
 * built-in type names, and it matches a requested type only by its exact case-sensitive text. If
 * no type matches, the registry returns null and logs two reports. Construct only builds an object
 * and leaves its instance info unset, while create also initialises it. The tests then register a
 * counting factory and check three things: adding the same factory again keeps it, a second
 * factory with the same key replaces the first and deletes it, and the registry deletes its
 * remaining factory when it is destroyed.
 */
#include "game/GameObjectFactoryRegistry.h"

#include "game/WorldTestSupport.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    using ::Test::CJournalObject;

    // A factory of journal objects that counts what it creates and whether
    // it was deleted.
    class CCountingFactory : public Game::CGameObjectFactory<CJournalObject, Game::CGameObjectData>
    {
    public:
        // The deletion flag is held by pointer so that the test can still read it after the
        // registry has deleted this factory; the flag must outlive the factory.
        CCountingFactory(const char* _szKey, bool* _pbDeleted)
            : Game::CGameObjectFactory<CJournalObject, Game::CGameObjectData>(Base::CCRCString(_szKey)),
              m_pbDeleted(_pbDeleted)
        {
        }
        ~CCountingFactory() override { *m_pbDeleted = true; }
        // Counts each call and then hands creation to the base factory, so m_iCreated tells which
        // of two same-keyed factories served a request.
        Game::CGameObject* Create(const Game::CGameObjectInstanceInfo& _info) override
        {
            ++m_iCreated;
            return Game::CGameObjectFactory<CJournalObject, Game::CGameObjectData>::Create(_info);
        }

        int m_iCreated = 0;
        bool* m_pbDeleted;
    };

    using GameObjectFactoryRegistryTest = ::Test::CWorldFixture;

    TEST_F(GameObjectFactoryRegistryTest, TypesMatchByTheirExactBytes)
    {
        ::Test::CLogFile log;
        Game::CGameObjectFactoryRegistry registry;
        // No factory is keyed "A", so the result is null and the log receives both the failed
        // lookup's assertion text and the message.
        EXPECT_EQ(registry.CreateGameObject(Info("A", "skin")), nullptr);
        EXPECT_TRUE(log.Contains("oIter != m_Factories.End()"));
        EXPECT_TRUE(log.Contains("Factory not found for gameObject"));
        // All ten built-in type names resolve in a registry that had no factories added.
        for (const char* szType : {"Actor", "Dummy", "Trigger", "Zone", "Rtc", "Skin", "Patch", "Vfx", "Text", "WorldContainer"})
            EXPECT_NE(registry.FindFactory(Base::CCRCString(szType)), nullptr) << szType;
        // Constructing only: the type is looked up and reported alike.
        EXPECT_EQ(registry.ConstructGameObject(Info("B", "dummy")), nullptr);
        // "Dummy" with its exact case matches, unlike "dummy" above; constructing alone leaves the
        // instance info null.
        std::unique_ptr<Game::CGameObject> pDummy(registry.ConstructGameObject(Info("B", "Dummy")));
        ASSERT_NE(pDummy, nullptr);
        EXPECT_EQ(pDummy->GetInstanceInfo(), nullptr) << "never started";
    }

    TEST_F(GameObjectFactoryRegistryTest, ASecondFactoryReplacesAndDeletesTheFirst)
    {
        bool bFirstDeleted = false;
        bool bSecondDeleted = false;
        {
            Game::CGameObjectFactoryRegistry registry;
            auto* pFirst = new CCountingFactory("Thing", &bFirstDeleted);
            auto* pSecond = new CCountingFactory("Thing", &bSecondDeleted);
            registry.AddFactory(pFirst);
            // Adding the pointer that is already stored is not treated as a replacement, so the
            // factory is not deleted.
            registry.AddFactory(pFirst);
            EXPECT_FALSE(bFirstDeleted) << "adding the stored factory again keeps it";
            // pOne comes from the first factory and is held past that factory's deletion.
            std::unique_ptr<Game::CGameObject> pOne(registry.CreateGameObject(Info("One", "Thing")));
            // The same key from a different factory replaces the stored one and deletes it at
            // once.
            registry.AddFactory(pSecond);
            EXPECT_TRUE(bFirstDeleted);
            std::unique_ptr<Game::CGameObject> pTwo(registry.CreateGameObject(Info("Two", "Thing")));
            EXPECT_EQ(pSecond->m_iCreated, 1);
            ASSERT_NE(pTwo, nullptr);
            // The object was never added to a world, so it has no node.
            EXPECT_EQ(pTwo->GetNode(), nullptr);
            EXPECT_EQ(pTwo->GetName(), "Two");
            EXPECT_NE(pTwo->GetInstanceInfo(), nullptr) << "initialised";
            m_Journal.clear();
        }
        // Leaving the scope destroyed the registry, which deleted the factory it still held.
        EXPECT_TRUE(bSecondDeleted);
    }
}
