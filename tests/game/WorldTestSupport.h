/*
 * Provides the base fixture for world tests and the game object they count on. CJournalObject
 * appends an entry to the vector behind the static s_pJournal whenever it is updated, drawn or
 * destroyed, and it reports its own m_Bounds as local bounds. CWorldFixture installs a resource
 * manager in a game app, creates a ready object data resource shared by every instance, and
 * registers the Journal factory. It then points s_pJournal at its own m_Journal. Its destructor
 * clears that pointer before releasing anything, so objects deleted from then on write nothing.
 */
#pragma once

#include "engine/render/NullRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameObject.h"
#include "game/GameObjectFactoryRegistry.h"
#include "game/GameObjectInstanceInfo.h"
#include "game/GameTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Test
{
    // A game object with bounds the test chooses that writes its updates
    // and drawings ("u:<name>", "r:<name>") into a shared journal.
    class CJournalObject : public Game::CGameObject
    {
    public:
        explicit CJournalObject(const Game::CGameObjectInstanceInfo& _info) : Game::CGameObject(_info) {}
        ~CJournalObject() override
        {
            // Entries are written only while a fixture has set the journal; otherwise the object
            // records nothing.
            if (s_pJournal)
                s_pJournal->push_back("d:" + GetName());
        }

        bool Update(float _fDt) override
        {
            if (s_pJournal)
                s_pJournal->push_back("u:" + GetName());
            // The base Update's result is returned unchanged, so journaling does not alter what
            // the world sees.
            return Game::CGameObject::Update(_fDt);
        }
        void RenderContent(Engine::CRenderTarget*& _pTarget) override
        {
            if (s_pJournal)
                s_pJournal->push_back("r:" + GetName());
            Game::CGameObject::RenderContent(_pTarget);
        }
        Maths::CRect<float> GetLocalBounds() const override { return m_Bounds; }

        // Defaults to 10 by 10 at the origin; a test may change it before a frame.
        Maths::CRect<float> m_Bounds{0.0f, 0.0f, 10.0f, 10.0f};
        static std::vector<std::string>* s_pJournal;
    };
    // One journal is shared by every journal object, and it is null outside a fixture's lifetime.
    inline std::vector<std::string>* CJournalObject::s_pJournal = nullptr;

    // A game application with a started resource manager, ready object data,
    // the "Journal" type registered and a render target on a null renderer.
    class CWorldFixture : public ::testing::Test
    {
    protected:
        CWorldFixture()
            : m_Renderer(Maths::C2DSize<std::uint32_t>(64, 64), Maths::C2DSize<std::uint32_t>(64, 64), false),
              m_Target(0, &m_Renderer, Maths::CRect<std::uint32_t>(0, 0, 64, 64))
        {
            m_pManager = new Engine::CResourceManager();
            m_Game.ReplaceResourceManager(m_pManager);
            // Init runs after the app has taken the manager, and resources are created only after
            // Init.
            m_pManager->Init();
            m_hData = m_pManager->GetOrCreateResource<Game::CGameObjectData>("Data");
            // In-memory data with no file, so it is marked ready by hand; every instance built by
            // Info refers to it.
            const_cast<Game::CGameObjectData*>(m_hData.Get())->SetReady();
            m_Game.GetGameObjectFactoryRegistry()->AddFactory(
                new Game::CGameObjectFactory<CJournalObject, Game::CGameObjectData>(Base::CCRCString("Journal")));
            CJournalObject::s_pJournal = &m_Journal;
        }
        ~CWorldFixture() override
        {
            // Cleared first, so objects deleted while resources are released write nothing into a
            // journal that is about to be destroyed.
            CJournalObject::s_pJournal = nullptr;
            m_hData.Release();
            m_pManager->Release();
            m_Game.ReplaceResourceManager(nullptr);
        }

        Game::CGameObjectInstanceInfo Info(const std::string& _strName, const char* _szType = "Journal") const
        {
            Game::CGameObjectInstanceInfo info;
            info.m_hData = m_hData;
            info.m_strName = _strName;
            info.m_strTypeName = _szType;
            return info;
        }
        CJournalObject* Make(const std::string& _strName)
        {
            // The static_cast relies on Info defaulting to the Journal type, whose factory builds
            // a CJournalObject.
            return static_cast<CJournalObject*>(m_Game.CreateGameObject(Info(_strName)));
        }

        CGameApp m_Game;
        Engine::CResourceManager* m_pManager = nullptr;
        Engine::CTypedResourceHandle<Game::CGameObjectData> m_hData;
        Engine::CNullRenderer m_Renderer;
        Engine::CRenderTarget m_Target;
        std::vector<std::string> m_Journal;
    };
}
