/*
 * Gives loaders the application's resource manager and the text that names a file's load.
 */
#include "engine/resources/LoaderSupport.h"

#include "base/Assert.h"
#include "engine/application/Application.h"
#include "engine/resources/ResourceManager.h"

namespace Engine
{
    // Ends the program when there is no application resource manager.
    CResourceManager& GetLoaderResourceManager()
    {
        CApplication* pApplication = CApplication::GetInstance();
        // No application counts the same as an application without a manager, so both cases end at
        // the check below.
        CResourceManager* pManager = pApplication ? pApplication->GetResourceManager() : nullptr;
        Base::VerifyFatal(pManager != nullptr, "pResourceManager", "A loader ran without a resource manager");
        return *pManager;
    }

    Base::CString LoadingText(const Base::CString& _strFile)
    {
        return "loading " + Base::ReportedPath(_strFile);
    }
}
