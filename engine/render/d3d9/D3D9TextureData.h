#pragma once

#include "engine/render/TextureData.h"
#include "engine/render/d3d9/Device.h"

#include <cstdint>

namespace Engine
{
    // An image of the Direct3D 9 renderer: an off-screen plain surface, or a
    // texture level it was attached to. An R8G8B8A8 image lives in an
    // A8R8G8B8 surface: WritePixels puts its red and blue in their places,
    // and what ReadPixels gives back is then blue, green, red, alpha.
    class CD3D9TextureData : public CTextureData
    {
        BASE_DECLARE_TYPE(CD3D9TextureData, CTextureData)
    public:
        explicit CD3D9TextureData(D3D9::IDirect3DDevice9* _pDevice) : m_pDevice(_pDevice) {}
        // Releases the surface.
        ~CD3D9TextureData() override;

        // Makes the surface, replacing an earlier one. A surface the device
        // refuses is reported (not fatal) and gives false.
        bool Create(const CTextureDesc& _desc, std::uint32_t _uFormat) override;
        bool IsCreated() const override { return m_pSurface != nullptr; }
        // Nothing without an image.
        void Clear() override;
        // A failed copy is reported (not fatal). A destination of another
        // back-end ends the program.
        void CopyTo(CTextureData& _destination, const Maths::CRect<std::uint32_t>* _pDestinationRect,
                    const Maths::CRect<std::uint32_t>* _pSourceRect) override;
        // Reports (not fatal) and writes nothing when the buffer holds fewer
        // bytes than the rectangle needs or the device refuses the lock (a
        // rectangle outside the image among others).
        void WritePixels(const Maths::CRect<std::uint32_t>* _pRect, const Base::CBuffer& _pixels) override;
        // Rows of width x bytes per pixel, top first. Nothing without an
        // image; a refused lock is reported (not fatal).
        void ReadPixels(Base::IBinaryStreamWriter& _writer) override;
        // A PNG file. Reports a failure (not fatal) and returns false.
        bool SaveToFile(const Base::CFileName& _fileName) override;

        // Takes the surface, with one added reference, and its size and
        // format. False, changing nothing, when an image is held already.
        virtual bool Attach(D3D9::IDirect3DSurface9* _pSurface);

        D3D9::IDirect3DSurface9* GetSurface() const { return m_pSurface; }

    private:
        D3D9::IDirect3DSurface9* m_pSurface = nullptr;
        D3D9::IDirect3DDevice9* m_pDevice;
        bool m_bReorderOnWrite = false;
    };
}
