#pragma once

#include "engine/platform/InputListeners.h"
#include "engine/render/Renderable.h"

namespace Engine
{
    // The interface of the GUI manager, the application's interface handler:
    // it is offered every key and mouse event first and draws on the
    // interface viewport once per frame.
    class IGuiManager : public IRenderable, public IHandlesMouseEvents, public IHandlesKeyboardEvents
    {
        BASE_DECLARE_TYPE(IGuiManager, IRenderable, IHandlesMouseEvents, IHandlesKeyboardEvents)
    public:
        ~IGuiManager() override = default;
    };
}
