#include "engine/animation/RtcData.h"

#include "base/Assert.h"
#include "base/Convert.h"

namespace Engine
{
    // Ends the program when the index is out of range.
    const CRtcScene& CRtcData::GetScene(std::uint32_t _uIndex) const
    {
        Base::VerifyFatal(_uIndex < m_Scenes.size(), "_uIndex < GetSceneCount()",
                          "Scene index " + Base::ConvertToString(_uIndex) + " is out of range in the cut-scene " +
                              GetName());
        return m_Scenes[_uIndex];
    }
}
