#pragma once

#include "base/Buffer.h"
#include "base/CompressionBuffer.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/render/Texture.h"
#include "engine/resources/ImageLoaders.h"
#include "engine/resources/ResourceHandle.h"

#include <cstdint>

namespace Engine
{
    class CTexture;

    // The PNG decoder: zlib inflates the image data and the row filters are
    // undone in place. It reads 8-bit images without palette or
    // interlacing: RGB and grey give R8G8B8 pixels, RGBA and grey with alpha
    // R8G8B8A8 (grey is spread over the three colours).
    class CPngDecoder
    {
    public:
        // The largest width and height taken.
        static constexpr std::uint32_t MaxSide = 16384;

        CPngDecoder() = default;
        CPngDecoder(const CPngDecoder&) = delete;
        CPngDecoder& operator=(const CPngDecoder&) = delete;

        // Decodes a whole PNG file. A file of 32 bytes or fewer gives false
        // without a report. A wrong signature, a bit depth other than 8,
        // interlacing, an unknown filter or compression method, a palette
        // chunk, a side above MaxSide, and an image of a known colour type
        // whose pixels would take more than MaxImageBytes once decoded (grey
        // spread over three colours; checked before any memory is taken for
        // them) are reported and end the program.
        // Anything else malformed (no IHDR chunk first, no pixels, an
        // unknown colour type, data that ends before IEND, image data that
        // does not inflate to exactly the image's size) is reported with
        // _strName and gives false; the image is then unspecified.
        bool Decode(const Base::CBuffer& _file, const Base::CString& _strName);

        // The image of the last successful Decode: width, height, format,
        // and the rows top first, without padding.
        const CTextureDesc& GetDesc() const { return m_Desc; }
        const Base::CBuffer& GetPixels() const;

    private:
        CTextureDesc m_Desc;
        // Inflated, then restored in place into packed rows.
        Base::CCompressionBuffer m_Image;
        // The spread rows of a grey image.
        Base::CBuffer m_Expanded;
        bool m_bExpanded = false;
    };

    // The loader of "png" files: decodes them into their texture.
    class CPngLoader : public CTextureLoader
    {
        BASE_DECLARE_TYPE(CPngLoader, CTextureLoader)
    public:
        CPngLoader() = default;
        ~CPngLoader() override = default;

        // Decodes a whole PNG file into the texture (CreateFromPixels, usage
        // Default). Returns whether the texture took the pixels; see
        // CPngDecoder::Decode for what a bad file does.
        bool Decode(const Base::CBuffer& _buffer, const CTypedResourceHandle<CTexture>& _hTexture) override;
    };
}
