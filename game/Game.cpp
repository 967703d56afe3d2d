#include "game/Game.h"

#include "base/NetworkManager.h"
#include "engine/application/EngineInitActions.h"
#include "engine/application/GuiManager.h"
#include "game/GameInitActions.h"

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

    void CGame::Stop()
    {
        Engine::CApplication::Stop();
    }
}
