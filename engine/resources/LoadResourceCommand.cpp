/*
 * Wires the LoadResource command to the resource manager: a factory builds commands bound to its
 * manager, SetParams takes the file name, Execute loads the file and keeps the handle, and Undo
 * gives that handle back.
 */
#include "engine/resources/LoadResourceCommand.h"

#include "base/Assert.h"
#include "engine/resources/ResourceManager.h"

namespace Engine
{
    // Ends the program without a file name or with an invalid one.
    void CLoadResourceCommand::SetParams(const std::vector<Base::CString>& _vecParams)
    {
        // Checked before front(), which on an empty vector would be undefined.
        Base::VerifyFatal(!_vecParams.empty(), "!_vecParams.empty()", "LoadResource needs a file name");
        m_FileName = Base::CFileName(_vecParams.front());
    }

    bool CLoadResourceCommand::Execute()
    {
        m_Handle = m_pResourceManager->LoadResource(m_FileName);
        return m_Handle.IsValidHandle();
    }

    void CLoadResourceCommand::Undo()
    {
        m_pResourceManager->ReleaseHandle(m_Handle);
    }

    Base::CCommand* CLoadResourceCommandFactory::Create(const Base::CCRCString& _name)
    {
        return new CLoadResourceCommand(_name, m_pResourceManager);
    }

    void CLoadResourceCommandFactory::Release(Base::CCommand* _pCommand)
    {
        delete _pCommand;
    }
}
