#pragma once

namespace Engine
{
    class CResourceManager;

    // The application's resource manager, for loaders, which are made
    // without one. Ends the program when the application has none: a loader
    // runs only on the manager's behalf.
    CResourceManager& GetLoaderResourceManager();
}
