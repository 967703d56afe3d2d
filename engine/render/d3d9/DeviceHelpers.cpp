/*
 * Implements, on top of the device interface, the D3DX helpers the Direct3D 9 renderer calls:
 * texture creation, copying and rescaling between surfaces, saving a surface as a PNG file, and
 * wrapping shader text in a buffer. Pixels pass through ReadPixelARGB and WritePixelARGB, which
 * map the three handled surface formats to and from a 32-bit value with alpha in the top byte and
 * blue in the lowest. The surface functions check their arguments, then copy the source rectangle
 * out under a read-only lock. They unlock the source before touching the destination, so only one
 * surface is locked at a time.
 */
#include "engine/render/d3d9/DeviceHelpers.h"

#include "base/PosixPath.h"
#include "engine/resources/PngEncoder.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace D3D9
{
    namespace
    {
        // A reference-counted byte block handed out by D3DXAssembleShader. It starts with one
        // reference for the caller, and its protected destructor leaves Release as the only way to
        // free it.
        class CD3DXBuffer : public ID3DXBuffer
        {
            BASE_DECLARE_TYPE(CD3DXBuffer, ID3DXBuffer)
        public:
            explicit CD3DXBuffer(std::vector<std::uint8_t>&& _vBytes) : m_vBytes(std::move(_vBytes)) {}

            ULONG AddRef() override { return ++m_uReferences; }
            ULONG Release() override
            {
                if (m_uReferences == 0)
                    return 0;
                const ULONG uLeft = --m_uReferences;
                if (uLeft == 0)
                    delete this;
                return uLeft;
            }
            void* GetBufferPointer() override { return m_vBytes.data(); }
            DWORD GetBufferSize() override { return static_cast<DWORD>(m_vBytes.size()); }

        protected:
            ~CD3DXBuffer() override = default;

        private:
            std::vector<std::uint8_t> m_vBytes;
            ULONG m_uReferences = 1;
        };

        // A rectangle checked against a surface: null stands for the whole
        // surface.
        bool ResolveRect(const RECT* _pRect, const D3DSURFACE_DESC& _desc, RECT& _rect)
        {
            if (!_pRect)
            {
                _rect = {0, 0, static_cast<std::int32_t>(_desc.Width), static_cast<std::int32_t>(_desc.Height)};
                return true;
            }
            _rect = *_pRect;
            // Right and bottom are exclusive. On a 4 × 4 surface, (0, 0, 4, 4) is accepted, while
            // (1, 1, 1, 3), of zero width, and (2, 0, 5, 4), reaching past the edge, are refused.
            return _rect.left >= 0 && _rect.top >= 0 && _rect.left < _rect.right && _rect.top < _rect.bottom &&
                   static_cast<std::uint32_t>(_rect.right) <= _desc.Width &&
                   static_cast<std::uint32_t>(_rect.bottom) <= _desc.Height;
        }

        bool IsKnownFilter(DWORD _uFilter)
        {
            // Only the low byte names the filter type, so bits set above it do not make a filter
            // unknown; D3DX_DEFAULT is accepted as a whole value.
            const DWORD uType = _uFilter & 0xFF;
            return _uFilter == D3DX_DEFAULT || (uType >= D3DX_FILTER_NONE && uType <= D3DX_FILTER_BOX);
        }

        std::uint32_t Lerp8(std::uint32_t _uC00, std::uint32_t _uC10, std::uint32_t _uC01, std::uint32_t _uC11,
                            std::uint32_t _uFX, std::uint32_t _uFY)
        {
            std::uint32_t uResult = 0;
            for (std::uint32_t uShift = 0; uShift < 32; uShift += 8)
            {
                // Each byte channel is weighted by 1/256 fractions whose four products sum to
                // 65536, and adding 32768 rounds to nearest before the shift. Halfway between 0
                // and 255 horizontally (fx 128, fy 0): (255 × 128 × 256 + 32768) >> 16 = 128.
                const std::uint32_t uChannel =
                    (((_uC00 >> uShift) & 255) * (256 - _uFX) * (256 - _uFY) +
                     ((_uC10 >> uShift) & 255) * _uFX * (256 - _uFY) + ((_uC01 >> uShift) & 255) * (256 - _uFX) * _uFY +
                     ((_uC11 >> uShift) & 255) * _uFX * _uFY + 32768) >>
                    16;
                uResult |= uChannel << uShift;
            }
            return uResult;
        }

        // The source position, in 1/256 pixel and shifted by half a pixel,
        // whose value lands on destination pixel _iDest.
        std::int64_t SourcePosition(std::int64_t _iDest, std::int64_t _iDestSize, std::int64_t _iSrcSize)
        {
            // Maps the centre of destination pixel _iDest into the source. Shrinking 4 source
            // pixels to 2, pixel 0 gives 1024 / 4 − 128 = 128 and pixel 1 gives 3072 / 4 − 128 =
            // 640. That is 0.5 and 2.5 pixels, halfway between source pixels 0 and 1 and between 2
            // and 3.
            return ((2 * _iDest + 1) * _iSrcSize * 256) / (2 * _iDestSize) - 128;
        }

        std::int64_t ClampIndex(std::int64_t _iIndex, std::int64_t _iSize)
        {
            // Edge positions can fall before the first or past the last source pixel, and these
            // reuse the border pixel. Growing 2 pixels to 4, destination 0 lies at −64, a quarter
            // pixel before pixel 0, and both its bilinear neighbours clamp to pixel 0.
            return _iIndex < 0 ? 0 : (_iIndex >= _iSize ? _iSize - 1 : _iIndex);
        }
    }

    std::uint32_t ReadPixelARGB(D3DFORMAT _eFormat, const std::uint8_t* _pPixel)
    {
        switch (_eFormat)
        {
        case D3DFMT_A8R8G8B8:
        {
            std::uint32_t uValue;
            std::memcpy(&uValue, _pPixel, sizeof(uValue));
            return uValue;
        }
        case D3DFMT_X8R8G8B8:
        {
            std::uint32_t uValue;
            std::memcpy(&uValue, _pPixel, sizeof(uValue));
            return uValue | 0xFF000000u;
        }
        case D3DFMT_R8G8B8:
            // Three-byte pixels hold blue first and red last, and they read with alpha 255.
            return 0xFF000000u | (static_cast<std::uint32_t>(_pPixel[2]) << 16) |
                   (static_cast<std::uint32_t>(_pPixel[1]) << 8) | _pPixel[0];
        default:
            return 0;
        }
    }

    void WritePixelARGB(D3DFORMAT _eFormat, std::uint8_t* _pPixel, std::uint32_t _uARGB)
    {
        switch (_eFormat)
        {
        case D3DFMT_A8R8G8B8:
            std::memcpy(_pPixel, &_uARGB, sizeof(_uARGB));
            break;
        case D3DFMT_X8R8G8B8:
        {
            const std::uint32_t uValue = _uARGB | 0xFF000000u;
            std::memcpy(_pPixel, &uValue, sizeof(uValue));
            break;
        }
        case D3DFMT_R8G8B8:
            _pPixel[0] = static_cast<std::uint8_t>(_uARGB);
            _pPixel[1] = static_cast<std::uint8_t>(_uARGB >> 8);
            _pPixel[2] = static_cast<std::uint8_t>(_uARGB >> 16);
            break;
        default:
            break;
        }
    }

    // D3DERR_INVALIDCALL for a null device; otherwise the device's result.
    HRESULT D3DXCreateTexture(IDirect3DDevice9* _pDevice, UINT _uWidth, UINT _uHeight, UINT _uMipLevels,
                              DWORD _uUsage, D3DFORMAT _eFormat, D3DPOOL _ePool, IDirect3DTexture9** _ppTexture)
    {
        if (!_pDevice || !_ppTexture)
            return D3DERR_INVALIDCALL;
        return _pDevice->CreateTexture(_uWidth, _uHeight, _uMipLevels, _uUsage, _eFormat, _ePool, _ppTexture,
                                       nullptr);
    }

    // D3DERR_INVALIDCALL for bad arguments and the failure of a lock; the
    // destination is then unchanged.
    HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* _pDestSurface, const void* _pDestPalette,
                                       const RECT* _pDestRect, IDirect3DSurface9* _pSrcSurface,
                                       const void* _pSrcPalette, const RECT* _pSrcRect, DWORD _uFilter,
                                       D3DCOLOR _uColorKey)
    {
        // Palettes are not handled: any non-null palette is refused, as is copying a surface onto
        // itself.
        if (!_pDestSurface || !_pSrcSurface || _pDestSurface == _pSrcSurface || _pDestPalette || _pSrcPalette ||
            !IsKnownFilter(_uFilter))
            return D3DERR_INVALIDCALL;
        D3DSURFACE_DESC destDesc;
        D3DSURFACE_DESC srcDesc;
        if (Failed(_pDestSurface->GetDesc(&destDesc)) || Failed(_pSrcSurface->GetDesc(&srcDesc)))
            return D3DERR_INVALIDCALL;
        RECT destRect;
        RECT srcRect;
        // A format of 0 bytes per pixel has no per-pixel layout to step through, so it is refused
        // before any allocation or lock.
        if (GetFormatBytesPerPixel(destDesc.Format) == 0 || GetFormatBytesPerPixel(srcDesc.Format) == 0 ||
            !ResolveRect(_pDestRect, destDesc, destRect) || !ResolveRect(_pSrcRect, srcDesc, srcRect))
            return D3DERR_INVALIDCALL;

        // The source rectangle as A8R8G8B8 values, colour key applied.
        const std::int64_t iSrcWidth = srcRect.right - srcRect.left;
        const std::int64_t iSrcHeight = srcRect.bottom - srcRect.top;
        std::vector<std::uint32_t> vSource;
        try
        {
            vSource.resize(static_cast<std::size_t>(iSrcWidth * iSrcHeight));
        }
        catch (const std::bad_alloc&)
        {
            return E_OUTOFMEMORY;
        }
        D3DLOCKED_RECT srcLock;
        HRESULT hr = _pSrcSurface->LockRect(&srcLock, &srcRect, D3DLOCK_READONLY);
        if (Failed(hr))
            return hr;
        const std::uint32_t uSrcBytes = GetFormatBytesPerPixel(srcDesc.Format);
        for (std::int64_t iY = 0; iY < iSrcHeight; ++iY)
        {
            const std::uint8_t* pRow = static_cast<const std::uint8_t*>(srcLock.pBits) + iY * srcLock.Pitch;
            for (std::int64_t iX = 0; iX < iSrcWidth; ++iX)
            {
                std::uint32_t uValue = ReadPixelARGB(srcDesc.Format, pRow + iX * uSrcBytes);
                // A colour key of 0 means none. A source value equal to a nonzero key becomes 0
                // before any scaling, so it also blends in as transparent black.
                if (_uColorKey != 0 && uValue == _uColorKey)
                    uValue = 0;
                vSource[static_cast<std::size_t>(iY * iSrcWidth + iX)] = uValue;
            }
        }
        // The source is unlocked before the destination is locked, so a failed destination lock
        // leaves nothing locked and the destination unchanged.
        _pSrcSurface->UnlockRect();

        D3DLOCKED_RECT destLock;
        hr = _pDestSurface->LockRect(&destLock, &destRect, 0);
        if (Failed(hr))
            return hr;
        const std::int64_t iDestWidth = destRect.right - destRect.left;
        const std::int64_t iDestHeight = destRect.bottom - destRect.top;
        const std::uint32_t uDestBytes = GetFormatBytesPerPixel(destDesc.Format);
        // Equal sizes copy pixel for pixel whatever the filter. Only a change of size uses the
        // filter: nearest pixel for NONE and POINT, bilinear for any other accepted filter.
        const bool bSameSize = iDestWidth == iSrcWidth && iDestHeight == iSrcHeight;
        const DWORD uFilterType = _uFilter & 0xFF;
        const bool bNearest = uFilterType == D3DX_FILTER_NONE || uFilterType == D3DX_FILTER_POINT;
        auto source = [&](std::int64_t _iX, std::int64_t _iY) {
            return vSource[static_cast<std::size_t>(ClampIndex(_iY, iSrcHeight) * iSrcWidth +
                                                    ClampIndex(_iX, iSrcWidth))];
        };
        for (std::int64_t iY = 0; iY < iDestHeight; ++iY)
        {
            std::uint8_t* pRow = static_cast<std::uint8_t*>(destLock.pBits) + iY * destLock.Pitch;
            const std::int64_t iSY = bSameSize ? iY * 256 : SourcePosition(iY, iDestHeight, iSrcHeight);
            for (std::int64_t iX = 0; iX < iDestWidth; ++iX)
            {
                std::uint32_t uValue;
                if (bSameSize)
                    uValue = source(iX, iY);
                else
                {
                    const std::int64_t iSX = SourcePosition(iX, iDestWidth, iSrcWidth);
                    if (bNearest)
                        uValue = source((iSX + 128) >> 8, (iSY + 128) >> 8);
                    else
                    {
                        // The whole part names the upper-left of the four neighbours, and the low
                        // 8 bits are the weights. For example, 128 gives pixels 0 and 1 at equal
                        // weight.
                        const std::int64_t iX0 = iSX >> 8;
                        const std::int64_t iY0 = iSY >> 8;
                        uValue = Lerp8(source(iX0, iY0), source(iX0 + 1, iY0), source(iX0, iY0 + 1),
                                       source(iX0 + 1, iY0 + 1), static_cast<std::uint32_t>(iSX & 255),
                                       static_cast<std::uint32_t>(iSY & 255));
                    }
                }
                WritePixelARGB(destDesc.Format, pRow + iX * uDestBytes, uValue);
            }
        }
        _pDestSurface->UnlockRect();
        return S_OK;
    }

    // D3DERR_INVALIDCALL for bad arguments, E_FAIL when the file cannot be
    // written (nothing is left behind), or the failure of the lock.
    HRESULT D3DXSaveSurfaceToFileA(const char* _szDestFile, D3DXIMAGE_FILEFORMAT _eDestFormat,
                                   IDirect3DSurface9* _pSrcSurface, const void* _pSrcPalette, const RECT* _pSrcRect)
    {
        if (!_szDestFile || !_pSrcSurface || _pSrcPalette || _eDestFormat != D3DXIFF_PNG)
            return D3DERR_INVALIDCALL;
        D3DSURFACE_DESC desc;
        RECT rect;
        if (Failed(_pSrcSurface->GetDesc(&desc)) || GetFormatBytesPerPixel(desc.Format) == 0 ||
            !ResolveRect(_pSrcRect, desc, rect))
            return D3DERR_INVALIDCALL;
        const std::uint32_t uWidth = static_cast<std::uint32_t>(rect.right - rect.left);
        const std::uint32_t uHeight = static_cast<std::uint32_t>(rect.bottom - rect.top);
        // Only A8R8G8B8 keeps its alpha; X8R8G8B8 and R8G8B8 are saved as three-byte RGB. A 2 × 1
        // A8R8G8B8 rectangle therefore needs 8 bytes, and an R8G8B8 one needs 6.
        const bool bAlpha = desc.Format == D3DFMT_A8R8G8B8;
        const std::uint32_t uOutBytes = bAlpha ? 4 : 3;

        // Rows of pixels, red first.
        std::vector<std::uint8_t> vRows;
        try
        {
            vRows.resize(static_cast<std::size_t>(uWidth) * uOutBytes * uHeight);
        }
        catch (const std::bad_alloc&)
        {
            return E_OUTOFMEMORY;
        }
        D3DLOCKED_RECT locked;
        const HRESULT hr = _pSrcSurface->LockRect(&locked, &rect, D3DLOCK_READONLY);
        if (Failed(hr))
            return hr;
        const std::uint32_t uInBytes = GetFormatBytesPerPixel(desc.Format);
        std::size_t uOut = 0;
        for (std::uint32_t uY = 0; uY < uHeight; ++uY)
        {
            const std::uint8_t* pRow = static_cast<const std::uint8_t*>(locked.pBits) +
                                       static_cast<std::ptrdiff_t>(uY) * locked.Pitch;
            for (std::uint32_t uX = 0; uX < uWidth; ++uX)
            {
                const std::uint32_t uValue = ReadPixelARGB(desc.Format, pRow + uX * uInBytes);
                // Bytes go out red, green, blue, then alpha, with no padding between rows.
                vRows[uOut++] = static_cast<std::uint8_t>(uValue >> 16);
                vRows[uOut++] = static_cast<std::uint8_t>(uValue >> 8);
                vRows[uOut++] = static_cast<std::uint8_t>(uValue);
                if (bAlpha)
                    vRows[uOut++] = static_cast<std::uint8_t>(uValue >> 24);
            }
        }
        _pSrcSurface->UnlockRect();

        std::vector<std::uint8_t> vFile;
        // A failed encode returns E_FAIL before any file is opened.
        if (!Engine::EncodePng(vRows, uWidth, uHeight, bAlpha, vFile))
            return E_FAIL;
        const Base::CString strPath = Base::ToOsPath(_szDestFile);
        FILE* pFile = std::fopen(strPath.c_str(), "wb");
        if (!pFile)
            return E_FAIL;
        const bool bWritten = std::fwrite(vFile.data(), 1, vFile.size(), pFile) == vFile.size();
        const bool bClosed = std::fclose(pFile) == 0;
        if (!bWritten || !bClosed)
        {
            std::remove(strPath.c_str());
            return E_FAIL;
        }
        return S_OK;
    }

    // D3DERR_INVALIDCALL for a null text or output, E_NOTIMPL for defines or
    // an include handler.
    HRESULT D3DXAssembleShader(const char* _szSrcData, UINT _uSrcDataLen, const void* _pDefines, void* _pInclude,
                               DWORD _uFlags, ID3DXBuffer** _ppShader, ID3DXBuffer** _ppErrorMsgs)
    {
        (void)_uFlags;
        // Cleared before any check, so the error output is null on every return.
        if (_ppErrorMsgs)
            *_ppErrorMsgs = nullptr;
        if (!_ppShader)
            return D3DERR_INVALIDCALL;
        *_ppShader = nullptr;
        if (!_szSrcData)
            return D3DERR_INVALIDCALL;
        if (_pDefines || _pInclude)
            return E_NOTIMPL;
        // No assembly takes place: the text's _uSrcDataLen bytes are copied as they are, and the
        // flags are ignored.
        std::vector<std::uint8_t> vBytes(_szSrcData, _szSrcData + _uSrcDataLen);
        // Padding to the next multiple of 4 always adds at least one zero byte: 5 bytes become 8
        // and 8 become 12, so the copy ends in a terminator.
        vBytes.resize((vBytes.size() + 4) / 4 * 4, 0);
        *_ppShader = new CD3DXBuffer(std::move(vBytes));
        return S_OK;
    }
}
