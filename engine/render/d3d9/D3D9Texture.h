#pragma once

#include "engine/render/Texture.h"
#include "engine/render/d3d9/Device.h"

#include <cstdint>

namespace Engine
{
    // A texture of the Direct3D 9 renderer: one Direct3D texture, in the
    // default pool for render targets and the managed pool otherwise, of
    // which only level 0 is ever written. R8G8B8A8 descriptions become
    // A8R8G8B8 textures; R8G8B8 textures keep blue, green, red in memory.
    class CD3D9Texture : public CTexture
    {
        BASE_DECLARE_TYPE(CD3D9Texture, CTexture)
    public:
        explicit CD3D9Texture(D3D9::IDirect3DDevice9* _pDevice) : m_pDevice(_pDevice) {}
        // Releases the Direct3D texture.
        ~CD3D9Texture() override;

        // Creates the texture with the data's size and format and copies the
        // data's image into level 0; a failed copy is reported (not fatal).
        // Returns false, without copying, when the texture could not be
        // created. Data of another back-end ends the program.
        bool InitFromTextureData(CTextureData& _data, std::uint32_t _uUsage) override;
        // Creates the texture and copies the pixel rows into level 0. A
        // buffer of another size than the description's image is reported
        // (not fatal) and only the whole rows it holds are copied; a refused
        // lock is reported and nothing is copied. Returns false when Create
        // fails, else whether the Direct3D texture exists.
        bool CreateFromPixels(const CTextureDesc& _desc, std::uint32_t _uUsage, const Base::CBuffer& _pixels) override;
        // Stores the description (the texture is ready from then on) and
        // makes the Direct3D texture, replacing an earlier one. A texture the
        // device refuses is reported (not fatal) and gives false.
        bool Create(const CTextureDesc& _desc, std::uint32_t _uUsage) override;
        // Hands the level's surface to the data object (Attach). Returns
        // false when there is no such level or the data already holds an
        // image. Data of another back-end ends the program.
        bool ReadBack(std::uint32_t _uLevel, CTextureData& _data) override;
        bool IsCreated() const override { return m_pD3DTexture != nullptr; }

        D3D9::IDirect3DTexture9* GetD3DTexture() const { return m_pD3DTexture; }

    private:
        D3D9::IDirect3DTexture9* m_pD3DTexture = nullptr;
        D3D9::IDirect3DDevice9* m_pDevice;
    };
}
