/*
 * Decodes an 8-bit, non-interlaced PNG without a palette into packed texture rows.
 * CPngDecoder::Decode checks the signature and the IHDR chunk, walks the chunks up to IEND and
 * gathers every IDAT payload, then inflates them through m_Image. It undoes each row's filter in
 * place, so the rows shift down over their filter-type bytes. Grey images are then spread into
 * m_Expanded, and GetPixels returns whichever buffer holds the result. UnfilterRow picks a scalar
 * template by bytes per pixel, or an SSE2 one for three and four bytes when SSE2 is compiled in.
 * CPngLoader::Decode runs a decoder and hands its description and pixels to the texture.
 */
#include "engine/resources/PngLoader.h"

#include "base/Assert.h"
#include "base/Buffer.h"
#include "base/CompressionBuffer.h"
#include "base/Convert.h"
#include "base/StreamReader.h"
#include "engine/render/Texture.h"

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine
{
    namespace
    {
        const std::uint8_t s_PngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

        // A chunk type as the big-endian 32-bit value of its four letters.
        constexpr std::uint32_t ChunkType(const char (&_szType)[5])
        {
            // The first letter lands in the high byte, the same order ReadBigEndian32 gives the
            // four type bytes read from the file, so a chunk type is compared as one integer.
            return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_szType[0])) << 24) |
                   (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_szType[1])) << 16) |
                   (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_szType[2])) << 8) |
                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(_szType[3]));
        }

        constexpr std::uint32_t s_uIHDR = ChunkType("IHDR");
        constexpr std::uint32_t s_uPLTE = ChunkType("PLTE");
        constexpr std::uint32_t s_uIDAT = ChunkType("IDAT");
        constexpr std::uint32_t s_uIEND = ChunkType("IEND");

        // Chunk length and type, then the CRC after the data.
        constexpr std::uint32_t s_uChunkFrame = 12;
        // Deflate shrinks data at most 1032 to 1 (a 258-byte match in two
        // bits), so compressed data inflates to at most this many times its
        // size.
        constexpr std::uint64_t s_uMaxInflateRatio = 1032;
        // Signature, IHDR frame and its 13 data bytes.
        constexpr std::uint32_t s_uFirstChunkEnd = 8 + s_uChunkFrame + 13;

        std::uint32_t ReadBigEndian32(const std::uint8_t* _pBytes)
        {
            return (static_cast<std::uint32_t>(_pBytes[0]) << 24) | (static_cast<std::uint32_t>(_pBytes[1]) << 16) |
                   (static_cast<std::uint32_t>(_pBytes[2]) << 8) | static_cast<std::uint32_t>(_pBytes[3]);
        }

        struct CPngHeader
        {
            std::uint32_t m_Width = 0;
            std::uint32_t m_Height = 0;
            std::uint8_t m_Depth = 0;
            std::uint8_t m_ColorType = 0;
            std::uint8_t m_CompressionMethod = 0;
            std::uint8_t m_FilterMethod = 0;
            std::uint8_t m_InterlaceMethod = 0;
        };

        // Reports the failure of one file's decoding, non-fatally; false.
        bool Refuse(const Base::CString& _strName, const char* _szExpression, const Base::CString& _strMessage)
        {
            // The condition is always false, so the failure is always reported; returning false
            // lets callers write "return Refuse(...)".
            Base::Verify(false, _szExpression, _strName + " : " + _strMessage);
            return false;
        }

        std::uint8_t Average(std::uint32_t _uA, std::uint32_t _uB)
        {
            // The sum is taken in 32 bits so it does not wrap: 255 + 255 = 510, and 510 >> 1 =
            // 255.
            return static_cast<std::uint8_t>((_uA + _uB) >> 1);
        }

        std::uint8_t Paeth(std::int32_t _iA, std::int32_t _iB, std::int32_t _iC)
        {
            // |p - a|, |p - b| and |p - c| with p = a + b - c.
            std::int32_t iPa = _iB - _iC;
            std::int32_t iPb = _iA - _iC;
            std::int32_t iPc = iPa + iPb;
            iPa = iPa < 0 ? -iPa : iPa;
            iPb = iPb < 0 ? -iPb : iPb;
            iPc = iPc < 0 ? -iPc : iPc;
            // Ties go to a, then to b. Example: a = 10, b = 20, c = 15 gives pa = 5, pb = 5, pc =
            // 0, so c (15) is the predictor.
            const std::int32_t iResult = (iPa <= iPb && iPa <= iPc) ? _iA : (iPb <= iPc ? _iB : _iC);
            return static_cast<std::uint8_t>(iResult);
        }

        // Restores one row of BPP bytes per pixel from its filtered bytes
        // into _pOut; _pPrevious is the restored row above (zeros for the
        // first row). Filter types other than 0 to 4 leave the bytes as
        // they are. _pOut may lie before _pIn in the same buffer: every
        // byte is read before a byte at its place is written.
        template <std::uint32_t BPP>
        void UnfilterRow(std::uint8_t _uFilter, const std::uint8_t* _pIn, std::uint8_t* _pOut,
                         const std::uint8_t* _pPrevious, std::uint32_t _uRowBytes)
        {
            // Case 1 is Sub (left neighbour), 2 is Up, 3 is Average and 4 is Paeth; all sums wrap
            // modulo 256.
            switch (_uFilter)
            {
            case 1:
                // The first pixel has no left neighbour, which counts as 0, so its bytes pass
                // through unchanged.
                for (std::uint32_t i = 0; i < BPP; ++i)
                    _pOut[i] = _pIn[i];
                for (std::uint32_t i = BPP; i < _uRowBytes; i += BPP)
                    for (std::uint32_t c = 0; c < BPP; ++c)
                        _pOut[i + c] = static_cast<std::uint8_t>(_pIn[i + c] + _pOut[i + c - BPP]);
                break;
            case 2:
                for (std::uint32_t i = 0; i < _uRowBytes; ++i)
                    _pOut[i] = static_cast<std::uint8_t>(_pIn[i] + _pPrevious[i]);
                break;
            case 3:
                for (std::uint32_t i = 0; i < BPP; ++i)
                    _pOut[i] = static_cast<std::uint8_t>(_pIn[i] + (_pPrevious[i] >> 1));
                for (std::uint32_t i = BPP; i < _uRowBytes; i += BPP)
                    for (std::uint32_t c = 0; c < BPP; ++c)
                        _pOut[i + c] =
                            static_cast<std::uint8_t>(_pIn[i + c] + Average(_pOut[i + c - BPP], _pPrevious[i + c]));
                break;
            case 4:
                // For the first pixel a and c are 0, and the predictor is b.
                for (std::uint32_t i = 0; i < BPP; ++i)
                    _pOut[i] = static_cast<std::uint8_t>(_pIn[i] + _pPrevious[i]);
                for (std::uint32_t i = BPP; i < _uRowBytes; i += BPP)
                    for (std::uint32_t c = 0; c < BPP; ++c)
                        _pOut[i + c] = static_cast<std::uint8_t>(
                            _pIn[i + c] + Paeth(_pOut[i + c - BPP], _pPrevious[i + c], _pPrevious[i + c - BPP]));
                break;
            default:
                // memmove rather than memcpy because in place _pOut and _pIn overlap.
                std::memmove(_pOut, _pIn, _uRowBytes);
                break;
            }
        }

#if defined(__SSE2__)
        // The same for three and four bytes per pixel, one pixel at a time
        // in 16-bit lanes, and sixteen bytes at a time for the Up filter.
        // Every load of a pixel or block comes before its store, so _pOut
        // may lie before _pIn in the same buffer here too.
        template <std::uint32_t BPP>
        __m128i LoadPixel(const std::uint8_t* _pBytes)
        {
            // Zeroed first so that a three-byte pixel leaves the top byte 0.
            std::uint32_t uPixel = 0;
            std::memcpy(&uPixel, _pBytes, BPP);
            return _mm_cvtsi32_si128(static_cast<int>(uPixel));
        }

        template <std::uint32_t BPP>
        void StorePixel(std::uint8_t* _pBytes, __m128i _pixel)
        {
            const std::uint32_t uPixel = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_pixel));
            std::memcpy(_pBytes, &uPixel, BPP);
        }

        __m128i Absolute16(__m128i _value)
        {
            // max(x, -x); the Paeth differences stay within ±510, well inside 16-bit lanes.
            return _mm_max_epi16(_value, _mm_sub_epi16(_mm_setzero_si128(), _value));
        }

        // Where the mask is set, _ifSet; elsewhere _ifClear.
        __m128i Select(__m128i _mask, __m128i _ifSet, __m128i _ifClear)
        {
            // The mask lanes come from a compare, so they are all ones or all zeros.
            return _mm_or_si128(_mm_and_si128(_mask, _ifSet), _mm_andnot_si128(_mask, _ifClear));
        }

        template <std::uint32_t BPP>
        void UnfilterRowSse2(std::uint8_t _uFilter, const std::uint8_t* _pIn, std::uint8_t* _pOut,
                             const std::uint8_t* _pPrevious, std::uint32_t _uRowBytes)
        {
            const __m128i zero = _mm_setzero_si128();
            switch (_uFilter)
            {
            case 1:
            {
                // Sub: the running byte-wise sum wraps like the scalar cast; each restored pixel
                // becomes the left value of the next one.
                __m128i left = zero;
                for (std::uint32_t i = 0; i < _uRowBytes; i += BPP)
                {
                    left = _mm_add_epi8(LoadPixel<BPP>(_pIn + i), left);
                    StorePixel<BPP>(_pOut + i, left);
                }
                break;
            }
            case 2:
            {
                std::uint32_t i = 0;
                // Up needs no neighbour in the row, so whole 16-byte blocks are summed, and the
                // remaining 0 to 15 bytes are summed one at a time.
                for (; i + 16 <= _uRowBytes; i += 16)
                {
                    const __m128i sum =
                        _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(_pIn + i)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(_pPrevious + i)));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(_pOut + i), sum);
                }
                for (; i < _uRowBytes; ++i)
                    _pOut[i] = static_cast<std::uint8_t>(_pIn[i] + _pPrevious[i]);
                break;
            }
            case 3:
            {
                __m128i left = zero;
                for (std::uint32_t i = 0; i < _uRowBytes; i += BPP)
                {
                    // Widened to 16 bits so that left + above (at most 510) does not wrap before
                    // the halving.
                    const __m128i above = _mm_unpacklo_epi8(LoadPixel<BPP>(_pPrevious + i), zero);
                    const __m128i average = _mm_srli_epi16(_mm_add_epi16(left, above), 1);
                    const __m128i restored =
                        _mm_add_epi8(LoadPixel<BPP>(_pIn + i), _mm_packus_epi16(average, zero));
                    StorePixel<BPP>(_pOut + i, restored);
                    // The restored pixel, widened, is the next pixel's left.
                    left = _mm_unpacklo_epi8(restored, zero);
                }
                break;
            }
            case 4:
            {
                __m128i left = zero;
                __m128i aboveLeft = zero;
                for (std::uint32_t i = 0; i < _uRowBytes; i += BPP)
                {
                    const __m128i above = _mm_unpacklo_epi8(LoadPixel<BPP>(_pPrevious + i), zero);
                    // |p - a|, |p - b|, |p - c| with p = a + b - c.
                    const __m128i toAbove = _mm_sub_epi16(above, aboveLeft);
                    // toAbove = b - c gives |p - a|, and toLeft = a - c gives |p - b|; their sum a
                    // + b - 2c gives |p - c|, matching the scalar Paeth.
                    const __m128i toLeft = _mm_sub_epi16(left, aboveLeft);
                    const __m128i pa = Absolute16(toAbove);
                    const __m128i pb = Absolute16(toLeft);
                    const __m128i pc = Absolute16(_mm_add_epi16(toAbove, toLeft));
                    const __m128i aboveOrAboveLeft = Select(_mm_cmpgt_epi16(pb, pc), aboveLeft, above);
                    const __m128i prediction =
                        Select(_mm_cmpgt_epi16(pa, _mm_min_epi16(pb, pc)), aboveOrAboveLeft, left);
                    const __m128i restored =
                        _mm_add_epi8(LoadPixel<BPP>(_pIn + i), _mm_packus_epi16(prediction, zero));
                    StorePixel<BPP>(_pOut + i, restored);
                    left = _mm_unpacklo_epi8(restored, zero);
                    // This pixel's above is the next pixel's above-left.
                    aboveLeft = above;
                }
                break;
            }
            default:
                // Unknown filter types fall to the scalar version, which copies the bytes as they
                // are.
                UnfilterRow<BPP>(_uFilter, _pIn, _pOut, _pPrevious, _uRowBytes);
                break;
            }
        }
#endif

        void UnfilterRow(std::uint32_t _uBytesPerPixel, std::uint8_t _uFilter, const std::uint8_t* _pIn,
                         std::uint8_t* _pOut, const std::uint8_t* _pPrevious, std::uint32_t _uRowBytes)
        {
            // The file's bytes per pixel: 1 for grey, 2 for grey with alpha, 3 for RGB and 4 for
            // RGBA; the default case serves 4.
            switch (_uBytesPerPixel)
            {
            case 1:
                UnfilterRow<1>(_uFilter, _pIn, _pOut, _pPrevious, _uRowBytes);
                break;
            case 2:
                UnfilterRow<2>(_uFilter, _pIn, _pOut, _pPrevious, _uRowBytes);
                break;
#if defined(__SSE2__)
            case 3:
                UnfilterRowSse2<3>(_uFilter, _pIn, _pOut, _pPrevious, _uRowBytes);
                break;
            default:
                UnfilterRowSse2<4>(_uFilter, _pIn, _pOut, _pPrevious, _uRowBytes);
                break;
#else
            case 3:
                UnfilterRow<3>(_uFilter, _pIn, _pOut, _pPrevious, _uRowBytes);
                break;
            default:
                UnfilterRow<4>(_uFilter, _pIn, _pOut, _pPrevious, _uRowBytes);
                break;
#endif
            }
        }

        // Spreads grey (and alpha) pixels over red, green and blue.
        void ExpandGrey(const std::uint8_t* _pIn, std::uint8_t* _pOut, std::uint32_t _uPixels, bool _bAlpha)
        {
            for (std::uint32_t x = 0; x < _uPixels; ++x)
            {
                // Example with alpha: the bytes 80 200 become 80 80 80 200.
                const std::uint8_t uGrey = *_pIn++;
                *_pOut++ = uGrey;
                *_pOut++ = uGrey;
                *_pOut++ = uGrey;
                if (_bAlpha)
                    *_pOut++ = *_pIn++;
            }
        }
    }

    const Base::CBuffer& CPngDecoder::GetPixels() const
    {
        // m_bExpanded is set only after a grey image has been spread into m_Expanded.
        return m_bExpanded ? m_Expanded : m_Image.GetData();
    }

    // Ends the program on the checks named in the header; reports the other
    // malformed files and returns false.
    bool CPngDecoder::Decode(const Base::CBuffer& _file, const Base::CString& _strName)
    {
        // The state is reset first, so a failed decode never leaves an earlier image's description
        // or pixels behind.
        m_Desc = CTextureDesc();
        m_Image.Clear();
        m_Expanded.Clear();
        m_bExpanded = false;

        const std::uint32_t uFileSize = _file.GetSize();
        // 32 bytes or fewer cannot hold the signature and a whole IHDR (s_uFirstChunkEnd is 33),
        // so past this check the fixed reads below stay inside the file.
        if (uFileSize <= 32)
            return false;
        const std::uint8_t* pFile = _file.GetData();

        for (std::uint32_t i = 0; i < 8; ++i)
            Base::VerifyFatal(s_PngSignature[i] == pFile[i], "pngHeader[i] == fileHeader[i]",
                              "Incorrect header for a PNG");

        // IHDR must be the first chunk, at offset 8, with exactly 13 data bytes.
        if (ReadBigEndian32(pFile + 8) != 13 || ReadBigEndian32(pFile + 12) != s_uIHDR)
            return Refuse(_strName, "chunkLength == 13 && chunkType == IHDR", "a PNG must start with its IHDR chunk");

        CPngHeader header;
        // Offset 16 follows the 8-byte signature and the chunk's length and type.
        const std::uint8_t* pHeader = pFile + 16;
        header.m_Width = ReadBigEndian32(pHeader);
        header.m_Height = ReadBigEndian32(pHeader + 4);
        header.m_Depth = pHeader[8];
        header.m_ColorType = pHeader[9];
        header.m_CompressionMethod = pHeader[10];
        header.m_FilterMethod = pHeader[11];
        header.m_InterlaceMethod = pHeader[12];

        Base::VerifyFatal(header.m_Depth == 8, "header.m_Depth == 8", "Unhandled PNG format");
        // The file's bytes per pixel, and those of the texture.
        std::uint32_t uFileBytesPerPixel = 4;
        std::uint32_t uBytesPerPixel = 4;
        std::uint32_t uFormat = TextureFormat::Unknown;
        switch (header.m_ColorType)
        {
        // One grey byte per pixel in the file becomes three in the texture.
        case 0:
            uFileBytesPerPixel = 1;
            uBytesPerPixel = 3;
            uFormat = TextureFormat::R8G8B8;
            break;
        case 2:
            uFileBytesPerPixel = 3;
            uBytesPerPixel = 3;
            uFormat = TextureFormat::R8G8B8;
            break;
        case 4:
            uFileBytesPerPixel = 2;
            uBytesPerPixel = 4;
            uFormat = TextureFormat::R8G8B8A8;
            break;
        case 6:
            uFileBytesPerPixel = 4;
            uBytesPerPixel = 4;
            uFormat = TextureFormat::R8G8B8A8;
            break;
        default:
            break;
        }
        Base::VerifyFatal(header.m_InterlaceMethod == 0, "header.m_InterlaceMethod == 0",
                          "Interlaced PNG are not handled");
        Base::VerifyFatal(header.m_FilterMethod == 0, "header.m_FilterMethod == 0",
                          "Filter method on PNG is not handled");
        Base::VerifyFatal(header.m_CompressionMethod == 0, "header.m_CompressionMethod == 0",
                          "Compression method on PNG is not handled");
        // With both sides at most 16384 and at most 4 bytes per pixel, the 32-bit row and size
        // arithmetic below cannot overflow.
        Base::VerifyFatal(header.m_Width <= MaxSide && header.m_Height <= MaxSide,
                          "header.m_Width <= 16384 && header.m_Height <= 16384",
                          _strName + " : PNG images larger than 16384 x 16384 are not handled");
        // Within the side limit, a megabyte of zeros inflates to a gigabyte.
        if (uFormat != TextureFormat::Unknown &&
            static_cast<std::uint64_t>(header.m_Width) * header.m_Height * uBytesPerPixel > MaxImageBytes)
            Base::VerifyFatal(false, "header.m_Width * header.m_Height * bytesPerPixel <= 8192 * 8192 * 4",
                              _strName + " : PNG image of " + Base::ConvertToString(header.m_Width) + " x " +
                                  Base::ConvertToString(header.m_Height) +
                                  " pixels is larger than 256 MiB decoded; such images are not handled");
        // Reported only after the fatal checks, so a zero-sized image with, say, depth 16 still
        // ends the program.
        if (header.m_Width == 0 || header.m_Height == 0)
            return Refuse(_strName, "header.m_Width != 0 && header.m_Height != 0", "the PNG image has no pixels");

        // Every IDAT chunk's data, in file order, up to IEND.
        Base::CBuffer compressed;
        // The walk starts right after IHDR.
        std::uint32_t uOffset = s_uFirstChunkEnd;
        for (;;)
        {
            // uOffset never exceeds uFileSize: it starts at 33, below the size, and each step is
            // bounded by the check on the chunk length, so this subtraction cannot wrap.
            if (uFileSize - uOffset < 8)
                return Refuse(_strName, "offset + 8 <= fileSize", "the PNG data ends before its IEND chunk");
            const std::uint32_t uLength = ReadBigEndian32(pFile + uOffset);
            const std::uint32_t uType = ReadBigEndian32(pFile + uOffset + 4);
            // A PLTE chunk ends the program whatever the colour type is.
            Base::VerifyFatal(uType != s_uPLTE, "0", "Indexed PNG not handled");
            // Summed in 64 bits, so a length near 2^32 cannot wrap past the check.
            if (static_cast<std::uint64_t>(uLength) + s_uChunkFrame > uFileSize - uOffset)
                return Refuse(_strName, "offset + chunkLength + 12 <= fileSize",
                              "the PNG data ends inside a chunk, before its IEND chunk");
            // IDAT payloads are joined in file order; chunks of any other type are stepped over
            // without being read.
            if (uType == s_uIDAT)
                compressed.Append(pFile + uOffset + 8, uLength);
            uOffset += uLength + s_uChunkFrame;
            // Anything after IEND is ignored.
            if (uType == s_uIEND)
                break;
        }

        // Checked after the walk, so a truncated file or a PLTE chunk is reported before an
        // unknown colour type.
        if (uFormat == TextureFormat::Unknown)
            return Refuse(_strName, "colorType is 0, 2, 4 or 6",
                          "PNG colour type " + Base::ConvertToString(static_cast<std::uint32_t>(header.m_ColorType)) +
                              " is not handled");

        // Below 2^32: each side is at most 16384 and a pixel 4 bytes.
        const std::uint32_t uRowBytes = header.m_Width * uFileBytesPerPixel;
        // Each row carries one filter-type byte: a 100-pixel RGB row is 300 bytes, and 301 bytes
        // per row in the inflated data.
        const std::uint32_t uExpectedSize = (uRowBytes + 1) * header.m_Height;
        // Checked before the image's memory is taken: otherwise a file of a
        // few bytes that claims 16384 x 16384 pixels costs a gigabyte.
        if (compressed.IsEmpty())
            return Refuse(_strName, "uncompress() == Z_OK", "the PNG image data does not inflate to the image's size");
        // Example: 10 compressed bytes can inflate to at most 10320 bytes, so a 100 x 100 RGB
        // image needing 30100 bytes is refused without inflating.
        if (static_cast<std::uint64_t>(compressed.GetSize()) * s_uMaxInflateRatio < uExpectedSize)
            return Refuse(_strName, "compressedSize * 1032 >= (bytesPerPixel * width + 1) * height",
                          "the PNG image data is shorter than the image");
        m_Image.SetCompressed(compressed, uExpectedSize);
        // The joined payloads are no longer needed once they are handed to m_Image.
        compressed.Clear();
        if (!m_Image.Uncompress())
            return Refuse(_strName, "uncompress() == Z_OK", "the PNG image data does not inflate to the image's size");
        // The inflated size must match exactly, because the row loop reads (uRowBytes + 1) *
        // height bytes.
        if (m_Image.GetSize() != uExpectedSize)
            return Refuse(_strName, "inflatedSize == (bytesPerPixel * width + 1) * height",
                          "the PNG image data is shorter than the image");

        // Each row is restored to where it belongs in the packed image,
        // before its own filtered bytes: the image closes up over the
        // filter-type bytes as it goes.
        Base::CBuffer& image = m_Image.GetDataToModify();
        std::uint8_t* pImage = image.GetData();
        const std::vector<std::uint8_t> zeroRow(uRowBytes, 0);
        const std::uint8_t* pPrevious = zeroRow.data();
        for (std::uint32_t y = 0; y < header.m_Height; ++y)
        {
            const std::uint8_t* pIn = pImage + static_cast<std::size_t>(y) * (uRowBytes + 1);
            // Row y is read from y * (R + 1) + 1 and written to y * R, which is y + 1 bytes
            // earlier, so writes never reach bytes not yet read.
            std::uint8_t* pOut = pImage + static_cast<std::size_t>(y) * uRowBytes;
            UnfilterRow(uFileBytesPerPixel, pIn[0], pIn + 1, pOut, pPrevious, uRowBytes);
            // The restored row stays intact as the row above, since the next row is written only
            // after its end.
            pPrevious = pOut;
        }
        // The last height bytes are left over from the closed-up filter bytes and are cut off.
        image.Resize(uRowBytes * header.m_Height);

        if (uFileBytesPerPixel != uBytesPerPixel)
        {
            // Bounded by the MaxImageBytes check, since a grey image's bytes per pixel is that of
            // the texture.
            m_Expanded.Resize(header.m_Width * header.m_Height * uBytesPerPixel);
            ExpandGrey(image.GetData(), m_Expanded.GetData(), header.m_Width * header.m_Height,
                          header.m_ColorType == 4);
            m_bExpanded = true;
            // The pixels now live in m_Expanded, so the inflated image is dropped.
            m_Image.Clear();
        }
        // The description is set only here, so it stays empty on every failure.
        m_Desc = CTextureDesc(header.m_Width, header.m_Height, uFormat);
        return true;
    }


    // Returns false, with the texture untouched, when the file gives no
    // image or the texture refuses it; the file's fatal checks end the
    // program.
    bool CPngLoader::Decode(const Base::CBuffer& _buffer, const CTypedResourceHandle<CTexture>& _hTexture)
    {
        // An empty handle gives false before any decoding.
        if (!_hTexture.Get())
            return false;
        CPngDecoder decoder;
        // The texture's name labels any failure the decoder reports.
        if (!decoder.Decode(_buffer, _hTexture->GetName()))
            return false;
        return _hTexture->CreateFromPixels(decoder.GetDesc(), TextureUsage::Default, decoder.GetPixels());
    }
}
