#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"

namespace Engine
{
    // The loader of "ahstrail" files: "SampleLifeTime" (seconds),
    // "MaxSampleCount", "SampleSize" (width and height) and the material
    // file "SampleMaterial".
    // Every key is optional and found anywhere in the tree; an absent key
    // keeps the field's value, a number that does not parse reads as 0.
    class CAhsTrailLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CAhsTrailLoader, CResourceLoader)
    public:
        CAhsTrailLoader() = default;
        ~CAhsTrailLoader() override = default;

        // A handle that is not of a CTrailData is reported and nothing is read. A
        // value that is not a valid file name, and a file of another class
        // than the key asks for, end the program.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The CTrailData of the name, created when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };
}
