#include "gui/core/DefaultStyleManager.h"

namespace GUI
{
    Engine::CTypedResourceHandle<CStyle>& CDefaultStyleManager::GetDefaultStyle()
    {
        static Engine::CTypedResourceHandle<CStyle> s_hDefaultStyle;
        return s_hDefaultStyle;
    }
}
