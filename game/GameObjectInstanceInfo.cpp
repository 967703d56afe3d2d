#include "game/GameObjectInstanceInfo.h"

namespace Game
{
    namespace
    {
        const char* const s_aszLayerNames[] = {"Ground", "Back", "Normal", "Front", "Sky", "UnderGUI"};
    }

    Base::CString DisplayLayerToString(DisplayLayer::Type _eLayer)
    {
        if (_eLayer < DisplayLayer::Ground || _eLayer > DisplayLayer::UnderGUI)
            return Base::CString();
        return s_aszLayerNames[_eLayer - DisplayLayer::Ground];
    }

    DisplayLayer::Type DisplayLayerFromString(const Base::CString& _strName)
    {
        for (std::int32_t i = 0; i < 6; ++i)
        {
            if (_strName == s_aszLayerNames[i])
                return static_cast<DisplayLayer::Type>(DisplayLayer::Ground + i);
        }
        return DisplayLayer::None;
    }
}
