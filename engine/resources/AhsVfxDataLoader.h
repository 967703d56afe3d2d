#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"

namespace Engine
{
    // The loader of "ahsvfx" files: the composite controller
    // ("CompositeController") and animation ("Animation") files, requested
    // through the resource manager, and the launch options "Loop",
    // "AutoLaunch", "RandomLaunch" and "RandomSpeed".
    // Every key is optional and found anywhere in the tree; an absent key
    // keeps the field's value, a number that does not parse reads as 0.
    class CAhsVfxDataLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CAhsVfxDataLoader, CResourceLoader)
    public:
        CAhsVfxDataLoader() = default;
        ~CAhsVfxDataLoader() override = default;

        // A handle that is not of a CVfxData is reported and nothing is read. A
        // value that is not a valid file name, and a file of another class
        // than the key asks for, end the program.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The CVfxData of the name, created when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };
}
