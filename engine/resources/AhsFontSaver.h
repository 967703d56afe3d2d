#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceSaver.h"

namespace Engine
{
    // The saver of fonts: "Material" (the material's full file name),
    // "Bold", "Italic", "Size" and the glyphs in character order.
    class CAhsFontSaver : public CResourceSaver
    {
        BASE_DECLARE_TYPE(CAhsFontSaver, CResourceSaver)
    public:
        CAhsFontSaver() = default;
        ~CAhsFontSaver() override = default;

        // A handle that is not of a CKVFont is reported and nothing is written.
        bool Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer) override;
    };
}
