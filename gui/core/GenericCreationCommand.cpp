/*
 * Implements the generic creation command. Its parameters name a component type and an optional
 * instance; running it asks the GUI manager's component factory for the window and leaves the
 * result in the context for the commands that follow.
 */
#include "gui/core/GenericCreationCommand.h"

#include "base/Assert.h"
#include "gui/core/ComponentFactory.h"
#include "gui/core/GuiManager.h"

namespace GUI
{
    void CGenericCreationCommand::SetParams(const std::vector<Base::CString>& _vecParams)
    {
        if (!Base::Verify(_vecParams.size() >= 1, "_paramsArray.GetSize() >= 1",
                          "Create command with multiple params or without param."))
            return;
        m_TypeName = Base::CCRCString(_vecParams[0]);
        m_strTypeText = _vecParams[0];
        // With three or more words, no instance name is taken.
        if (_vecParams.size() == 2)
            m_InstanceName = Base::CCRCString(_vecParams[1]);
    }

    bool CGenericCreationCommand::Execute()
    {
        Base::Verify(false, "0", "Creation command should not be passed to the interpreter directly");
        return true;
    }

    bool CGenericCreationCommand::Execute(CGuiCommandContext& _context)
    {
        // A null instance name falls back to the context's. A missing manager or factory gives a
        // null window, like a failed creation.
        const Base::CCRCString& name = m_InstanceName != Base::CCRCString::Null() ? m_InstanceName : _context.GetName();
        CGuiManager* pManager = GetGuiManager();
        CComponentFactory* pFactory = pManager ? pManager->GetComponentFactory() : nullptr;
        CWindow* pWindow = pFactory ? pFactory->CreateComponent(m_TypeName, name, m_strTypeText) : nullptr;
        _context.SetCurrentWindow(pWindow);
        return pWindow != nullptr;
    }
}
