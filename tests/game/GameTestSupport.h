#pragma once

#include "base/Actor.h"
#include "base/CRCString.h"
#include "base/Logger.h"
#include "base/EventSubscriber.h"
#include "base/NetworkManager.h"
#include "engine/application/ServiceManager.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceSaverManager.h"
#include "engine/support/AppTestSupport.h"
#include "game/Game.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Test
{
    // A game application that counts its hooks and shows its render lists.
    class CGameApp : public CTestApplication<Game::CGame>
    {
    public:
        int m_iPauses = 0;
        int m_iResumes = 0;
        int m_iLoadEnded = 0;
        int m_iLevelLoads = 0;
        int m_iLevelStarts = 0;

        void OnPause() override { ++m_iPauses; }
        void OnResume() override { ++m_iResumes; }
        void OnLoadEnded() override { ++m_iLoadEnded; }
        void LoadLevel() override { ++m_iLevelLoads; }
        void OnLevelStart() override { ++m_iLevelStarts; }

        const std::vector<Engine::IRenderableHelper*>& GetLayer3() const { return m_Layer3; }
        const std::vector<Engine::IRenderable*>& GetPreRenderList() const { return m_PreRenderList; }
        // The application deletes the network manager when it stops; the
        // service client goes with the game's Stop.
        void SetNetwork(Base::CNetworkManager* _pNetworkManager, Engine::CServiceManager* _pServiceManager)
        {
            delete m_pNetworkManager;
            m_pNetworkManager = _pNetworkManager;
            delete m_pServiceManager;
            m_pServiceManager = _pServiceManager;
        }

        // The application deletes the player when it stops.
        void SetSoundPlayer(Engine::CSoundPlayer* _pPlayer) { m_pSoundPlayer = _pPlayer; }

        // The id of the flow state on top, or -1.
        std::int32_t GetStateId() const { return GetCurrentState() ? GetCurrentState()->GetId() : -1; }
    };

    // Every change of an actor's state, as (old id, new id).
    class CStateRecorder
    {
    public:
        using Change = std::pair<std::int32_t, std::int32_t>;

        CStateRecorder() : m_Subscriber(this, &CStateRecorder::OnChanged) {}

        void Attach(Base::CActor& _actor) { _actor.RegisterToEventStateChanged(&m_Subscriber); }
        void Detach(Base::CActor& _actor) { _actor.UnregisterFromEventStateChanged(&m_Subscriber); }

        const std::vector<Change>& GetChanges() const { return m_Changes; }
        // The new ids, in order.
        std::vector<std::int32_t> GetNewIds() const
        {
            std::vector<std::int32_t> ids;
            for (const Change& change : m_Changes)
                ids.push_back(change.second);
            return ids;
        }
        void Clear() { m_Changes.clear(); }

    private:
        void OnChanged(std::int32_t _iOld, std::int32_t _iNew) { m_Changes.emplace_back(_iOld, _iNew); }

        Base::CEventMemberSubscriber<CStateRecorder, void(std::int32_t, std::int32_t)> m_Subscriber;
        std::vector<Change> m_Changes;
    };

    // At the first line of the GUI manager's or the engine's stop, whether
    // some of the file types were still registered.
    class CStopWatcher : public Base::CLogger::LogSubscriber
    {
    public:
        CStopWatcher(Engine::CResourceManager* _pManager, std::vector<const char*> _loaders,
                     std::vector<const char*> _savers)
            : m_pManager(_pManager), m_Loaders(std::move(_loaders)), m_Savers(std::move(_savers))
        {
            Base::CLogger::GetInstance().RegisterToLogEvent(this);
        }
        ~CStopWatcher() override { Base::CLogger::GetInstance().UnregisterFromLogEvent(this); }

        void Invoke(const Base::CString& _strLine) override
        {
            if (m_bSeen || (_strLine.find("Stopping Gui Manager") == std::string::npos &&
                            _strLine.find("Stopping Application (Release)") == std::string::npos))
                return;
            m_bSeen = true;
            for (const char* szExtension : m_Loaders)
                m_bLoadersLeft |= m_pManager->GetLoaderManager()->FindResourceInfo(Base::CCRCString(szExtension)) != nullptr;
            for (const char* szExtension : m_Savers)
                m_bSaversLeft |= m_pManager->GetSaverManager()->FindResourceInfo(Base::CCRCString(szExtension)) != nullptr;
        }

        Engine::CResourceManager* m_pManager;
        std::vector<const char*> m_Loaders;
        std::vector<const char*> m_Savers;
        bool m_bSeen = false;
        bool m_bLoadersLeft = false;
        bool m_bSaversLeft = false;
    };
}
