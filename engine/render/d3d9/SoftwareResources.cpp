/*
 * Creates and manages the software device's resources: surfaces with a row pitch padded to 16
 * bytes, textures holding a chain of such surfaces as levels, byte arrays behind vertex and index
 * buffers, and vertex declarations and FVF codes reduced to one vertex layout of position, diffuse
 * and texture-coordinate offsets. Each Create checks its arguments, nulls its output, then
 * allocates, catching std::bad_alloc so that a failed allocation returns E_OUTOFMEMORY instead of
 * throwing. A texture's levels point back to it and pass every reference-count call on to it. A
 * surface with a draw queue has that queue finish drawing before LockRect hands out a pointer, so
 * a lock never sees half-drawn pixels.
 */
#include "engine/render/d3d9/SoftwareResources.h"

#include <algorithm>
#include <new>
#include <set>
#include <utility>

namespace D3D9
{
    namespace
    {
        // Pitches are rounded up to a multiple of this many bytes: a width of 10 at 4 bytes per
        // pixel gives 40 bytes, padded to 48.
        constexpr std::uint32_t s_uRowAlignment = 16;
        // Indices 0 to 64 are read, so an accepted list holds at most 64 elements before its end
        // marker; a list with no marker by then is rejected.
        constexpr std::uint32_t s_uMaxDeclarationElements = 64;

        // A size of 0 marks a type that Create rejects; D3DCOLOR packs four 8-bit channels into 4
        // bytes.
        std::uint32_t GetDeclTypeSize(std::uint8_t _uType)
        {
            switch (_uType)
            {
            case D3DDECLTYPE_FLOAT1:
            case D3DDECLTYPE_D3DCOLOR:
                return 4;
            case D3DDECLTYPE_FLOAT2:
                return 8;
            case D3DDECLTYPE_FLOAT3:
                return 12;
            case D3DDECLTYPE_FLOAT4:
                return 16;
            default:
                return 0;
            }
        }
    }

    CSoftwareSurface::CSoftwareSurface(UINT _uWidth, UINT _uHeight, D3DFORMAT _eFormat, DWORD _uUsage,
                                       D3DPOOL _ePool, CSoftwareTexture* _pContainer)
        : m_uWidth(_uWidth), m_uHeight(_uHeight), m_eFormat(_eFormat), m_uUsage(_uUsage), m_ePool(_ePool),
          m_uPitch(0), m_pContainer(_pContainer)
    {
        const std::uint32_t uRowBytes = _uWidth * GetFormatBytesPerPixel(_eFormat);
        // Integer round-up to s_uRowAlignment: (40 + 15) / 16 * 16 = 48.
        m_uPitch = (uRowBytes + s_uRowAlignment - 1) / s_uRowAlignment * s_uRowAlignment;
    }

    // False when the pixels cannot be allocated.
    bool CSoftwareSurface::Allocate()
    {
        try
        {
            // assign zero-fills every byte, padding included, so a new surface reads as all zero.
            m_vBits.assign(static_cast<std::size_t>(m_uPitch) * m_uHeight, 0);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        return true;
    }

    // D3DERR_INVALIDCALL for a bad size or format, E_OUTOFMEMORY when the
    // pixels cannot be allocated; the output is then null.
    HRESULT CSoftwareSurface::Create(UINT _uWidth, UINT _uHeight, D3DFORMAT _eFormat, DWORD _uUsage, D3DPOOL _ePool,
                                     CSoftwareSurface** _ppSurface)
    {
        if (!_ppSurface)
            return D3DERR_INVALIDCALL;
        *_ppSurface = nullptr;
        // The format check also rejects every format GetFormatBytesPerPixel gives 0 for.
        if (_uWidth == 0 || _uHeight == 0 || _uWidth > SoftwareMaxSurfaceSide || _uHeight > SoftwareMaxSurfaceSide ||
            GetFormatBytesPerPixel(_eFormat) == 0)
            return D3DERR_INVALIDCALL;
        // No container, so this surface counts its own references.
        CSoftwareSurface* pSurface = new CSoftwareSurface(_uWidth, _uHeight, _eFormat, _uUsage, _ePool, nullptr);
        if (!pSurface->Allocate())
        {
            delete pSurface;
            return E_OUTOFMEMORY;
        }
        *_ppSurface = pSurface;
        return S_OK;
    }

    ULONG CSoftwareSurface::AddRef()
    {
        // A level of a texture has no count of its own: it passes AddRef, Release and
        // GetReferenceCount on to the texture, so a held level keeps the whole chain alive.
        if (m_pContainer)
            return m_pContainer->AddRef();
        return ++m_uReferences;
    }

    // A release past the last reference does nothing.
    ULONG CSoftwareSurface::Release()
    {
        if (m_pContainer)
            return m_pContainer->Release();
        return ReleaseReference(m_uReferences, [this] { delete this; });
    }

    ULONG CSoftwareSurface::GetReferenceCount() const
    {
        return m_pContainer ? m_pContainer->GetReferenceCount() : m_uReferences;
    }

    HRESULT CSoftwareSurface::GetDesc(D3DSURFACE_DESC* _pDesc)
    {
        if (!_pDesc)
            return D3DERR_INVALIDCALL;
        _pDesc->Format = m_eFormat;
        _pDesc->Type = D3DRTYPE_SURFACE;
        _pDesc->Usage = m_uUsage;
        _pDesc->Pool = m_ePool;
        _pDesc->MultiSampleType = D3DMULTISAMPLE_NONE;
        _pDesc->MultiSampleQuality = 0;
        _pDesc->Width = m_uWidth;
        _pDesc->Height = m_uHeight;
        return S_OK;
    }

    // D3DERR_INVALIDCALL when already locked, for a null output and for a
    // rectangle that is empty or leaves the surface.
    HRESULT CSoftwareSurface::LockRect(D3DLOCKED_RECT* _pLockedRect, const RECT* _pRect, DWORD _uFlags)
    {
        (void)_uFlags;
        if (!_pLockedRect || m_bLocked)
            return D3DERR_INVALIDCALL;
        // Finishes recorded drawing first, so the pointer returned below reads and writes pixels
        // that are no longer pending.
        if (m_pDrawQueue)
            m_pDrawQueue->FinishDrawing();
        std::uint32_t uLeft = 0;
        std::uint32_t uTop = 0;
        if (_pRect)
        {
            // The rectangle excludes right and bottom, so right may equal the width; negative or
            // empty rectangles are refused before the casts to unsigned.
            if (_pRect->left < 0 || _pRect->top < 0 || _pRect->left >= _pRect->right ||
                _pRect->top >= _pRect->bottom || static_cast<std::uint32_t>(_pRect->right) > m_uWidth ||
                static_cast<std::uint32_t>(_pRect->bottom) > m_uHeight)
                return D3DERR_INVALIDCALL;
            uLeft = static_cast<std::uint32_t>(_pRect->left);
            uTop = static_cast<std::uint32_t>(_pRect->top);
        }
        _pLockedRect->Pitch = static_cast<INT>(m_uPitch);
        // The pointer addresses the rectangle's top-left pixel, but Pitch stays the whole row
        // pitch, so the caller steps rows by Pitch.
        _pLockedRect->pBits = m_vBits.data() + static_cast<std::size_t>(uTop) * m_uPitch +
                              static_cast<std::size_t>(uLeft) * GetFormatBytesPerPixel(m_eFormat);
        // One lock at a time; _uFlags is ignored.
        m_bLocked = true;
        return S_OK;
    }

    // D3DERR_INVALIDCALL when the surface is not locked.
    HRESULT CSoftwareSurface::UnlockRect()
    {
        if (!m_bLocked)
            return D3DERR_INVALIDCALL;
        m_bLocked = false;
        return S_OK;
    }

    // D3DERR_INVALIDCALL for a bad size or format (render targets only
    // A8R8G8B8 and X8R8G8B8), E_OUTOFMEMORY when a level cannot be
    // allocated; the output is then null.
    HRESULT CSoftwareTexture::Create(UINT _uWidth, UINT _uHeight, UINT _uLevels, DWORD _uUsage, D3DFORMAT _eFormat,
                                     D3DPOOL _ePool, CSoftwareTexture** _ppTexture)
    {
        if (!_ppTexture)
            return D3DERR_INVALIDCALL;
        *_ppTexture = nullptr;
        if (_uWidth == 0 || _uHeight == 0 || _uWidth > SoftwareMaxSurfaceSide || _uHeight > SoftwareMaxSurfaceSide ||
            GetFormatBytesPerPixel(_eFormat) == 0)
            return D3DERR_INVALIDCALL;
        // Render targets must be one of the two 32-bit formats the rasterizer writes.
        if ((_uUsage & D3DUSAGE_RENDERTARGET) != 0 && _eFormat != D3DFMT_A8R8G8B8 && _eFormat != D3DFMT_X8R8G8B8)
            return D3DERR_INVALIDCALL;

        // Counts levels down to a side of 1 from the longer side: 256x64 gives 256, 128, down to
        // 1, so 9 levels.
        UINT uChain = 1;
        for (UINT uSide = std::max(_uWidth, _uHeight); uSide > 1; uSide /= 2)
            ++uChain;
        // Zero, or more levels than the chain allows, asks for the full chain.
        const UINT uLevels = (_uLevels == 0 || _uLevels > uChain) ? uChain : _uLevels;

        CSoftwareTexture* pTexture = new CSoftwareTexture();
        UINT uWidth = _uWidth;
        UINT uHeight = _uHeight;
        for (UINT uLevel = 0; uLevel < uLevels; ++uLevel)
        {
            CSoftwareSurface* pLevel = new CSoftwareSurface(uWidth, uHeight, _eFormat, _uUsage, _ePool, pTexture);
            // Listed before Allocate, so deleting the texture on failure also frees this level and
            // all earlier ones through the destructor.
            pTexture->m_vLevels.push_back(pLevel);
            if (!pLevel->Allocate())
            {
                delete pTexture;
                return E_OUTOFMEMORY;
            }
            // Each side halves but never drops below 1: for 256x64, level 6 is 4x1, level 7 is 2x1
            // and level 8 is 1x1.
            uWidth = std::max<UINT>(1, uWidth / 2);
            uHeight = std::max<UINT>(1, uHeight / 2);
        }
        *_ppTexture = pTexture;
        return S_OK;
    }

    CSoftwareTexture::~CSoftwareTexture()
    {
        for (CSoftwareSurface* pLevel : m_vLevels)
            delete pLevel;
    }

    ULONG CSoftwareTexture::AddRef()
    {
        return ++m_uReferences;
    }

    // A release past the last reference does nothing.
    ULONG CSoftwareTexture::Release()
    {
        return ReleaseReference(m_uReferences, [this] { delete this; });
    }

    // D3DERR_INVALIDCALL for a level the texture does not have or a null
    // output.
    HRESULT CSoftwareTexture::GetSurfaceLevel(UINT _uLevel, IDirect3DSurface9** _ppSurface)
    {
        if (!_ppSurface)
            return D3DERR_INVALIDCALL;
        *_ppSurface = nullptr;
        if (_uLevel >= m_vLevels.size())
            return D3DERR_INVALIDCALL;
        *_ppSurface = m_vLevels[_uLevel];
        // The reference goes to the texture, which the level forwards to anyway, matching the
        // level's later Release.
        AddRef();
        return S_OK;
    }

    // As the level's LockRect; D3DERR_INVALIDCALL for a missing level.
    HRESULT CSoftwareTexture::LockRect(UINT _uLevel, D3DLOCKED_RECT* _pLockedRect, const RECT* _pRect, DWORD _uFlags)
    {
        if (_uLevel >= m_vLevels.size())
            return D3DERR_INVALIDCALL;
        return m_vLevels[_uLevel]->LockRect(_pLockedRect, _pRect, _uFlags);
    }

    // D3DERR_INVALIDCALL for a missing or unlocked level.
    HRESULT CSoftwareTexture::UnlockRect(UINT _uLevel)
    {
        if (_uLevel >= m_vLevels.size())
            return D3DERR_INVALIDCALL;
        return m_vLevels[_uLevel]->UnlockRect();
    }

    // False when memory runs out.
    bool CSoftwareBuffer::Allocate(UINT _uLength)
    {
        try
        {
            m_vBytes.assign(_uLength, 0);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        return true;
    }

    // D3DERR_INVALIDCALL for a null output or a range outside the buffer.
    HRESULT CSoftwareBuffer::Lock(UINT _uOffsetToLock, UINT _uSizeToLock, void** _ppbData)
    {
        if (!_ppbData)
            return D3DERR_INVALIDCALL;
        *_ppbData = nullptr;
        // A size of 0 means the rest of the buffer: offset 40 in a 100-byte buffer locks 60 bytes.
        // An offset past the end keeps size 0 and fails below.
        if (_uSizeToLock == 0 && _uOffsetToLock < m_vBytes.size())
            _uSizeToLock = static_cast<UINT>(m_vBytes.size()) - _uOffsetToLock;
        // The end is summed in 64 bits so a large offset plus size cannot wrap past the check.
        const std::uint64_t uEnd = static_cast<std::uint64_t>(_uOffsetToLock) + _uSizeToLock;
        if (_uOffsetToLock >= m_vBytes.size() || uEnd > m_vBytes.size())
            return D3DERR_INVALIDCALL;
        *_ppbData = m_vBytes.data() + _uOffsetToLock;
        // Locks nest: each Lock raises the count and each Unlock lowers it, with no limit on how
        // many are outstanding.
        ++m_uLockCount;
        return S_OK;
    }

    HRESULT CSoftwareBuffer::Unlock()
    {
        if (m_uLockCount == 0)
            return D3DERR_INVALIDCALL;
        --m_uLockCount;
        return S_OK;
    }

    namespace
    {
        // The common creation of both buffer kinds.
        template <class TBuffer>
        HRESULT CreateBuffer(UINT _uLength, TBuffer* _pNew, TBuffer** _ppBuffer, CSoftwareBuffer& _storage)
        {
            // On failure the new object is released rather than deleted directly, and the output
            // stays null.
            if (!_storage.Allocate(_uLength))
            {
                _pNew->Release();
                return E_OUTOFMEMORY;
            }
            *_ppBuffer = _pNew;
            return S_OK;
        }
    }

    // D3DERR_INVALIDCALL for a bad length, E_OUTOFMEMORY; the output is then
    // null.
    HRESULT CSoftwareVertexBuffer::Create(UINT _uLength, CSoftwareVertexBuffer** _ppBuffer)
    {
        if (!_ppBuffer)
            return D3DERR_INVALIDCALL;
        *_ppBuffer = nullptr;
        // The length must be 1 to SoftwareMaxBufferSize bytes.
        if (_uLength == 0 || _uLength > SoftwareMaxBufferSize)
            return D3DERR_INVALIDCALL;
        CSoftwareVertexBuffer* pBuffer = new CSoftwareVertexBuffer();
        return CreateBuffer(_uLength, pBuffer, _ppBuffer, pBuffer->m_Buffer);
    }

    ULONG CSoftwareVertexBuffer::Release()
    {
        return ReleaseReference(m_uReferences, [this] { delete this; });
    }


    // D3DERR_INVALIDCALL for a bad length, E_OUTOFMEMORY; the output is then
    // null.
    HRESULT CSoftwareIndexBuffer::Create(UINT _uLength, CSoftwareIndexBuffer** _ppBuffer)
    {
        if (!_ppBuffer)
            return D3DERR_INVALIDCALL;
        *_ppBuffer = nullptr;
        if (_uLength == 0 || _uLength > SoftwareMaxBufferSize)
            return D3DERR_INVALIDCALL;
        CSoftwareIndexBuffer* pBuffer = new CSoftwareIndexBuffer();
        return CreateBuffer(_uLength, pBuffer, _ppBuffer, pBuffer->m_Buffer);
    }

    ULONG CSoftwareIndexBuffer::Release()
    {
        return ReleaseReference(m_uReferences, [this] { delete this; });
    }


    // D3DERR_INVALIDCALL for a bad element list; the output is then null.
    HRESULT CSoftwareVertexDeclaration::Create(const D3DVERTEXELEMENT9* _pElements,
                                               CSoftwareVertexDeclaration** _ppDecl)
    {
        if (!_ppDecl)
            return D3DERR_INVALIDCALL;
        *_ppDecl = nullptr;
        if (!_pElements)
            return D3DERR_INVALIDCALL;

        std::vector<D3DVERTEXELEMENT9> vElements;
        std::set<std::pair<std::uint8_t, std::uint8_t>> usages;
        CVertexLayout layout;
        // Reads elements until the end marker; the bound checked first stops a list with no
        // marker.
        for (std::uint32_t i = 0;; ++i)
        {
            if (i > s_uMaxDeclarationElements)
                return D3DERR_INVALIDCALL;
            const D3DVERTEXELEMENT9& element = _pElements[i];
            // The marker is an element with stream 0xFF and type UNUSED, as D3DDECL_END writes it.
            if (element.Stream == 0xFF && element.Type == D3DDECLTYPE_UNUSED)
                break;
            const std::uint32_t uSize = GetDeclTypeSize(element.Type);
            // Only stream 0, the types GetDeclTypeSize knows and the default method are accepted,
            // and each usage and usage index pair once; the set's insert fails on a repeat.
            if (element.Stream != 0 || uSize == 0 || element.Method != D3DDECLMETHOD_DEFAULT ||
                !usages.insert(std::make_pair(element.Usage, element.UsageIndex)).second)
                return D3DERR_INVALIDCALL;
            vElements.push_back(element);
            // The extent is the furthest byte any element reaches, not the sum of sizes: an
            // element at offset 12 of type FLOAT2 makes it at least 20.
            layout.m_uExtent = std::max<std::uint32_t>(layout.m_uExtent, element.Offset + uSize);
            // Elements with a nonzero usage index stay in the list but never feed the layout.
            if (element.UsageIndex != 0)
                continue;
            // A usage feeds the layout only with the type the rasterizer reads; a POSITION of
            // another type is accepted but leaves the position offset unset.
            if (element.Usage == D3DDECLUSAGE_POSITION && element.Type == D3DDECLTYPE_FLOAT3)
                layout.m_iPosition = element.Offset;
            else if (element.Usage == D3DDECLUSAGE_COLOR && element.Type == D3DDECLTYPE_D3DCOLOR)
                layout.m_iDiffuse = element.Offset;
            else if (element.Usage == D3DDECLUSAGE_TEXCOORD && element.Type == D3DDECLTYPE_FLOAT2)
                layout.m_iTexCoord = element.Offset;
        }

        CSoftwareVertexDeclaration* pDecl = new CSoftwareVertexDeclaration();
        pDecl->m_vElements = std::move(vElements);
        pDecl->m_Layout = layout;
        *_ppDecl = pDecl;
        return S_OK;
    }

    ULONG CSoftwareVertexDeclaration::Release()
    {
        return ReleaseReference(m_uReferences, [this] { delete this; });
    }

    bool GetFVFLayout(DWORD _uFVF, CVertexLayout& _layout)
    {
        // Any bit outside these four, or a code without XYZ, is refused.
        const DWORD uKnown = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
        if ((_uFVF & ~uKnown) != 0 || (_uFVF & D3DFVF_XYZ) == 0)
            return false;
        CVertexLayout layout;
        std::int32_t iOffset = 0;
        layout.m_iPosition = iOffset;
        iOffset += 12;
        // The normal takes its 12 bytes in the vertex but has no place in the layout.
        if (_uFVF & D3DFVF_NORMAL)
            iOffset += 12;
        if (_uFVF & D3DFVF_DIFFUSE)
        {
            layout.m_iDiffuse = iOffset;
            iOffset += 4;
        }
        if (_uFVF & D3DFVF_TEX1)
        {
            layout.m_iTexCoord = iOffset;
            iOffset += 8;
        }
        // XYZ | DIFFUSE | TEX1 gives position 0, diffuse 12, texture coordinate 16 and extent 24;
        // adding NORMAL moves diffuse to 24 and texture coordinate to 28, for an extent of 36.
        layout.m_uExtent = static_cast<std::uint32_t>(iOffset);
        _layout = layout;
        return true;
    }

    ULONG CSoftwareVertexShader::Release()
    {
        return ReleaseReference(m_uReferences, [this] { delete this; });
    }

    ULONG CSoftwarePixelShader::Release()
    {
        return ReleaseReference(m_uReferences, [this] { delete this; });
    }
}
