#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"

namespace Engine
{
    // The loader of "ahsfont" files: the material, the style, the declared
    // size (10 when absent, low 8 bits kept) and one glyph per child of
    // "Chars", a later glyph of a character replacing an earlier one.
    class CAhsFontLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CAhsFontLoader, CResourceLoader)
    public:
        CAhsFontLoader() = default;
        ~CAhsFontLoader() override = default;

        // A handle that is not of a CKVFont is reported and nothing is read.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The CKVFont of the name, created when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };
}
