#pragma once

#include "engine/render/d3d9/Device.h"

#include <cstdint>
#include <vector>

// The resources of the software device. They live in ordinary memory: every
// pool behaves alike, every surface can be locked, and nothing is lost when
// the device is reset.
namespace D3D9
{
    // The release of every reference-counted software object: a release past
    // the last reference does nothing; the last one calls _destroy (the
    // object's own deletion, which only the object may do).
    template <class TDestroy>
    ULONG ReleaseReference(ULONG& _uReferences, TDestroy _destroy)
    {
        if (_uReferences == 0)
            return 0;
        const ULONG uLeft = --_uReferences;
        if (uLeft == 0)
            _destroy();
        return uLeft;
    }

    // The largest width and height of a surface or texture.
    constexpr UINT SoftwareMaxSurfaceSide = 8192;
    // The largest vertex or index buffer, in bytes.
    constexpr UINT SoftwareMaxBufferSize = 0x10000000u;

    class CSoftwareTexture;

    // Drawing recorded and not yet done, which a surface waits for before it
    // lets its pixels be seen or changed.
    class ISoftwareDrawQueue
    {
    public:
        // Returns once every recorded primitive is in memory.
        virtual void FinishDrawing() = 0;

    protected:
        ~ISoftwareDrawQueue() = default;
    };

    // Pixels with rows padded to a multiple of 16 bytes. A lock first waits
    // for the drawing queued to or from the surface.
    class CSoftwareSurface : public IDirect3DSurface9
    {
        BASE_DECLARE_TYPE(CSoftwareSurface, IDirect3DSurface9)
    public:
        // A new surface of its own, zero-filled, with one reference.
        // D3DERR_INVALIDCALL for a size of 0 or above SoftwareMaxSurfaceSide
        // or a format other than A8R8G8B8, X8R8G8B8 and R8G8B8;
        // E_OUTOFMEMORY when the pixels cannot be allocated.
        static HRESULT Create(UINT _uWidth, UINT _uHeight, D3DFORMAT _eFormat, DWORD _uUsage, D3DPOOL _ePool,
                              CSoftwareSurface** _ppSurface);

        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT GetDesc(D3DSURFACE_DESC* _pDesc) override;
        HRESULT LockRect(D3DLOCKED_RECT* _pLockedRect, const RECT* _pRect, DWORD _uFlags) override;
        HRESULT UnlockRect() override;

        UINT GetWidth() const { return m_uWidth; }
        UINT GetHeight() const { return m_uHeight; }
        D3DFORMAT GetFormat() const { return m_eFormat; }
        DWORD GetUsage() const { return m_uUsage; }
        std::uint32_t GetPitch() const { return m_uPitch; }
        std::uint8_t* GetBits() { return m_vBits.data(); }
        const std::uint8_t* GetBits() const { return m_vBits.data(); }
        // The references held on the surface itself; those on a texture's
        // surface are the texture's.
        ULONG GetReferenceCount() const;
        // The queue holding drawing that writes or reads the surface, or null,
        // and the queue's own number for the last batch of drawing that
        // listed it.
        ISoftwareDrawQueue* GetDrawQueue() const { return m_pDrawQueue; }
        std::uint64_t GetDrawBatch() const { return m_uDrawBatch; }
        void SetDrawQueue(ISoftwareDrawQueue* _pQueue, std::uint64_t _uBatch = 0)
        {
            m_pDrawQueue = _pQueue;
            m_uDrawBatch = _uBatch;
        }

    protected:
        ~CSoftwareSurface() override = default;

    private:
        friend class CSoftwareTexture;

        CSoftwareSurface(UINT _uWidth, UINT _uHeight, D3DFORMAT _eFormat, DWORD _uUsage, D3DPOOL _ePool,
                         CSoftwareTexture* _pContainer);
        // Allocates the zero-filled pixels; false when memory runs out.
        bool Allocate();

        UINT m_uWidth;
        UINT m_uHeight;
        D3DFORMAT m_eFormat;
        DWORD m_uUsage;
        D3DPOOL m_ePool;
        std::uint32_t m_uPitch;
        std::vector<std::uint8_t> m_vBits;
        // The texture whose level this is, or null.
        CSoftwareTexture* m_pContainer;
        ULONG m_uReferences = 1;
        bool m_bLocked = false;
        ISoftwareDrawQueue* m_pDrawQueue = nullptr;
        std::uint64_t m_uDrawBatch = 0;
    };

    class CSoftwareTexture : public IDirect3DTexture9
    {
        BASE_DECLARE_TYPE(CSoftwareTexture, IDirect3DTexture9)
    public:
        // A new texture with one reference; _uLevels 0 makes the whole chain
        // down to 1 x 1, a larger count is cut to that chain. The same
        // failures as CSoftwareSurface::Create; render-target usage
        // (D3DUSAGE_RENDERTARGET) takes only A8R8G8B8 and X8R8G8B8.
        static HRESULT Create(UINT _uWidth, UINT _uHeight, UINT _uLevels, DWORD _uUsage, D3DFORMAT _eFormat,
                              D3DPOOL _ePool, CSoftwareTexture** _ppTexture);

        ULONG AddRef() override;
        ULONG Release() override;
        DWORD GetLevelCount() override { return static_cast<DWORD>(m_vLevels.size()); }
        HRESULT GetSurfaceLevel(UINT _uLevel, IDirect3DSurface9** _ppSurface) override;
        HRESULT LockRect(UINT _uLevel, D3DLOCKED_RECT* _pLockedRect, const RECT* _pRect, DWORD _uFlags) override;
        HRESULT UnlockRect(UINT _uLevel) override;

        // Level 0, without a reference.
        CSoftwareSurface* GetTopLevel() const { return m_vLevels.front(); }
        ULONG GetReferenceCount() const { return m_uReferences; }

    protected:
        ~CSoftwareTexture() override;

    private:
        CSoftwareTexture() = default;

        std::vector<CSoftwareSurface*> m_vLevels;
        ULONG m_uReferences = 1;
    };

    // The bytes of a vertex or an index buffer. Locks may nest.
    class CSoftwareBuffer
    {
    public:
        // False when memory runs out.
        bool Allocate(UINT _uLength);
        // A size of 0 locks to the end. D3DERR_INVALIDCALL for a null output
        // or a range outside the buffer.
        HRESULT Lock(UINT _uOffsetToLock, UINT _uSizeToLock, void** _ppbData);
        // D3DERR_INVALIDCALL when the buffer is not locked.
        HRESULT Unlock();
        UINT GetLength() const { return static_cast<UINT>(m_vBytes.size()); }
        const std::uint8_t* GetBytes() const { return m_vBytes.data(); }

    private:
        std::vector<std::uint8_t> m_vBytes;
        std::uint32_t m_uLockCount = 0;
    };

    class CSoftwareVertexBuffer : public IDirect3DVertexBuffer9
    {
        BASE_DECLARE_TYPE(CSoftwareVertexBuffer, IDirect3DVertexBuffer9)
    public:
        // D3DERR_INVALIDCALL for a length of 0 or above
        // SoftwareMaxBufferSize, E_OUTOFMEMORY when it cannot be allocated.
        static HRESULT Create(UINT _uLength, CSoftwareVertexBuffer** _ppBuffer);

        ULONG AddRef() override { return ++m_uReferences; }
        ULONG Release() override;
        HRESULT Lock(UINT _uOffsetToLock, UINT _uSizeToLock, void** _ppbData, DWORD) override
        {
            return m_Buffer.Lock(_uOffsetToLock, _uSizeToLock, _ppbData);
        }
        HRESULT Unlock() override { return m_Buffer.Unlock(); }

        const CSoftwareBuffer& GetBuffer() const { return m_Buffer; }

    protected:
        ~CSoftwareVertexBuffer() override = default;

    private:
        CSoftwareVertexBuffer() = default;

        CSoftwareBuffer m_Buffer;
        ULONG m_uReferences = 1;
    };

    // 16-bit indices only.
    class CSoftwareIndexBuffer : public IDirect3DIndexBuffer9
    {
        BASE_DECLARE_TYPE(CSoftwareIndexBuffer, IDirect3DIndexBuffer9)
    public:
        // As CSoftwareVertexBuffer::Create.
        static HRESULT Create(UINT _uLength, CSoftwareIndexBuffer** _ppBuffer);

        ULONG AddRef() override { return ++m_uReferences; }
        ULONG Release() override;
        HRESULT Lock(UINT _uOffsetToLock, UINT _uSizeToLock, void** _ppbData, DWORD) override
        {
            return m_Buffer.Lock(_uOffsetToLock, _uSizeToLock, _ppbData);
        }
        HRESULT Unlock() override { return m_Buffer.Unlock(); }

        const CSoftwareBuffer& GetBuffer() const { return m_Buffer; }

    protected:
        ~CSoftwareIndexBuffer() override = default;

    private:
        CSoftwareIndexBuffer() = default;

        CSoftwareBuffer m_Buffer;
        ULONG m_uReferences = 1;
    };

    // Where the members the fixed-function pipeline reads lie in a vertex;
    // -1 for a member the layout does not have.
    struct CVertexLayout
    {
        std::int32_t m_iPosition = -1;
        std::int32_t m_iDiffuse = -1;
        std::int32_t m_iTexCoord = -1;
        // The bytes a vertex needs from its start: the end of its last member.
        std::uint32_t m_uExtent = 0;
    };

    class CSoftwareVertexDeclaration : public IDirect3DVertexDeclaration9
    {
        BASE_DECLARE_TYPE(CSoftwareVertexDeclaration, IDirect3DVertexDeclaration9)
    public:
        // D3DERR_INVALIDCALL for a null list, a list of more than 64
        // elements before D3DDECL_END, an element of another stream than 0,
        // of an unknown type, or the same usage and usage index twice.
        static HRESULT Create(const D3DVERTEXELEMENT9* _pElements, CSoftwareVertexDeclaration** _ppDecl);

        ULONG AddRef() override { return ++m_uReferences; }
        ULONG Release() override;

        // The elements without the end marker.
        const std::vector<D3DVERTEXELEMENT9>& GetElements() const { return m_vElements; }
        // Position (three floats), colour 0 (D3DCOLOR) and texture
        // coordinate 0 (two floats); an element of those usages with another
        // type leaves the member out.
        const CVertexLayout& GetLayout() const { return m_Layout; }

    protected:
        ~CSoftwareVertexDeclaration() override = default;

    private:
        CSoftwareVertexDeclaration() = default;

        std::vector<D3DVERTEXELEMENT9> m_vElements;
        CVertexLayout m_Layout;
        ULONG m_uReferences = 1;
    };

    // The layout of a flexible vertex format made of D3DFVF_XYZ and any of
    // D3DFVF_NORMAL, D3DFVF_DIFFUSE and D3DFVF_TEX1. False for other codes.
    bool GetFVFLayout(DWORD _uFVF, CVertexLayout& _layout);

    // Shaders hold nothing and draw nothing.
    class CSoftwareVertexShader : public IDirect3DVertexShader9
    {
        BASE_DECLARE_TYPE(CSoftwareVertexShader, IDirect3DVertexShader9)
    public:
        CSoftwareVertexShader() = default;
        ULONG AddRef() override { return ++m_uReferences; }
        ULONG Release() override;

    protected:
        ~CSoftwareVertexShader() override = default;

    private:
        ULONG m_uReferences = 1;
    };

    class CSoftwarePixelShader : public IDirect3DPixelShader9
    {
        BASE_DECLARE_TYPE(CSoftwarePixelShader, IDirect3DPixelShader9)
    public:
        CSoftwarePixelShader() = default;
        ULONG AddRef() override { return ++m_uReferences; }
        ULONG Release() override;

    protected:
        ~CSoftwarePixelShader() override = default;

    private:
        ULONG m_uReferences = 1;
    };
}
