#pragma once

#include "engine/render/GeometryBuffer.h"
#include "engine/render/opengl/OpenGLBufferObject.h"

#include <cstdint>

namespace Engine
{
    // An index buffer of the OpenGL renderer (16-bit indices): an ARB element
    // array buffer whose store is replaced by every Unlock.
    class COpenGLIndexBuffer : public CIndexBuffer
    {
        BASE_DECLARE_TYPE(COpenGLIndexBuffer, CIndexBuffer, CGeometryBuffer)
    public:
        explicit COpenGLIndexBuffer(std::uint32_t _uSize);
        ~COpenGLIndexBuffer() override = default;

        // A fresh array of _uCount bytes; the offset and flags are not used
        // and the array does not hold the buffer's contents. Never null.
        void* Lock(std::uint32_t _uOffset, std::uint32_t _uCount, std::uint32_t _uFlags) override;
        // The buffer's store becomes the locked array's bytes.
        void Unlock() override { m_Buffer.Unlock(); }

        std::uint32_t GetName() const { return m_Buffer.GetName(); }

    private:
        COpenGLBufferObject m_Buffer;
    };
}
