#pragma once

#include "base/TypeInfo.h"

namespace Engine
{
    // The back-end's shader object as the rest of the system holds it: the
    // renderer makes it from a shader's source and is the only one to look
    // inside.
    class CLibShaderWrap
    {
        BASE_DECLARE_ROOT_TYPE(CLibShaderWrap)
    public:
        CLibShaderWrap() = default;
        virtual ~CLibShaderWrap() = default;
        CLibShaderWrap(const CLibShaderWrap&) = delete;
        CLibShaderWrap& operator=(const CLibShaderWrap&) = delete;
    };
}
