#pragma once

#include "engine/resources/ResourceHandle.h"
#include "gui/core/Style.h"

namespace GUI
{
    // The GUI's built-in resources.
    class CDefaultStyleManager
    {
    public:
        // The style every new window starts with: empty until the GUI
        // applies a style. Whoever stores a style here releases it before
        // the resource manager goes.
        static Engine::CTypedResourceHandle<CStyle>& GetDefaultStyle();
    };
}
