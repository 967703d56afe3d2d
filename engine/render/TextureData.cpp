/*
 * Keeps images as flat pixel buffers with a width, height and format, and moves pixels in and out
 * of them by rectangles. CPixelTextureData sizes its buffer in Create, bounded by the memory
 * texture's limit, and its copy and write helpers cut or check rectangles against the image and
 * work row by row at byte offsets of (row x width + column) x bytes per pixel. CMemoryTextureData
 * sets its created flag after a successful Create and routes CopyTo and WritePixels to those
 * helpers. CMemoryTexture::ReadBack fills one with Create and then SetPixels, in that order, since
 * SetPixels takes only a buffer of the same size.
 */
#include "engine/render/TextureData.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "base/PosixPath.h"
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
            // Right and bottom are clamped first, then left and top are clamped to them, so both
            // widths are never negative and the unsigned subtractions by the caller cannot wrap; a
            // rectangle (10, 0, 300, 50) on a 256 x 40 image becomes (10, 0, 256, 40), 246 columns
            // by 40 rows.
            rect.right = std::min(rect.right, _size.width);
            rect.bottom = std::min(rect.bottom, _size.height);
            rect.left = std::min(rect.left, rect.right);
            rect.top = std::min(rect.top, rect.bottom);
            return rect;
        }
    }

    bool CTextureData::Init(const Maths::C2DSize<std::uint32_t>& _size, std::uint32_t _uFormat)
    {
        // Only the size and format are recorded; no buffer is made here, and the result is always
        // true.
        m_uWidth = _size.width;
        m_uHeight = _size.height;
        m_uFormat = _uFormat;
        return true;
    }

    // Reports an image above the memory texture's limit and returns false.
    bool CPixelTextureData::Create(const CTextureDesc& _desc, std::uint32_t _uFormat)
    {
        // The product is taken in 64 bits so a large width times height cannot wrap; 1024 x 1024
        // in A8R8G8B8 gives 4,194,304 bytes.
        const std::uint64_t uByteSize = static_cast<std::uint64_t>(_desc.m_uWidth) * _desc.m_uHeight *
                                        TextureFormat::GetBytesPerPixel(_uFormat);
        if (!Base::Verify(uByteSize <= CMemoryTexture::MaxByteSize, "uByteSize <= MaxByteSize",
                          "Texture data is too large (" + Base::ConvertToString(_desc.m_uWidth) + " x " +
                              Base::ConvertToString(_desc.m_uHeight) + ")"))
            return false;
        // The format kept is the separate argument, not the one in the description; a refused size
        // returns above, before Init, so the old size and pixels stay.
        Init(Maths::C2DSize<std::uint32_t>(_desc.m_uWidth, _desc.m_uHeight), _uFormat);
        m_Pixels.Clear();
        // MaxByteSize fits in 32 bits, so the narrowing cast cannot cut a size that passed the
        // check.
        m_Pixels.Resize(static_cast<std::uint32_t>(uByteSize));
        return true;
    }

    void CPixelTextureData::Clear()
    {
        // Every byte becomes zero while the size stays; an empty buffer is left alone.
        if (!m_Pixels.IsEmpty())
            std::memset(m_Pixels.GetData(), 0, m_Pixels.GetSize());
    }

    void CPixelTextureData::ReadPixels(Base::IBinaryStreamWriter& _writer)
    {
        // The whole buffer goes out as one block, rows top first, with no size or format header.
        _writer.WriteBlock(m_Pixels.GetData(), m_Pixels.GetSize());
    }

    // Reports formats of different pixel sizes.
    void CPixelTextureData::CopyPixelsTo(CPixelTextureData& _destination,
                                         const Maths::CRect<std::uint32_t>* _pDestinationRect,
                                         const Maths::CRect<std::uint32_t>* _pSourceRect)
    {
        const std::uint32_t uBytesPerPixel = GetBytesPerPixel();
        if (!Base::Verify(uBytesPerPixel == _destination.GetBytesPerPixel(),
                          "GetBytesPerPixel() == _destination.GetBytesPerPixel()",
                          "Texture data can only be copied between formats of the same pixel size"))
            return;

        const Maths::CRect<std::uint32_t> source = CutToImage(_pSourceRect, GetSize());
        const Maths::CRect<std::uint32_t> target = CutToImage(_pDestinationRect, _destination.GetSize());
        // The smaller of the two cut rectangles decides the block moved, so a large source copied
        // to a small target is cut to the target's size.
        const std::uint32_t uColumns = std::min(source.right - source.left, target.right - target.left);
        const std::uint32_t uRows = std::min(source.bottom - source.top, target.bottom - target.top);
        // Nothing to move; an empty image may not even have a buffer.
        if (uColumns == 0)
            return;
        const std::uint32_t uSourceWidth = GetSize().width;
        const std::uint32_t uTargetWidth = _destination.GetSize().width;
        // A zero row count simply runs no iterations.
        for (std::uint32_t uRow = 0; uRow < uRows; ++uRow)
        {
            // With source top 2, left 3, width 100 and 4 bytes per pixel, row 0 starts at (2 x 100
            // + 3) x 4 = 812.
            const std::uint64_t uFrom =
                (static_cast<std::uint64_t>(source.top + uRow) * uSourceWidth + source.left) * uBytesPerPixel;
            const std::uint64_t uTo =
                (static_cast<std::uint64_t>(target.top + uRow) * uTargetWidth + target.left) * uBytesPerPixel;
            // memmove rather than memcpy, so copying within the same image between overlapping
            // rectangles still gives the right pixels.
            std::memmove(_destination.m_Pixels.GetData() + uTo, m_Pixels.GetData() + uFrom,
                         static_cast<std::size_t>(uColumns) * uBytesPerPixel);
        }
    }

    // Reports a rectangle outside the image or a short buffer, writing nothing.
    void CPixelTextureData::WritePixelRows(const Maths::CRect<std::uint32_t>* _pRect, const Base::CBuffer& _pixels,
                                           bool _bRefuseEmptyImage)
    {
        const Maths::C2DSize<std::uint32_t> size = GetSize();
        const Maths::CRect<std::uint32_t> rect =
            _pRect ? *_pRect : Maths::CRect<std::uint32_t>(0, 0, size.width, size.height);
        // Unlike CopyPixelsTo, the rectangle is checked rather than cut, so any part outside the
        // image refuses the whole write; _bRefuseEmptyImage also refuses an image that has no
        // pixel buffer.
        if (!Base::Verify(rect.left <= rect.right && rect.top <= rect.bottom && rect.right <= size.width &&
                              rect.bottom <= size.height && !(_bRefuseEmptyImage && m_Pixels.IsEmpty()),
                          "rect inside the image", "Pixels written outside the texture data"))
            return;
        const std::uint32_t uBytesPerPixel = GetBytesPerPixel();
        const std::uint64_t uRowBytes = static_cast<std::uint64_t>(rect.right - rect.left) * uBytesPerPixel;
        // The source buffer holds the rectangle's rows packed without padding; extra bytes past
        // uNeeded are ignored.
        const std::uint64_t uNeeded = uRowBytes * (rect.bottom - rect.top);
        if (!Base::Verify(_pixels.GetSize() >= uNeeded, "_pixels.GetSize() >= width * height * bytesPerPixel",
                          "The pixel buffer is smaller than the rectangle written"))
            return;
        // A rectangle with no columns writes nothing, after its checks have passed.
        if (uRowBytes == 0)
            return;
        for (std::uint32_t uRow = rect.top; uRow < rect.bottom; ++uRow)
        {
            const std::uint64_t uTo = (static_cast<std::uint64_t>(uRow) * size.width + rect.left) * uBytesPerPixel;
            // Row uRow of the image takes source row uRow - top, found at that index times
            // uRowBytes in the packed buffer.
            std::memcpy(m_Pixels.GetData() + uTo, _pixels.GetData() + (uRow - rect.top) * uRowBytes,
                        static_cast<std::size_t>(uRowBytes));
        }
    }

    bool CMemoryTextureData::Create(const CTextureDesc& _desc, std::uint32_t _uFormat)
    {
        if (!CPixelTextureData::Create(_desc, _uFormat))
            return false;
        // The flag is set only when the buffer was made, so a refused size leaves it as it was.
        m_bCreated = true;
        return true;
    }

    // Another kind of destination ends the program.
    void CMemoryTextureData::CopyTo(CTextureData& _destination, const Maths::CRect<std::uint32_t>* _pDestinationRect,
                                    const Maths::CRect<std::uint32_t>* _pSourceRect)
    {
        // The destination may be this same object, since the copy moves rows with memmove.
        CopyPixelsTo(*Base::DynamicCast<CMemoryTextureData>(&_destination, true), _pDestinationRect, _pSourceRect);
    }

    void CMemoryTextureData::WritePixels(const Maths::CRect<std::uint32_t>* _pRect, const Base::CBuffer& _pixels)
    {
        WritePixelRows(_pRect, _pixels, false);
    }

    // Only reports: an image in memory has no file form.
    bool CMemoryTextureData::SaveToFile(const Base::CFileName& _fileName)
    {
        Base::Verify(false, "0", "Texture data in memory cannot be saved (" + Base::ToOsPath(_fileName.GetFullFileName()) + ")");
        return false;
    }

    bool CMemoryTextureData::SetPixels(const Base::CBuffer& _pixels)
    {
        // A buffer of any other size is refused and the current pixels stay, so the size always
        // matches width x height x bytes per pixel from the last Create.
        if (_pixels.GetSize() != m_Pixels.GetSize())
            return false;
        m_Pixels = _pixels;
        return true;
    }
}
