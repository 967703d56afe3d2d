#pragma once

#include "base/String.h"

namespace Engine
{
    class CResourceManager;

    // The application's resource manager, for loaders, which are made
    // without one. Ends the program when the application has none: a loader
    // runs only on the manager's behalf.
    CResourceManager& GetLoaderResourceManager();

    // What the load of the file does, as its context names it ("loading
    // <file>", a name longer than any path shortened as reports give it):
    // also the key under which the reports on the file are kept.
    Base::CString LoadingText(const Base::CString& _strFile);
}
