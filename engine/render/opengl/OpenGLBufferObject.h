#pragma once

#include <cstdint>
#include <memory>

namespace Engine
{
    // An ARB buffer object refilled from a CPU array: Lock hands out a fresh
    // array of the locked size (the old contents are not in it), Unlock
    // replaces the whole buffer store with it. The vertex and index buffers
    // of the OpenGL renderer are one each, on their own binding target.
    class COpenGLBufferObject
    {
    public:
        // Generates the buffer name.
        explicit COpenGLBufferObject(std::uint32_t _uTarget);
        // Deletes the buffer name and an array still locked.
        ~COpenGLBufferObject();
        COpenGLBufferObject(const COpenGLBufferObject&) = delete;
        COpenGLBufferObject& operator=(const COpenGLBufferObject&) = delete;

        // A new uninitialised array of _uCount bytes (never null, even for
        // 0 bytes), with the buffer bound. A second Lock before the Unlock
        // drops the first array.
        void* Lock(std::uint32_t _uCount);
        // Stores the locked array's bytes as the buffer's whole store, for
        // streamed drawing, and frees the array. Nothing without a Lock.
        void Unlock();

        std::uint32_t GetName() const { return m_uName; }
        bool IsLocked() const { return m_pArray != nullptr; }

    private:
        std::uint32_t m_uTarget;
        std::uint32_t m_uName = 0;
        std::unique_ptr<std::uint8_t[]> m_pArray;
        std::uint32_t m_uLockCount = 0;
    };
}
