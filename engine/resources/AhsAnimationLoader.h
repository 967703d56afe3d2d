#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"

namespace Engine
{
    // The loader of "ahsanimation" files: the length, the keys and the
    // messages, in file order. Message names become type ids through the
    // application's animation player, whose handlers pre-process every
    // message before it is stored. A key without "Color" is reported and
    // ends the program; a missing "Length" is logged and leaves the length
    // 0; a key without "JointName", "Time" or "Transformation" is logged
    // and left out.
    class CAhsAnimationLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CAhsAnimationLoader, CResourceLoader)
    public:
        CAhsAnimationLoader() = default;
        ~CAhsAnimationLoader() override = default;

        // A handle that is not of a CAnimation is reported and nothing is read.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The CAnimation of the name, created when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };
}
