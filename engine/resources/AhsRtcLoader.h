#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"

namespace Engine
{
    // The loader of "ahsrtc" cut-scene files: the composite controller file
    // "CompositeController", the rectangle's "Size" (width and height from
    // its top-left corner; the application window's size when absent),
    // "AutoPlay", and "Scenes", each child of which is one scene in order,
    // whatever its name: its animation file "Animation", its background
    // material file "Background", "Loop" and "CleanAtEnd".
    class CAhsRtcLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CAhsRtcLoader, CResourceLoader)
    public:
        CAhsRtcLoader() = default;
        ~CAhsRtcLoader() override = default;

        // A handle that is not of a CRtcData is reported and nothing is read.
        // A file without "Scenes", a scene without "Animation", a value that
        // is not a valid file name and a file of another class than the key
        // asks for end the program.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The CRtcData of the name, created when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };
}
