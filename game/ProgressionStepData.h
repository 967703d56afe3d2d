#pragma once

#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"

#include <cstdint>
#include <vector>

namespace Game
{
    // One step of a progression: localizer identifiers of its name and
    // description, its preview, its level file and the texts and localized
    // resources it added to the localizer.
    class CProgressionStepData : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CProgressionStepData, Engine::IResource)
    public:
        static CProgressionStepData* Create() { return new CProgressionStepData(); }
        CProgressionStepData() = default;
        ~CProgressionStepData() override = default;

        Base::CString m_strNameIdentifier;
        Base::CString m_strDescriptionIdentifier;
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hPreview;
        Base::CFileName m_StepFileName;
        std::vector<std::uint32_t> m_AddedTextIndices;
        std::vector<std::uint32_t> m_AddedResourceIndices;
    };
}
