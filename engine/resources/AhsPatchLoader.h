#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"

namespace Engine
{
    // The loader of "ahspatch" files: "Size" (width and height) and the
    // material file "Material".
    // Every key is optional and found anywhere in the tree; an absent key
    // keeps the field's value, a number that does not parse reads as 0.
    class CAhsPatchLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CAhsPatchLoader, CResourceLoader)
    public:
        CAhsPatchLoader() = default;
        ~CAhsPatchLoader() override = default;

        // A handle that is not of a CPatchData is reported and nothing is read. A
        // value that is not a valid file name, and a file of another class
        // than the key asks for, end the program.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The CPatchData of the name, created when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };
}
