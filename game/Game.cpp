#include "game/Game.h"

#include "base/NetworkManager.h"
#include "engine/application/EngineInitActions.h"
#include "engine/application/GuiManager.h"
#include "engine/application/MainActor.h"
#include "game/GameInitActions.h"
#include "gui/core/GuiManager.h"

namespace Game
{
    bool CGame::Init(const Base::CString& _strCaption, const Base::CString& _strTitle, std::int32_t _iX,
                     std::int32_t _iY, std::int32_t _iWidth, std::int32_t _iHeight, Base::CBuffer& _commandLine)
    {
        if (!Engine::CApplication::Init(_strCaption, _strTitle, _iX, _iY, _iWidth, _iHeight, _commandLine))
            return false;

        const std::uint32_t uMask = GetLogSystemsMask();
        auto queue = [this](Engine::CInitAction* _pAction, Engine::CInitActionParams* _pParams) {
            _pAction->Init(_pParams);
            AddInitAction(_pAction);
        };
        queue(new CCreateGuiManagerState(),
              new Engine::CTypedInitActionParams<Engine::IGuiManager*>(uMask, &m_pInterfaceHandler));
        queue(new CAddGuiResourceLoadersState(), new Engine::CInitActionParams(uMask));
        queue(new Engine::CCreateNetworkManagerState(),
              new Engine::CTypedInitActionParams<Base::CNetworkManager*>(uMask, &m_pNetworkManager));
        return true;
    }

    void CGame::OnStarted()
    {
        GUI::CGuiManager* pGui = Base::DynamicCast<GUI::CGuiManager>(m_pInterfaceHandler, true);
        if (!pGui)
            return;
        if (Base::CActor* pParent = pGui->GetParent())
            pParent->RemoveChild(pGui);
        if (Engine::CMainActor* pMainActor = GetMainActor())
            pMainActor->AddChild(pGui);
    }

    void CGame::Stop()
    {
        Log("Stopping Gui Manager");
        if (GUI::CGuiManager* pGui = Base::DynamicCast<GUI::CGuiManager>(m_pInterfaceHandler, true))
        {
            // Out of the actor tree first, so that no parent keeps it.
            if (Base::CActor* pParent = pGui->GetParent())
                pParent->RemoveChild(pGui);
            pGui->Shutdown();
            delete pGui;
        }
        m_pInterfaceHandler = nullptr;
        Engine::CApplication::Stop();
    }
}
