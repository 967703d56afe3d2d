#include "gui/core/GuiManager.h"

#include "gui/core/ComponentFactory.h"
#include "gui/core/GuiCommandInterpreter.h"

namespace GUI
{
    namespace
    {
        CGuiManager*& CurrentManager()
        {
            static CGuiManager* s_pManager = nullptr;
            return s_pManager;
        }
    }

    CGuiManager* GetGuiManager()
    {
        return CurrentManager();
    }

    CGuiManager::CGuiManager() : m_pPrevious(CurrentManager())
    {
        CurrentManager() = this;
    }

    CGuiManager::~CGuiManager()
    {
        Shutdown();
        if (CurrentManager() == this)
            CurrentManager() = m_pPrevious;
    }

    bool CGuiManager::Init()
    {
        m_pComponentFactory = new CComponentFactory();
        if (!m_pComponentFactory->Init())
        {
            Shutdown();
            return false;
        }
        m_pCommandInterpreter = new CGuiCommandInterpreter();
        if (!m_pCommandInterpreter->Init())
        {
            // A failed start-up was never counted as live.
            delete m_pCommandInterpreter;
            m_pCommandInterpreter = nullptr;
            Shutdown();
            return false;
        }
        return true;
    }

    void CGuiManager::Shutdown()
    {
        if (m_pCommandInterpreter)
        {
            m_pCommandInterpreter->Shutdown();
            delete m_pCommandInterpreter;
            m_pCommandInterpreter = nullptr;
        }
        if (m_pComponentFactory)
        {
            m_pComponentFactory->Clear();
            delete m_pComponentFactory;
            m_pComponentFactory = nullptr;
        }
    }
}
