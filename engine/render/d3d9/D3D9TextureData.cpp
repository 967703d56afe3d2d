/*
 * Keeps one image of the Direct3D 9 renderer in a surface and moves pixels in and out of it under
 * a lock. The surface is either an off-screen plain surface made by Create or a texture level
 * taken over by Attach. Both routes set size and format through Init and decide whether each
 * pixel's first and third bytes are exchanged. WritePixels swaps them as it stores rows, and
 * ReadPixels swaps them again in its copy. Device failures are reported through
 * CheckDirectXResult.
 */
#include "engine/render/d3d9/D3D9TextureData.h"

#include "base/Assert.h"
#include "base/StreamWriter.h"
#include "engine/render/d3d9/D3D9Conversions.h"
#include "engine/render/d3d9/DeviceHelpers.h"

#include <cstring>
#include <vector>

namespace Engine
{
    namespace
    {
        // Exchanges the first and third byte of every whole pixel of the
        // row: red, green, blue (alpha) and blue, green, red (alpha) turn
        // into each other.
        void SwapRedBlueInRow(std::uint8_t* _pRow, std::uint32_t _uPixels, std::uint32_t _uBytesPerPixel)
        {
            // The step is the whole pixel, so a fourth (alpha) byte stays in place; each pixel
            // needs at least three bytes.
            for (std::uint32_t i = 0; i < _uPixels; ++i)
            {
                std::uint8_t* pPixel = _pRow + static_cast<std::size_t>(i) * _uBytesPerPixel;
                const std::uint8_t uFirst = pPixel[0];
                pPixel[0] = pPixel[2];
                pPixel[2] = uFirst;
            }
        }

        D3D9::RECT ToRect(const Maths::CRect<std::uint32_t>& _rect)
        {
            return D3D9::RECT{static_cast<std::int32_t>(_rect.left), static_cast<std::int32_t>(_rect.top),
                              static_cast<std::int32_t>(_rect.right), static_cast<std::int32_t>(_rect.bottom)};
        }
    }

    CD3D9TextureData::~CD3D9TextureData()
    {
        if (m_pSurface)
            m_pSurface->Release();
    }

    // Reports a surface the device refuses (not fatal) and returns false.
    bool CD3D9TextureData::Create(const CTextureDesc& _desc, std::uint32_t _uFormat)
    {
        // Size and format are set before the device call, so they describe the request even when
        // the surface is refused.
        Init(Maths::C2DSize<std::uint32_t>(_desc.m_uWidth, _desc.m_uHeight), _uFormat);
        if (m_pSurface)
        {
            m_pSurface->Release();
            m_pSurface = nullptr;
        }
        std::uint32_t uSurfaceFormat = _uFormat;
        // R8G8B8A8 data goes into an A8R8G8B8 surface below. For it and for R8G8B8 the flag makes
        // WritePixels and ReadPixels exchange each pixel's first and third bytes.
        m_bReorderOnWrite = _uFormat == TextureFormat::R8G8B8A8 || _uFormat == TextureFormat::R8G8B8;
        if (_uFormat == TextureFormat::R8G8B8A8)
            uSurfaceFormat = TextureFormat::A8R8G8B8;
        const D3D9::HRESULT hr =
            m_pDevice->CreateOffscreenPlainSurface(_desc.m_uWidth, _desc.m_uHeight, ConvertTextureFormat(uSurfaceFormat),
                                                  D3D9::D3DPOOL_DEFAULT, &m_pSurface, nullptr);
        CheckDirectXResult(hr, "CreateOffscreenPlainSurface DirectX error ");
        return IsCreated();
    }

    void CD3D9TextureData::Clear()
    {
        if (!m_pSurface)
            return;
        D3D9::D3DLOCKED_RECT locked;
        if (!CheckDirectXResult(m_pSurface->LockRect(&locked, nullptr, 0), "Lock TextureData DirectX error "))
            return;
        // Only width times bytes per pixel is zeroed in each row; any padding up to the pitch
        // keeps its bytes.
        const std::size_t uRowBytes = static_cast<std::size_t>(GetSize().width) * GetBytesPerPixel();
        for (std::uint32_t uRow = 0; uRow < GetSize().height; ++uRow)
            std::memset(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(uRow) * locked.Pitch, 0,
                        uRowBytes);
        m_pSurface->UnlockRect();
    }

    // Reports a failed copy (not fatal); ends the program for a destination
    // of another back-end.
    void CD3D9TextureData::CopyTo(CTextureData& _destination, const Maths::CRect<std::uint32_t>* _pDestinationRect,
                                  const Maths::CRect<std::uint32_t>* _pSourceRect)
    {
        CD3D9TextureData* pDestination = Base::DynamicCast<CD3D9TextureData>(&_destination, true);
        D3D9::RECT destRect;
        D3D9::RECT sourceRect;
        if (_pDestinationRect)
            destRect = ToRect(*_pDestinationRect);
        if (_pSourceRect)
            sourceRect = ToRect(*_pSourceRect);
        // A null rectangle stands for the whole surface, so the locals are passed only when one
        // was given. With FILTER_NONE, equal sizes copy pixel for pixel and different sizes take
        // the nearest source pixel.
        const D3D9::HRESULT hr = D3D9::D3DXLoadSurfaceFromSurface(
            pDestination->m_pSurface, nullptr, _pDestinationRect ? &destRect : nullptr, m_pSurface, nullptr,
            _pSourceRect ? &sourceRect : nullptr, D3D9::D3DX_FILTER_NONE, 0x000000FFu);
        CheckDirectXResult(hr, "D3DXLoadSurfaceFromSurface DirectX error ");
    }

    // Reports a short buffer or a refused lock (not fatal) and writes
    // nothing.
    void CD3D9TextureData::WritePixels(const Maths::CRect<std::uint32_t>* _pRect, const Base::CBuffer& _pixels)
    {
        const Maths::CRect<std::uint32_t> rect =
            _pRect ? *_pRect : Maths::CRect<std::uint32_t>(0, 0, GetSize().width, GetSize().height);
        const std::uint32_t uBytesPerPixel = GetBytesPerPixel();
        // Clamped to 0 for an inverted rectangle and kept in 64 bits, so 70000 × 70000 pixels at 4
        // bytes (19.6 billion bytes) cannot wrap before the check.
        const std::uint64_t uWidth = rect.right > rect.left ? rect.right - rect.left : 0;
        const std::uint64_t uHeight = rect.bottom > rect.top ? rect.bottom - rect.top : 0;
        const std::uint64_t uRowBytes = uWidth * uBytesPerPixel;
        // The buffer is read as packed rows: the rectangle (2, 3, 6, 5) at 4 bytes per pixel is 2
        // rows of 16 bytes, so 32 bytes are needed and any more are ignored. The check runs even
        // without a surface.
        if (!Base::Verify(_pixels.GetSize() >= uRowBytes * uHeight, "_pixels.GetSize() >= rectangle bytes",
                          "The pixel buffer holds fewer bytes than the rectangle needs"))
            return;
        // An empty rectangle passes the check with any buffer and ends here without a lock.
        if (!m_pSurface || uRowBytes == 0 || uHeight == 0)
            return;

        const D3D9::RECT lockRect = ToRect(rect);
        D3D9::D3DLOCKED_RECT locked;
        if (!CheckDirectXResult(m_pSurface->LockRect(&locked, &lockRect, 0), "Lock TextureData DirectX error "))
            return;
        for (std::uint64_t uRow = 0; uRow < uHeight; ++uRow)
        {
            // Surface rows lie Pitch bytes apart, which can exceed the packed row size, so source
            // and destination advance separately.
            std::uint8_t* pRow = static_cast<std::uint8_t*>(locked.pBits) + uRow * static_cast<std::uint64_t>(locked.Pitch);
            std::memcpy(pRow, _pixels.GetData() + uRow * uRowBytes, static_cast<std::size_t>(uRowBytes));
            if (m_bReorderOnWrite)
                SwapRedBlueInRow(pRow, static_cast<std::uint32_t>(uWidth), uBytesPerPixel);
        }
        m_pSurface->UnlockRect();
    }

    // Writes nothing without an image; reports a refused lock (not fatal).
    void CD3D9TextureData::ReadPixels(Base::IBinaryStreamWriter& _writer)
    {
        if (!m_pSurface)
            return;
        D3D9::D3DLOCKED_RECT locked;
        if (!CheckDirectXResult(m_pSurface->LockRect(&locked, nullptr, D3D9::D3DLOCK_READONLY),
                                "Lock TextureData DirectX error "))
            return;
        const std::uint32_t uBytesPerPixel = GetBytesPerPixel();
        // Rows are swapped in this copy because the lock is read-only; the surface keeps its
        // bytes.
        std::vector<std::uint8_t> vRow(static_cast<std::size_t>(GetSize().width) * uBytesPerPixel);
        for (std::uint32_t uRow = 0; uRow < GetSize().height; ++uRow)
        {
            // A width or pixel size of 0 gives an empty row: nothing is written, but the unlock
            // below still runs.
            if (vRow.empty())
                break;
            std::memcpy(vRow.data(),
                        static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(uRow) * locked.Pitch,
                        vRow.size());
            if (m_bReorderOnWrite)
                SwapRedBlueInRow(vRow.data(), GetSize().width, uBytesPerPixel);
            _writer.WriteBlock(vRow.data(), static_cast<std::uint32_t>(vRow.size()));
        }
        m_pSurface->UnlockRect();
    }

    // Reports a failure (not fatal) and returns false.
    bool CD3D9TextureData::SaveToFile(const Base::CFileName& _fileName)
    {
        const Base::CString strPath = _fileName.GetFullFileName();
        const D3D9::HRESULT hr =
            m_pSurface ? D3D9::D3DXSaveSurfaceToFileA(strPath.c_str(), D3D9::D3DXIFF_PNG, m_pSurface, nullptr, nullptr)
                       : D3D9::D3DERR_INVALIDCALL;
        return CheckDirectXResult(hr, "SaveData DirectX error ");
    }

    // False, changing nothing, when an image is held already.
    bool CD3D9TextureData::Attach(D3D9::IDirect3DSurface9* _pSurface)
    {
        // A null surface, or one whose description cannot be read, also gives false with nothing
        // changed.
        if (m_pSurface || !_pSurface)
            return false;
        D3D9::D3DSURFACE_DESC desc;
        if (D3D9::Failed(_pSurface->GetDesc(&desc)))
            return false;
        const CTextureDesc converted = ConvertSurfaceFormat(desc);
        Init(Maths::C2DSize<std::uint32_t>(converted.m_uWidth, converted.m_uHeight), converted.m_uFormat);
        // Only a converted format of R8G8B8 turns the swap on here; any other format, R8G8B8A8
        // included, is copied byte for byte.
        m_bReorderOnWrite = converted.m_uFormat == TextureFormat::R8G8B8;
        // This added reference is the one the destructor releases; the caller keeps its own.
        _pSurface->AddRef();
        m_pSurface = _pSurface;
        return true;
    }
}
