#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"

namespace GUI
{
    // The resource a creation-instruction file becomes. A style holds a
    // handle to one so that the set stays loaded while the style is used.
    class CComponentCreationInstructionSet : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CComponentCreationInstructionSet, Engine::IResource)
    public:
        CComponentCreationInstructionSet() = default;
        ~CComponentCreationInstructionSet() override = default;

        // The resource factory: an empty set.
        static CComponentCreationInstructionSet* Create() { return new CComponentCreationInstructionSet(); }
    };
}
