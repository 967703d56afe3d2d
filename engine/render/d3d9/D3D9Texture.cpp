/*
 * Makes and fills a Direct3D 9 texture from an engine texture description, holding one reference
 * to it until it is rebuilt or destroyed. Create records the description and builds the texture;
 * CreateFromPixels and InitFromTextureData build it first and then fill level 0, from a pixel
 * buffer or from a texture-data surface. ReadBack attaches a chosen level's surface to texture
 * data.
 */
#include "engine/render/d3d9/D3D9Texture.h"

#include "base/Assert.h"
#include "engine/render/PixelConversion.h"
#include "engine/render/d3d9/D3D9Conversions.h"
#include "engine/render/d3d9/D3D9TextureData.h"
#include "engine/render/d3d9/DeviceHelpers.h"

#include <algorithm>
#include <cstring>

namespace Engine
{
    CD3D9Texture::~CD3D9Texture()
    {
        if (m_pD3DTexture)
            m_pD3DTexture->Release();
    }

    // Reports a texture the device refuses (not fatal) and returns false.
    bool CD3D9Texture::Create(const CTextureDesc& _desc, std::uint32_t _uUsage)
    {
        // R8G8B8A8 is stored and created as A8R8G8B8, so the description matches the texture
        // actually made; CreateFromPixels swaps red and blue in its pixels to suit.
        CTextureDesc stored = _desc;
        if (stored.m_uFormat == TextureFormat::R8G8B8A8)
            stored.m_uFormat = TextureFormat::A8R8G8B8;
        SetDescription(stored, _uUsage);

        // Calling Create again releases the earlier texture's reference before the pointer is
        // overwritten.
        if (m_pD3DTexture)
        {
            m_pD3DTexture->Release();
            m_pD3DTexture = nullptr;
        }
        // Render targets go in the default pool, which Direct3D 9 loses on a device reset; other
        // textures are managed, and the runtime restores them.
        const D3D9::D3DPOOL ePool =
            _uUsage == TextureUsage::RenderTarget ? D3D9::D3DPOOL_DEFAULT : D3D9::D3DPOOL_MANAGED;
        // Zero levels asks D3DX for the full mip chain.
        const D3D9::HRESULT hr =
            D3D9::D3DXCreateTexture(m_pDevice, stored.m_uWidth, stored.m_uHeight, 0, ConvertTextureUsage(_uUsage),
                                    ConvertTextureFormat(stored.m_uFormat), ePool, &m_pD3DTexture);
        CheckDirectXResult(hr, "Create Texture DirectX error ");
        // The result comes from IsCreated, not from hr.
        return IsCreated();
    }

    // Returns false when Create fails; reports a buffer that does not match
    // the description and a refused lock (not fatal).
    bool CD3D9Texture::CreateFromPixels(const CTextureDesc& _desc, std::uint32_t _uUsage, const Base::CBuffer& _pixels)
    {
        if (!Create(_desc, _uUsage))
            return false;

        Base::CBuffer pixels = _pixels;
        if (_desc.m_uFormat == TextureFormat::R8G8B8A8)
            SwapRedBlue(pixels);
        const std::uint32_t uBytesPerPixel = TextureFormat::GetBytesPerPixel(_desc.m_uFormat);
        if (_desc.m_uFormat == TextureFormat::R8G8B8)
        {
            // Direct3D's R8G8B8 keeps blue first in memory.
            for (std::uint32_t i = 0; i + 3 <= pixels.GetSize(); i += 3)
            {
                const std::uint8_t uRed = pixels[i];
                pixels[i] = pixels[i + 2];
                pixels[i + 2] = uRed;
            }
        }

        // The sizes are 64-bit so the product cannot overflow: 4096 wide at 4 bytes is 16384 per
        // row, times 4096 rows gives 67108864.
        const std::uint64_t uRowBytes = static_cast<std::uint64_t>(_desc.m_uWidth) * uBytesPerPixel;
        const std::uint64_t uNeeded = uRowBytes * _desc.m_uHeight;
        Base::Verify(pixels.GetSize() == uNeeded, "_pixels.GetSize() == width * height * bytesPerPixel",
                     "Texture " + GetName() + " : the pixel buffer does not match the description");
        // A mismatched buffer is only reported, so the copy takes only the whole rows the buffer
        // holds: 10 pixels at 4 bytes is 40 per row, and a 100-byte buffer with height 5 copies
        // min(5, 2) = 2 rows. A zero row size copies nothing and avoids dividing by zero.
        const std::uint64_t uRows =
            uRowBytes == 0 ? 0 : std::min<std::uint64_t>(_desc.m_uHeight, pixels.GetSize() / uRowBytes);

        D3D9::D3DLOCKED_RECT locked;
        const D3D9::HRESULT hr = m_pD3DTexture->LockRect(0, &locked, nullptr, 0);
        // On a refused lock the texture still exists, unfilled, so the result is still IsCreated.
        if (!CheckDirectXResult(hr, "Lock Texture DirectX error "))
            return IsCreated();
        // Each row is placed at the lock's Pitch, which can be wider than the row's bytes.
        for (std::uint64_t uRow = 0; uRow < uRows; ++uRow)
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + uRow * static_cast<std::uint64_t>(locked.Pitch),
                        pixels.GetData() + uRow * uRowBytes, static_cast<std::size_t>(uRowBytes));
        m_pD3DTexture->UnlockRect(0);
        return IsCreated();
    }

    // Returns false, copying nothing, when the texture cannot be created;
    // reports a failed copy (not fatal).
    bool CD3D9Texture::InitFromTextureData(CTextureData& _data, std::uint32_t _uUsage)
    {
        CD3D9TextureData* pData = Base::DynamicCast<CD3D9TextureData>(&_data, true);
        if (!CreateForTextureData(_data, _uUsage))
            return false;
        D3D9::IDirect3DSurface9* pLevel = nullptr;
        D3D9::HRESULT hr = m_pD3DTexture->GetSurfaceLevel(0, &pLevel);
        if (D3D9::Succeeded(hr))
        {
            hr = D3D9::D3DXLoadSurfaceFromSurface(pLevel, nullptr, nullptr, pData->GetSurface(), nullptr, nullptr,
                                                  D3D9::D3DX_DEFAULT, 0x000000FFu);
            pLevel->Release();
        }
        // hr holds either GetSurfaceLevel's failure or the load's result.
        CheckDirectXResult(hr, "Init texture DirectX error ");
        return IsCreated();
    }

    // False without the level or when the data refuses the surface.
    bool CD3D9Texture::ReadBack(std::uint32_t _uLevel, CTextureData& _data)
    {
        CD3D9TextureData* pData = Base::DynamicCast<CD3D9TextureData>(&_data, true);
        if (!m_pD3DTexture)
            return false;
        D3D9::IDirect3DSurface9* pLevel = nullptr;
        if (D3D9::Failed(m_pD3DTexture->GetSurfaceLevel(_uLevel, &pLevel)))
            return false;
        const bool bAttached = pData->Attach(pLevel);
        // The reference GetSurfaceLevel added is given back whether or not Attach succeeds.
        pLevel->Release();
        return bAttached;
    }
}
