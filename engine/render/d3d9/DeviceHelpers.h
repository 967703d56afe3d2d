#pragma once

#include "engine/render/d3d9/Device.h"

#include <cstdint>

// The D3DX helpers the Direct3D 9 renderer uses, over any device of the
// interface in Device.h: they reach pixels only through GetDesc and
// LockRect. Formats: A8R8G8B8, X8R8G8B8 (alpha reads as 255) and R8G8B8.
namespace D3D9
{
    // A block of bytes handed out by D3DXAssembleShader.
    class ID3DXBuffer : public IUnknown
    {
        BASE_DECLARE_TYPE(ID3DXBuffer, IUnknown)
    public:
        virtual void* GetBufferPointer() = 0;
        virtual DWORD GetBufferSize() = 0;
    };

    // The device's CreateTexture in the given pool; _uMipLevels 0 asks for
    // the whole chain down to 1 x 1. Returns the device's result.
    HRESULT D3DXCreateTexture(IDirect3DDevice9* _pDevice, UINT _uWidth, UINT _uHeight, UINT _uMipLevels,
                              DWORD _uUsage, D3DFORMAT _eFormat, D3DPOOL _ePool, IDirect3DTexture9** _ppTexture);

    // Copies the source rectangle of one surface into the destination
    // rectangle of another (null: the whole surface), converting the pixel
    // format. Rectangles of the same size copy pixel for pixel. Otherwise the
    // filter decides how the source is scaled: D3DX_FILTER_NONE and
    // D3DX_FILTER_POINT take the nearest source pixel, any other filter
    // (D3DX_DEFAULT among them) interpolates the four nearest bilinearly,
    // with pixel centres at half-integer positions and the edges clamped.
    // A source pixel whose A8R8G8B8 value equals a non-zero colour key
    // becomes transparent black. Palettes must be null.
    // Returns D3DERR_INVALIDCALL for a null surface, a palette, an empty or
    // out-of-bounds rectangle, an unknown format or the same surface on both
    // sides, E_OUTOFMEMORY when the copy cannot be held, and the failure of a
    // lock; the destination is then unchanged.
    HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* _pDestSurface, const void* _pDestPalette,
                                       const RECT* _pDestRect, IDirect3DSurface9* _pSrcSurface,
                                       const void* _pSrcPalette, const RECT* _pSrcRect, DWORD _uFilter,
                                       D3DCOLOR _uColorKey);

    // Writes the rectangle of the surface (null: the whole surface) to a
    // file. Only D3DXIFF_PNG is written: 8-bit RGBA for A8R8G8B8, 8-bit RGB
    // for X8R8G8B8 and R8G8B8. The name may use "\" separators; they become
    // "/" here. Returns D3DERR_INVALIDCALL for another file format, a
    // palette, a bad rectangle or an unknown pixel format, E_FAIL when the
    // file cannot be written (a partly written file is removed), and the
    // failure of the lock.
    HRESULT D3DXSaveSurfaceToFileA(const char* _szDestFile, D3DXIMAGE_FILEFORMAT _eDestFormat,
                                   IDirect3DSurface9* _pSrcSurface, const void* _pSrcPalette, const RECT* _pSrcRect);

    // Shaders stay inert in this system: the "assembled" code is the source
    // text itself, in a buffer padded with zeros to whole 32-bit words, and
    // the device's shaders never draw. Returns D3DERR_INVALIDCALL for a null
    // text and E_NOTIMPL when defines or an include handler are given.
    HRESULT D3DXAssembleShader(const char* _szSrcData, UINT _uSrcDataLen, const void* _pDefines,
                               void* _pInclude, DWORD _uFlags, ID3DXBuffer** _ppShader, ID3DXBuffer** _ppErrorMsgs);

    // The A8R8G8B8 value of one pixel of the given surface format (alpha 255
    // for formats without alpha), and the bytes of such a value in the format.
    std::uint32_t ReadPixelARGB(D3DFORMAT _eFormat, const std::uint8_t* _pPixel);
    void WritePixelARGB(D3DFORMAT _eFormat, std::uint8_t* _pPixel, std::uint32_t _uARGB);
}
