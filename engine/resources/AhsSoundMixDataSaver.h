#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceSaver.h"

namespace Engine
{
    // The saver of sound mix data: one "Sound" node per entry, in the
    // order of the sound names.
    class CAhsSoundMixDataSaver : public CResourceSaver
    {
        BASE_DECLARE_TYPE(CAhsSoundMixDataSaver, CResourceSaver)
    public:
        CAhsSoundMixDataSaver() = default;
        ~CAhsSoundMixDataSaver() override = default;

        // A handle that is not of a CSoundMixData is reported and nothing is written.
        bool Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer) override;
    };
}
