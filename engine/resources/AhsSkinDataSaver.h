#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceSaver.h"

namespace Engine
{
    // The saver of skin data, keys in the order the loader's file gives
    // them.
    class CAhsSkinDataSaver : public CResourceSaver
    {
        BASE_DECLARE_TYPE(CAhsSkinDataSaver, CResourceSaver)
    public:
        CAhsSkinDataSaver() = default;
        ~CAhsSkinDataSaver() override = default;

        // A handle that is not of a CSkinData is reported and nothing is written.
        bool Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer) override;
    };
}
