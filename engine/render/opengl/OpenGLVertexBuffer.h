#pragma once

#include "engine/render/GeometryBuffer.h"
#include "engine/render/opengl/OpenGLBufferObject.h"

#include <cstdint>

namespace Engine
{
    // A vertex buffer of the OpenGL renderer: an ARB array buffer whose
    // store is replaced by every Unlock.
    class COpenGLVertexBuffer : public CVertexBuffer
    {
        BASE_DECLARE_TYPE(COpenGLVertexBuffer, CVertexBuffer, CGeometryBuffer)
    public:
        explicit COpenGLVertexBuffer(std::uint32_t _uSize);
        ~COpenGLVertexBuffer() override = default;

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
