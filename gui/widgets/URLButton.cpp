/*
 * Opens a web address and a data file through the platform system when the button is clicked.
 * OnClick runs the base click, then GoToURL, then shell-opens the file name resolved against the
 * resource manager's data path. Each step returns quietly when the application, system or resource
 * manager is missing. The setters limit what reaches these calls.
 */
#include "gui/widgets/URLButton.h"

#include "base/Assert.h"
#include "engine/application/Application.h"
#include "engine/platform/System.h"
#include "engine/resources/ResourceManager.h"

namespace GUI
{
    void CURLButton::OnClick()
    {
        // The base click runs first, so its handlers see the click before any address or file is
        // opened.
        CButton::OnClick();
        GoToURL();
        // The file opens only when a valid name is stored; GoToURL has already run either way.
        if (!m_FileName.IsValid())
            return;
        Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
        if (!pApplication || !pApplication->GetSystem() || !pApplication->GetResourceManager())
            return;
        pApplication->GetSystem()->ShellOpen(pApplication->GetResourceManager()->ResolveDataPath(m_FileName));
    }

    void CURLButton::SetURL(const Base::CString& _strURL)
    {
        Base::VerifyFatal(_strURL.GetSubString(0, 7) == Base::CString("http://"),
                          "_strURL.GetSubString(0, 7) == CString(\"http://\")", "Invalid URL");
        m_strURL = _strURL;
    }

    void CURLButton::SetFileName(const Base::CFileName& _fileName)
    {
        // The extension is checked even for an invalid name, so such a name with an executable
        // extension is dropped rather than stored.
        const bool bExecutable = _fileName.GetExtension().IsExecutable();
        Base::VerifyFatal(!_fileName.IsValid() || !bExecutable,
                          "!_fileName.IsValid() || !_fileName.GetExtension().IsExecutable()",
                          "Cannot use CURLButton to execute programms or scripts");
        if (bExecutable)
            return;
        m_FileName = _fileName;
    }

    void CURLButton::GoToURL()
    {
        if (m_strURL.IsEmpty())
            return;
        if (Engine::CApplication* pApplication = Engine::CApplication::GetInstance())
            if (Engine::CSystem* pSystem = pApplication->GetSystem())
                pSystem->OpenURL(m_strURL);
    }
}
