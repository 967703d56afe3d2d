#pragma once

#include "engine/animation/CompositeController.h"
#include "engine/animation/CompositeControllerData.h"
#include "engine/resources/ResourceHandle.h"

namespace Engine
{
    // A new controller for the data, owned by the caller.
    CCompositeController* CreateSkin(const CTypedResourceHandle<CCompositeControllerData>& _hData);
}
