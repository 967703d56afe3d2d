#include "engine/animation/Skin.h"

namespace Engine
{
    CCompositeController* CreateSkin(const CTypedResourceHandle<CCompositeControllerData>& _hData)
    {
        return new CCompositeController(_hData);
    }
}
