#pragma once

#include "engine/resources/Script.h"

namespace Engine
{
    // Names one kind of shader file (Kind 0 pixel, 1 vertex) in one form
    // (Form 0 source, 1 compiled object), so that each combination has a
    // handle type of its own: CTypedResourceHandle<CShaderScript<Kind, Form>>.
    // Only a tag: no object of it exists, and such a handle holds the
    // script of the form, CTypedScript<Form>.
    template <int Kind, int Form>
    class CShaderScript
    {
    public:
        static_assert(Kind == 0 || Kind == 1, "a shader is a pixel (0) or a vertex (1) shader");
        static_assert(Form == 0 || Form == 1, "a shader file is a source (0) or a compiled object (1)");

        using HandledResource = CTypedScript<Form>;

        CShaderScript() = delete;
    };

    using CPixelShaderSource = CShaderScript<0, 0>;
    using CPixelShaderObject = CShaderScript<0, 1>;
    using CVertexShaderSource = CShaderScript<1, 0>;
    using CVertexShaderObject = CShaderScript<1, 1>;
}
