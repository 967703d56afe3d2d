/*
 * Builds PNG files for tests one byte at a time, so a test can pick every field, filter and chunk
 * itself. FilterRows turns raw pixel rows into filtered scanlines, using PaethPredictor for filter
 * type 4. File then compresses that stream with Deflate and frames it between the signature, an
 * IHDR made from a CHeader, any extra chunks the caller passes, and IEND. Every chunk goes through
 * Chunk, which writes its length and CRC with BigEndian32.
 */
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace Test
{
    // Builds PNG files byte by byte, as the PNG standard lays them out, so
    // that tests choose every chunk, filter and flaw themselves.
    namespace Png
    {
        // Writes the most significant byte first, because PNG stores every integer big-endian. For
        // example, 13 becomes the bytes 00 00 00 0D: i=0 shifts right by 24, and i=3 does not
        // shift at all.
        inline std::string BigEndian32(std::uint32_t _uValue)
        {
            std::string strBytes(4, '\0');
            for (int i = 0; i < 4; ++i)
                strBytes[i] = static_cast<char>((_uValue >> (24 - 8 * i)) & 0xFF);
            return strBytes;
        }

        // The signature string is built once and returned by reference. The explicit length 8
        // keeps exactly the eight bytes of the literal.
        inline const std::string& Signature()
        {
            static const std::string s_strSignature("\x89PNG\r\n\x1a\n", 8);
            return s_strSignature;
        }

        // Length, type, data and the CRC of type and data.
        inline std::string Chunk(const std::string& _strType, const std::string& _strData)
        {
            // The CRC covers the type and the data but not the length field, as PNG requires;
            // zlib's crc32 starts from 0. For IEND, the length is 0 and the CRC is taken over
            // "IEND" alone.
            const std::string strTyped = _strType + _strData;
            const uLong uCRC = crc32(0, reinterpret_cast<const Bytef*>(strTyped.data()),
                                     static_cast<uInt>(strTyped.size()));
            return BigEndian32(static_cast<std::uint32_t>(_strData.size())) + strTyped +
                   BigEndian32(static_cast<std::uint32_t>(uCRC));
        }

        // The defaults describe one pixel of 8-bit colour type 6, which PNG defines as RGBA. That
        // gives 4 bytes per pixel and 4 bytes per row. The last three fields are 0, the only
        // methods the PNG standard defines.
        struct CHeader
        {
            std::uint32_t m_uWidth = 1;
            std::uint32_t m_uHeight = 1;
            std::uint8_t m_uDepth = 8;
            std::uint8_t m_uColorType = 6;
            std::uint8_t m_uCompression = 0;
            std::uint8_t m_uFilterMethod = 0;
            std::uint8_t m_uInterlace = 0;
        };

        // The IHDR payload is 13 bytes: width, height, then the five one-byte fields in the order
        // PNG gives them.
        inline std::string IHDR(const CHeader& _header)
        {
            std::string strData = BigEndian32(_header.m_uWidth) + BigEndian32(_header.m_uHeight);
            strData += static_cast<char>(_header.m_uDepth);
            strData += static_cast<char>(_header.m_uColorType);
            strData += static_cast<char>(_header.m_uCompression);
            strData += static_cast<char>(_header.m_uFilterMethod);
            strData += static_cast<char>(_header.m_uInterlace);
            return Chunk("IHDR", strData);
        }

        inline std::string Deflate(const std::string& _strPlain)
        {
            // compressBound gives the worst-case size, so compress has room for the output.
            // uLength goes in as the capacity and comes back as the real length, which the resize
            // then keeps.
            uLongf uLength = compressBound(static_cast<uLong>(_strPlain.size()));
            std::string strCompressed(uLength, '\0');
            compress(reinterpret_cast<Bytef*>(&strCompressed[0]), &uLength,
                     reinterpret_cast<const Bytef*>(_strPlain.data()), static_cast<uLong>(_strPlain.size()));
            strCompressed.resize(uLength);
            return strCompressed;
        }

        // Returns whichever of left (a), above (b) and upper-left (c) is nearest to a+b-c,
        // preferring a and then b on ties. For example, a=10, b=20, c=15 gives p=15, pa=5, pb=5
        // and pc=0, so the result is c.
        inline int PaethPredictor(int _a, int _b, int _c)
        {
            const int p = _a + _b - _c;
            const int pa = std::abs(p - _a);
            const int pb = std::abs(p - _b);
            const int pc = std::abs(p - _c);
            if (pa <= pb && pa <= pc)
                return _a;
            if (pb <= pc)
                return _b;
            return _c;
        }

        // The filtered image data: each row's filter type byte, then the row
        // filtered with it. _filters gives the type of each row, cycling.
        inline std::string FilterRows(const std::vector<std::uint8_t>& _raw, std::uint32_t _uRowBytes,
                                      std::uint32_t _uBytesPerPixel, const std::vector<std::uint8_t>& _filters)
        {
            std::string strOut;
            // Integer division drops any trailing partial row. _uRowBytes must not be zero.
            const std::uint32_t uRows = static_cast<std::uint32_t>(_raw.size() / _uRowBytes);
            for (std::uint32_t y = 0; y < uRows; ++y)
            {
                // The filter list repeats over the rows and must not be empty. For example, {0,1}
                // over three rows gives 0, 1, 0.
                const std::uint8_t uFilter = _filters[y % _filters.size()];
                strOut += static_cast<char>(uFilter);
                for (std::uint32_t i = 0; i < _uRowBytes; ++i)
                {
                    const int x = _raw[y * _uRowBytes + i];
                    // A neighbour left of the first pixel or above the first row counts as 0, as
                    // PNG defines it. That is why the first row's up filter leaves the bytes
                    // unchanged.
                    const int a = i >= _uBytesPerPixel ? _raw[y * _uRowBytes + i - _uBytesPerPixel] : 0;
                    const int b = y > 0 ? _raw[(y - 1) * _uRowBytes + i] : 0;
                    const int c = (y > 0 && i >= _uBytesPerPixel) ? _raw[(y - 1) * _uRowBytes + i - _uBytesPerPixel] : 0;
                    int iPrediction = 0;
                    switch (uFilter)
                    {
                    case 1:
                        iPrediction = a;
                        break;
                    case 2:
                        iPrediction = b;
                        break;
                    case 3:
                        // All operands are non-negative, so the integer division rounds the
                        // average down, as the average filter requires.
                        iPrediction = (a + b) / 2;
                        break;
                    case 4:
                        iPrediction = PaethPredictor(a, b, c);
                        break;
                    // Type 0 and any unknown type predict 0 and copy the byte through. This lets a
                    // test write a row with an invalid filter byte.
                    default:
                        break;
                    }
                    // The difference wraps modulo 256. For example, x=5 with a prediction of 10
                    // gives -5 & 0xFF = 251.
                    strOut += static_cast<char>((x - iPrediction) & 0xFF);
                }
            }
            return strOut;
        }

        // A whole file: IHDR, the extra chunks, the compressed data split
        // into _uIdatCount IDAT chunks, IEND.
        inline std::string File(const CHeader& _header, const std::string& _strFiltered, std::uint32_t _uIdatCount = 1,
                                const std::string& _strExtraChunks = std::string())
        {
            const std::string strCompressed = Deflate(_strFiltered);
            std::string strFile = Signature() + IHDR(_header) + _strExtraChunks;
            // Adding 1 makes at most _uIdatCount pieces cover the whole stream, though there can
            // be fewer. For example, 10 bytes in 3 pieces gives a piece size of 4 and pieces of 4,
            // 4 and 2; 8 bytes asked in 4 pieces gives 3, 3 and 2. A count of 0 would divide by
            // zero.
            const std::size_t uPart = strCompressed.size() / _uIdatCount + 1;
            for (std::size_t uStart = 0; uStart < strCompressed.size(); uStart += uPart)
                strFile += Chunk("IDAT", strCompressed.substr(uStart, uPart));
            // IEND carries no data, so only its type goes into the CRC.
            return strFile + Chunk("IEND", "");
        }
    }
}
