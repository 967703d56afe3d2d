/*
 * Wraps a Direct3D 9 index buffer. The constructor takes over its reference, Lock and Unlock
 * forward to it, and the destructor releases it.
 */
#include "engine/render/d3d9/D3D9IndexBuffer.h"

namespace Engine
{
    CD3D9IndexBuffer::CD3D9IndexBuffer(std::uint32_t _uSize, D3D9::IDirect3DIndexBuffer9* _pBuffer)
        : CIndexBuffer(_uSize), m_pBuffer(_pBuffer)
    {
    }

    CD3D9IndexBuffer::~CD3D9IndexBuffer()
    {
        if (m_pBuffer)
            m_pBuffer->Release();
    }

    // Null when the device refuses the lock.
    void* CD3D9IndexBuffer::Lock(std::uint32_t _uOffset, std::uint32_t _uCount, std::uint32_t _uFlags)
    {
        void* pData = nullptr;
        // A null buffer also gives null, the same answer as a refused lock.
        if (!m_pBuffer || D3D9::Failed(m_pBuffer->Lock(_uOffset, _uCount, &pData, _uFlags)))
            return nullptr;
        return pData;
    }

    void CD3D9IndexBuffer::Unlock()
    {
        if (m_pBuffer)
            m_pBuffer->Unlock();
    }
}
