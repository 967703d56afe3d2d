#pragma once

#include "engine/render/GeometryBuffer.h"
#include "engine/render/d3d9/Device.h"

#include <cstdint>

namespace Engine
{
    // A dynamic buffer of 16-bit indices of the device, made by the Direct3D 9
    // renderer.
    class CD3D9IndexBuffer : public CIndexBuffer
    {
        BASE_DECLARE_TYPE(CD3D9IndexBuffer, CIndexBuffer, CGeometryBuffer)
    public:
        // Takes over one reference to the buffer; releases it when it goes.
        CD3D9IndexBuffer(std::uint32_t _uSize, D3D9::IDirect3DIndexBuffer9* _pBuffer);
        ~CD3D9IndexBuffer() override;

        // The device's Lock; a count of 0 locks the whole buffer. Null when
        // the device refuses the lock.
        void* Lock(std::uint32_t _uOffset, std::uint32_t _uCount, std::uint32_t _uFlags) override;
        void Unlock() override;

        D3D9::IDirect3DIndexBuffer9* GetD3DBuffer() const { return m_pBuffer; }

    private:
        D3D9::IDirect3DIndexBuffer9* m_pBuffer;
    };
}
