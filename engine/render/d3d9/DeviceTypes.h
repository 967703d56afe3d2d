/*
 * Gives the Direct3D 9 scalar types fixed widths and spells out the result codes, enumerations,
 * flag bits and plain records that cross the device interface, with three constexpr helpers beside
 * them. Result codes are signed, so every code built from a value with the top bit set is
 * negative, and Failed and Succeeded test nothing but that sign. GetFormatBytesPerPixel ties the
 * D3DFORMAT values to pixel sizes: a format added to the enum gives 0 there until the helper
 * learns it. The behaviour, usage, lock, clear and FVF constants are single bits that combine with
 * bitwise or, while the D3DX filters and texture-stage arguments are plain values.
 */
#pragma once

#include "engine/platform/Win32Types.h"

#include <cstdint>

// The values, records and result codes of the Direct3D 9 device interface
// that the Direct3D 9 renderer speaks (Device.h). They keep Direct3D 9's own
// names and numbers, so that the renderer reads as a Direct3D 9 program; only
// what the renderer and its resources use is defined.
namespace D3D9
{
    using HRESULT = std::int32_t;
    using DWORD = std::uint32_t;
    using UINT = std::uint32_t;
    using ULONG = std::uint32_t;
    using INT = std::int32_t;
    using BOOL = std::int32_t;
    using D3DCOLOR = std::uint32_t;
    using HWND = Win32::HWND;

    // A 32-bit result code from its unsigned spelling.
    constexpr HRESULT MakeResult(std::uint32_t _uCode)
    {
        // A code above 0x7FFFFFFF wraps to a negative number: 0x80004005 (E_FAIL) becomes
        // 0x80004005 - 2^32 = -2147467259, which Failed reports as a failure.
        return static_cast<HRESULT>(_uCode);
    }

    // Zero is the only success code defined here, though Succeeded also accepts any positive
    // value.
    constexpr HRESULT S_OK = 0;
    constexpr HRESULT E_FAIL = MakeResult(0x80004005u);
    constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001u);
    constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000Eu);
    constexpr HRESULT D3DERR_INVALIDCALL = MakeResult(0x8876086Cu);
    constexpr HRESULT D3DERR_NOTAVAILABLE = MakeResult(0x8876086Au);
    constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeResult(0x8876017Cu);
    constexpr HRESULT D3DERR_DEVICELOST = MakeResult(0x88760868u);
    constexpr HRESULT D3DERR_DEVICENOTRESET = MakeResult(0x88760869u);
    constexpr HRESULT D3DERR_WASSTILLDRAWING = MakeResult(0x8876021Cu);
    constexpr HRESULT D3DXERR_INVALIDDATA = MakeResult(0x88760B59u);

    constexpr UINT D3D_SDK_VERSION = 32;
    constexpr UINT D3DADAPTER_DEFAULT = 0;

    // Only the hardware device type is defined, so it is the one device type a CreateDevice call
    // can name from this header.
    enum D3DDEVTYPE : std::uint32_t
    {
        D3DDEVTYPE_HAL = 1
    };

    // Behaviour flags of CreateDevice.
    constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
    constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;

    // Only R8G8B8, A8R8G8B8 and X8R8G8B8 have a byte size in GetFormatBytesPerPixel; D16, INDEX16
    // and UNKNOWN give 0 there.
    enum D3DFORMAT : std::uint32_t
    {
        D3DFMT_UNKNOWN = 0,
        D3DFMT_R8G8B8 = 20,
        D3DFMT_A8R8G8B8 = 21,
        D3DFMT_X8R8G8B8 = 22,
        D3DFMT_D16 = 80,
        D3DFMT_INDEX16 = 101
    };

    enum D3DPOOL : std::uint32_t
    {
        D3DPOOL_DEFAULT = 0,
        D3DPOOL_MANAGED = 1,
        D3DPOOL_SYSTEMMEM = 2,
        D3DPOOL_SCRATCH = 3
    };

    enum D3DRESOURCETYPE : std::uint32_t
    {
        D3DRTYPE_SURFACE = 1,
        D3DRTYPE_TEXTURE = 3,
        D3DRTYPE_VERTEXBUFFER = 6,
        D3DRTYPE_INDEXBUFFER = 7
    };

    enum D3DMULTISAMPLE_TYPE : std::uint32_t
    {
        D3DMULTISAMPLE_NONE = 0
    };

    enum D3DSWAPEFFECT : std::uint32_t
    {
        D3DSWAPEFFECT_DISCARD = 1,
        D3DSWAPEFFECT_FLIP = 2,
        D3DSWAPEFFECT_COPY = 3
    };

    enum D3DBACKBUFFER_TYPE : std::uint32_t
    {
        D3DBACKBUFFER_TYPE_MONO = 0
    };

    // Resource usages.
    constexpr DWORD D3DUSAGE_RENDERTARGET = 0x1;
    constexpr DWORD D3DUSAGE_DYNAMIC = 0x200;

    // Lock flags.
    constexpr DWORD D3DLOCK_READONLY = 0x10;
    constexpr DWORD D3DLOCK_NOOVERWRITE = 0x1000;
    constexpr DWORD D3DLOCK_DISCARD = 0x2000;

    // Presentation intervals.
    constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0;
    constexpr UINT D3DPRESENT_INTERVAL_ONE = 1;
    // This interval sets the top bit, so it reads as negative in a signed field; the recording
    // device logs PresentationInterval in hex, where it shows as a single flag bit.
    constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

    // Clear flags.
    constexpr DWORD D3DCLEAR_TARGET = 0x1;
    constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
    constexpr DWORD D3DCLEAR_STENCIL = 0x4;

    enum D3DRENDERSTATETYPE : std::uint32_t
    {
        D3DRS_ZENABLE = 7,
        D3DRS_SRCBLEND = 19,
        D3DRS_DESTBLEND = 20,
        D3DRS_CULLMODE = 22,
        D3DRS_ALPHABLENDENABLE = 27,
        D3DRS_LIGHTING = 137,
        D3DRS_BLENDOP = 171
    };

    enum D3DZBUFFERTYPE : std::uint32_t
    {
        D3DZB_FALSE = 0,
        D3DZB_TRUE = 1
    };

    enum D3DCULL : std::uint32_t
    {
        D3DCULL_NONE = 1,
        D3DCULL_CW = 2,
        D3DCULL_CCW = 3
    };

    enum D3DBLEND : std::uint32_t
    {
        D3DBLEND_ZERO = 1,
        D3DBLEND_ONE = 2,
        D3DBLEND_SRCALPHA = 5,
        D3DBLEND_INVSRCALPHA = 6
    };

    enum D3DBLENDOP : std::uint32_t
    {
        D3DBLENDOP_ADD = 1
    };

    enum D3DSAMPLERSTATETYPE : std::uint32_t
    {
        D3DSAMP_ADDRESSU = 1,
        D3DSAMP_ADDRESSV = 2,
        D3DSAMP_MAGFILTER = 5,
        D3DSAMP_MINFILTER = 6,
        D3DSAMP_MIPFILTER = 7
    };

    enum D3DTEXTUREADDRESS : std::uint32_t
    {
        D3DTADDRESS_WRAP = 1,
        D3DTADDRESS_CLAMP = 3
    };

    enum D3DTEXTUREFILTERTYPE : std::uint32_t
    {
        D3DTEXF_NONE = 0,
        D3DTEXF_POINT = 1,
        D3DTEXF_LINEAR = 2
    };

    enum D3DTEXTURESTAGESTATETYPE : std::uint32_t
    {
        D3DTSS_COLOROP = 1,
        D3DTSS_COLORARG1 = 2,
        D3DTSS_COLORARG2 = 3,
        D3DTSS_ALPHAOP = 4,
        D3DTSS_ALPHAARG1 = 5,
        D3DTSS_ALPHAARG2 = 6
    };

    enum D3DTEXTUREOP : std::uint32_t
    {
        D3DTOP_DISABLE = 1,
        D3DTOP_SELECTARG1 = 2,
        D3DTOP_SELECTARG2 = 3,
        D3DTOP_MODULATE = 4
    };

    // Texture-stage arguments.
    constexpr DWORD D3DTA_DIFFUSE = 0x0;
    constexpr DWORD D3DTA_CURRENT = 0x1;
    constexpr DWORD D3DTA_TEXTURE = 0x2;

    enum D3DTRANSFORMSTATETYPE : std::uint32_t
    {
        D3DTS_VIEW = 2,
        D3DTS_PROJECTION = 3,
        D3DTS_WORLD = 256
    };

    enum D3DPRIMITIVETYPE : std::uint32_t
    {
        D3DPT_POINTLIST = 1,
        D3DPT_LINELIST = 2,
        D3DPT_LINESTRIP = 3,
        D3DPT_TRIANGLELIST = 4,
        D3DPT_TRIANGLESTRIP = 5,
        D3DPT_TRIANGLEFAN = 6
    };

    // Flexible vertex format bits.
    constexpr DWORD D3DFVF_XYZ = 0x002;
    constexpr DWORD D3DFVF_NORMAL = 0x010;
    constexpr DWORD D3DFVF_DIFFUSE = 0x040;
    constexpr DWORD D3DFVF_TEX1 = 0x100;

    // The declaration enums have one-byte underlying types so their values match the byte fields
    // of D3DVERTEXELEMENT9.
    enum D3DDECLTYPE : std::uint8_t
    {
        D3DDECLTYPE_FLOAT1 = 0,
        D3DDECLTYPE_FLOAT2 = 1,
        D3DDECLTYPE_FLOAT3 = 2,
        D3DDECLTYPE_FLOAT4 = 3,
        D3DDECLTYPE_D3DCOLOR = 4,
        D3DDECLTYPE_UNUSED = 17
    };

    enum D3DDECLMETHOD : std::uint8_t
    {
        D3DDECLMETHOD_DEFAULT = 0
    };

    enum D3DDECLUSAGE : std::uint8_t
    {
        D3DDECLUSAGE_POSITION = 0,
        D3DDECLUSAGE_BLENDWEIGHT = 1,
        D3DDECLUSAGE_NORMAL = 3,
        D3DDECLUSAGE_TEXCOORD = 5,
        D3DDECLUSAGE_COLOR = 10
    };

    // D3DX filters, image formats and the "default" value.
    constexpr DWORD D3DX_DEFAULT = 0xFFFFFFFFu;
    constexpr DWORD D3DX_FILTER_NONE = 1;
    constexpr DWORD D3DX_FILTER_POINT = 2;
    constexpr DWORD D3DX_FILTER_LINEAR = 3;
    constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
    constexpr DWORD D3DX_FILTER_BOX = 5;

    enum D3DXIMAGE_FILEFORMAT : std::uint32_t
    {
        D3DXIFF_BMP = 0,
        D3DXIFF_JPG = 1,
        D3DXIFF_TGA = 2,
        D3DXIFF_PNG = 3
    };

    using RECT = Win32::RECT;

    // Unlike RECT, this record has fixed signed 32-bit corners, read in the order x1, y1, x2, y2,
    // which is also the order in which the recording device logs them for Clear.
    struct D3DRECT
    {
        std::int32_t x1;
        std::int32_t y1;
        std::int32_t x2;
        std::int32_t y2;
    };

    struct D3DVIEWPORT9
    {
        DWORD X;
        DWORD Y;
        DWORD Width;
        DWORD Height;
        float MinZ;
        float MaxZ;
    };

    // Row-vector convention: m[3] is the translation row.
    struct D3DMATRIX
    {
        float m[4][4];
    };

    // Pitch is the byte offset from one row of a locked surface to the next, so row y starts at
    // pBits plus y times Pitch, not at y times width times bytes per pixel.
    struct D3DLOCKED_RECT
    {
        INT Pitch;
        void* pBits;
    };

    struct D3DSURFACE_DESC
    {
        D3DFORMAT Format;
        D3DRESOURCETYPE Type;
        DWORD Usage;
        D3DPOOL Pool;
        D3DMULTISAMPLE_TYPE MultiSampleType;
        DWORD MultiSampleQuality;
        UINT Width;
        UINT Height;
    };

    struct D3DPRESENT_PARAMETERS
    {
        UINT BackBufferWidth;
        UINT BackBufferHeight;
        D3DFORMAT BackBufferFormat;
        UINT BackBufferCount;
        D3DMULTISAMPLE_TYPE MultiSampleType;
        DWORD MultiSampleQuality;
        D3DSWAPEFFECT SwapEffect;
        HWND hDeviceWindow;
        BOOL Windowed;
        BOOL EnableAutoDepthStencil;
        D3DFORMAT AutoDepthStencilFormat;
        DWORD Flags;
        UINT FullScreen_RefreshRateInHz;
        UINT PresentationInterval;
    };

    // Eight bytes per element with no padding: two 16-bit fields, then four bytes. A Stream of
    // 0xFF marks the end of an array, and the recording device relies on that to stop reading.
    struct D3DVERTEXELEMENT9
    {
        std::uint16_t Stream;
        std::uint16_t Offset;
        std::uint8_t Type;
        std::uint8_t Method;
        std::uint8_t Usage;
        std::uint8_t UsageIndex;
    };

    // The element that ends a declaration.
    constexpr D3DVERTEXELEMENT9 D3DDECL_END = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};

    // Bytes per pixel of the pixel formats a surface can have; 0 for others.
    constexpr std::uint32_t GetFormatBytesPerPixel(D3DFORMAT _eFormat)
    {
        // For example, R8G8B8 gives 3, so a 100-pixel row holds 300 bytes of pixels, while
        // A8R8G8B8 and X8R8G8B8 both give 4; any other format, D16 and INDEX16 included, gives 0.
        return _eFormat == D3DFMT_R8G8B8 ? 3
               : (_eFormat == D3DFMT_A8R8G8B8 || _eFormat == D3DFMT_X8R8G8B8) ? 4
                                                                             : 0;
    }

    // Whether a result code reports a failure, or a success.
    constexpr bool Failed(HRESULT _hr)
    {
        // Only the sign is tested: D3DERR_INVALIDCALL and the other codes above with the top bit
        // set are negative and fail, while S_OK and any positive code succeed.
        return _hr < 0;
    }

    // Always the opposite of Failed for the same code.
    constexpr bool Succeeded(HRESULT _hr)
    {
        return _hr >= 0;
    }
}
