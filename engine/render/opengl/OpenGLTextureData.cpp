#include "engine/render/opengl/OpenGLTextureData.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "base/StreamWriter.h"

#include <algorithm>
#include <cstring>

namespace Engine
{
    namespace
    {
        // The rectangle, or the whole image for null, cut to the image.
        Maths::CRect<std::uint32_t> CutToImage(const Maths::CRect<std::uint32_t>* _pRect,
                                               const Maths::C2DSize<std::uint32_t>& _size)
        {
            if (!_pRect)
                return Maths::CRect<std::uint32_t>(0, 0, _size.width, _size.height);
            Maths::CRect<std::uint32_t> rect = *_pRect;
            rect.right = std::min(rect.right, _size.width);
            rect.bottom = std::min(rect.bottom, _size.height);
            rect.left = std::min(rect.left, rect.right);
            rect.top = std::min(rect.top, rect.bottom);
            return rect;
        }
    }

    // Reports an image too large to hold and returns false.
    bool COpenGLTextureData::Create(const CTextureDesc& _desc, std::uint32_t _uFormat)
    {
        const std::uint64_t uByteSize = static_cast<std::uint64_t>(_desc.m_uWidth) * _desc.m_uHeight *
                                        TextureFormat::GetBytesPerPixel(_uFormat);
        if (!Base::Verify(uByteSize <= CMemoryTexture::MaxByteSize, "uByteSize <= MaxByteSize",
                          "Texture data is too large (" + Base::ConvertToString(_desc.m_uWidth) + " x " +
                              Base::ConvertToString(_desc.m_uHeight) + ")"))
            return false;
        Init(Maths::C2DSize<std::uint32_t>(_desc.m_uWidth, _desc.m_uHeight), _uFormat);
        m_Pixels.Clear();
        m_Pixels.Resize(static_cast<std::uint32_t>(uByteSize));
        return true;
    }

    void COpenGLTextureData::Clear()
    {
        if (!m_Pixels.IsEmpty())
            std::memset(m_Pixels.GetData(), 0, m_Pixels.GetSize());
    }

    // Reports formats of different pixel sizes; another kind of destination
    // ends the program.
    void COpenGLTextureData::CopyTo(CTextureData& _destination, const Maths::CRect<std::uint32_t>* _pDestinationRect,
                                    const Maths::CRect<std::uint32_t>* _pSourceRect)
    {
        COpenGLTextureData* pDestination = Base::DynamicCast<COpenGLTextureData>(&_destination, true);
        const std::uint32_t uBytesPerPixel = GetBytesPerPixel();
        if (!Base::Verify(uBytesPerPixel == pDestination->GetBytesPerPixel(),
                          "GetBytesPerPixel() == _destination.GetBytesPerPixel()",
                          "Texture data can only be copied between formats of the same pixel size"))
            return;

        const Maths::CRect<std::uint32_t> source = CutToImage(_pSourceRect, GetSize());
        const Maths::CRect<std::uint32_t> target = CutToImage(_pDestinationRect, pDestination->GetSize());
        const std::uint32_t uColumns = std::min(source.right - source.left, target.right - target.left);
        const std::uint32_t uRows = std::min(source.bottom - source.top, target.bottom - target.top);
        const std::uint32_t uSourceWidth = GetSize().width;
        const std::uint32_t uTargetWidth = pDestination->GetSize().width;
        if (uColumns == 0)
            return;
        for (std::uint32_t uRow = 0; uRow < uRows; ++uRow)
        {
            const std::uint64_t uFrom =
                (static_cast<std::uint64_t>(source.top + uRow) * uSourceWidth + source.left) * uBytesPerPixel;
            const std::uint64_t uTo =
                (static_cast<std::uint64_t>(target.top + uRow) * uTargetWidth + target.left) * uBytesPerPixel;
            std::memmove(pDestination->m_Pixels.GetData() + uTo, m_Pixels.GetData() + uFrom,
                         static_cast<std::size_t>(uColumns) * uBytesPerPixel);
        }
    }

    // Reports a rectangle outside the image or a short buffer, writing nothing.
    void COpenGLTextureData::WritePixels(const Maths::CRect<std::uint32_t>* _pRect, const Base::CBuffer& _pixels)
    {
        const Maths::C2DSize<std::uint32_t> size = GetSize();
        const Maths::CRect<std::uint32_t> rect =
            _pRect ? *_pRect : Maths::CRect<std::uint32_t>(0, 0, size.width, size.height);
        if (!Base::Verify(rect.left <= rect.right && rect.top <= rect.bottom && rect.right <= size.width &&
                              rect.bottom <= size.height && !m_Pixels.IsEmpty(),
                          "rect inside the image", "Pixels written outside the texture data"))
            return;
        const std::uint32_t uBytesPerPixel = GetBytesPerPixel();
        const std::uint64_t uRowBytes = static_cast<std::uint64_t>(rect.right - rect.left) * uBytesPerPixel;
        const std::uint64_t uNeeded = uRowBytes * (rect.bottom - rect.top);
        if (!Base::Verify(_pixels.GetSize() >= uNeeded, "_pixels.GetSize() >= width * height * bytesPerPixel",
                          "The pixel buffer is smaller than the rectangle written"))
            return;
        if (uRowBytes == 0)
            return;
        for (std::uint32_t uRow = rect.top; uRow < rect.bottom; ++uRow)
        {
            const std::uint64_t uTo = (static_cast<std::uint64_t>(uRow) * size.width + rect.left) * uBytesPerPixel;
            std::memcpy(m_Pixels.GetData() + uTo, _pixels.GetData() + (uRow - rect.top) * uRowBytes,
                        static_cast<std::size_t>(uRowBytes));
        }
    }

    void COpenGLTextureData::ReadPixels(Base::IBinaryStreamWriter& _writer)
    {
        _writer.WriteBlock(m_Pixels.GetData(), m_Pixels.GetSize());
    }

    // Only reports.
    bool COpenGLTextureData::SaveToFile(const Base::CFileName& _fileName)
    {
        (void)_fileName;
        Base::Verify(false, "0", "OpenGLTexture data cannot be saved for now");
        return false;
    }
}
