// hm_guidata <6x13-ISO8859-1.pcf.gz> <source folder> [--check]
//
// Makes the GUI's built-in data: the system font image (PNG) and its
// description from the public-domain 6x13 bitmap font, the default style
// texture, the default creation instructions and the default style, written
// as byte arrays of gui/core/BuiltInGuiData.cpp; and the four materials the
// default templates name, with their textures, under Data/. With --check it
// compares instead of writing and fails when a committed file differs.

#include "base/Buffer.h"
#include "base/CRC32.h"
#include "base/StreamWriter.h"
#include "engine/resources/ResourceFileHeader.h"

#include <zlib.h>


#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    const int s_iCellWidth = 6;
    const int s_iCellHeight = 13;
    // Every glyph's cell keeps a clear texel on each side, the image's edges
    // included: the linear filter reaches one texel beyond a glyph's
    // rectangle whatever the scale it is drawn at, so a glyph drawn larger or
    // smaller than its pixels shows its own ink and that clear ring only,
    // never the edge of the glyph beside it in the image.
    const int s_iGap = 1;
    const int s_iPerRow = 18;
    const int s_iImageSize = 128;
    static_assert(s_iGap + s_iPerRow * (s_iCellWidth + s_iGap) <= s_iImageSize, "a row of cells fits the image");

    bool ReadGzip(const char* _szPath, Bytes& _data)
    {
        gzFile file = gzopen(_szPath, "rb");
        if (!file)
            return false;
        std::uint8_t buffer[65536];
        int iRead = 0;
        while ((iRead = gzread(file, buffer, sizeof(buffer))) > 0)
            _data.insert(_data.end(), buffer, buffer + iRead);
        gzclose(file);
        return iRead == 0;
    }

    // A bounded reader over one table of the PCF file.
    struct CPcfReader
    {
        const Bytes& m_Data;
        std::size_t m_uPos;
        bool m_bBigEndian = false;
        bool m_bOk = true;

        std::uint32_t Read(int _iBytes)
        {
            if (m_uPos + static_cast<std::size_t>(_iBytes) > m_Data.size())
            {
                m_bOk = false;
                return 0;
            }
            std::uint32_t uValue = 0;
            for (int i = 0; i < _iBytes; ++i)
            {
                const std::uint32_t uByte = m_Data[m_uPos + static_cast<std::size_t>(i)];
                if (m_bBigEndian)
                    uValue = (uValue << 8) | uByte;
                else
                    uValue |= uByte << (8 * i);
            }
            m_uPos += static_cast<std::size_t>(_iBytes);
            return uValue;
        }
        std::int32_t Int32() { return static_cast<std::int32_t>(Read(4)); }
        std::int16_t Int16() { return static_cast<std::int16_t>(Read(2)); }
        std::uint8_t Byte() { return static_cast<std::uint8_t>(Read(1)); }
    };

    struct CGlyph
    {
        int lsb = 0, rsb = 0, ascent = 0, descent = 0;
        std::vector<std::vector<bool>> rows;
    };

    bool ParsePcf(const Bytes& _data, std::map<int, CGlyph>& _glyphs, std::string& _strError)
    {
        CPcfReader header{_data, 0};
        if (header.Read(4) != 0x70636601u)
        {
            _strError = "not a PCF file";
            return false;
        }
        const std::int32_t iTables = header.Int32();
        std::map<std::int32_t, std::pair<std::uint32_t, std::uint32_t>> tables;
        for (std::int32_t i = 0; i < iTables && header.m_bOk; ++i)
        {
            const std::int32_t iType = header.Int32();
            header.Int32();
            header.Int32();
            const std::uint32_t uOffset = static_cast<std::uint32_t>(header.Int32());
            tables[iType] = {uOffset, 0};
        }
        const std::int32_t iMetrics = 1 << 2, iBitmaps = 1 << 3, iEncodings = 1 << 5;
        if (!header.m_bOk || !tables.count(iMetrics) || !tables.count(iBitmaps) || !tables.count(iEncodings))
        {
            _strError = "missing PCF tables";
            return false;
        }
        auto open = [&](std::int32_t _iType, std::uint32_t& _uFormat) {
            CPcfReader reader{_data, tables[_iType].first};
            _uFormat = reader.Read(4);
            reader.m_bBigEndian = (_uFormat & 4) != 0;
            return reader;
        };

        std::uint32_t uFormat = 0;
        CPcfReader metrics = open(iMetrics, uFormat);
        std::vector<CGlyph> glyphs;
        if (uFormat & 0x100)
        {
            const int iCount = static_cast<std::uint16_t>(metrics.Int16());
            glyphs.resize(static_cast<std::size_t>(iCount));
            for (CGlyph& glyph : glyphs)
            {
                glyph.lsb = metrics.Byte() - 0x80;
                glyph.rsb = metrics.Byte() - 0x80;
                metrics.Byte();
                glyph.ascent = metrics.Byte() - 0x80;
                glyph.descent = metrics.Byte() - 0x80;
            }
        }
        else
        {
            const std::int32_t iCount = metrics.Int32();
            glyphs.resize(static_cast<std::size_t>(std::max(iCount, 0)));
            for (CGlyph& glyph : glyphs)
            {
                glyph.lsb = metrics.Int16();
                glyph.rsb = metrics.Int16();
                metrics.Int16();
                glyph.ascent = metrics.Int16();
                glyph.descent = metrics.Int16();
                metrics.Int16();
            }
        }

        CPcfReader bitmaps = open(iBitmaps, uFormat);
        const int iPad = 1 << (uFormat & 3);
        const bool bMsbFirst = (uFormat & 8) != 0;
        const std::int32_t iCount = bitmaps.Int32();
        if (iCount != static_cast<std::int32_t>(glyphs.size()))
        {
            _strError = "metrics and bitmaps disagree";
            return false;
        }
        std::vector<std::uint32_t> offsets;
        for (std::int32_t i = 0; i < iCount; ++i)
            offsets.push_back(static_cast<std::uint32_t>(bitmaps.Int32()));
        for (int i = 0; i < 4; ++i)
            bitmaps.Int32();
        const std::size_t uBitmapBase = bitmaps.m_uPos;
        for (std::size_t g = 0; g < glyphs.size(); ++g)
        {
            CGlyph& glyph = glyphs[g];
            const int iWidth = glyph.rsb - glyph.lsb;
            const int iHeight = glyph.ascent + glyph.descent;
            const int iRowBytes = ((iWidth + 7) / 8 + iPad - 1) / iPad * iPad;
            for (int y = 0; y < iHeight; ++y)
            {
                std::vector<bool> row(static_cast<std::size_t>(std::max(iWidth, 0)));
                for (int x = 0; x < iWidth; ++x)
                {
                    const std::size_t uAt = uBitmapBase + offsets[g] + static_cast<std::size_t>(y * iRowBytes + x / 8);
                    if (uAt >= _data.size())
                    {
                        _strError = "glyph bitmap outside the file";
                        return false;
                    }
                    const int iBit = bMsbFirst ? 7 - (x % 8) : x % 8;
                    row[static_cast<std::size_t>(x)] = ((_data[uAt] >> iBit) & 1) != 0;
                }
                glyph.rows.push_back(row);
            }
        }

        CPcfReader encodings = open(iEncodings, uFormat);
        const int iMin2 = encodings.Int16(), iMax2 = encodings.Int16();
        const int iMin1 = encodings.Int16(), iMax1 = encodings.Int16();
        encodings.Int16();
        for (int b1 = iMin1; b1 <= iMax1; ++b1)
            for (int b2 = iMin2; b2 <= iMax2; ++b2)
            {
                const std::uint16_t uIndex = static_cast<std::uint16_t>(encodings.Int16());
                if (uIndex != 0xFFFF && uIndex < glyphs.size())
                    _glyphs[(b1 << 8) | b2] = glyphs[uIndex];
            }
        if (!metrics.m_bOk || !bitmaps.m_bOk || !encodings.m_bOk)
        {
            _strError = "truncated PCF file";
            return false;
        }
        return true;
    }

    std::vector<int> FontCodes()
    {
        std::vector<int> codes;
        for (int c = 33; c <= 126; ++c)
            if (c != 92 && c != 124)
                codes.push_back(c);
        for (int c : {161, 162, 163, 165, 167, 169, 174})
            codes.push_back(c);
        auto range = [&](int _iFirst, int _iLast) {
            for (int c = _iFirst; c <= _iLast; ++c)
                codes.push_back(c);
        };
        range(191, 214);
        range(216, 221);
        range(223, 246);
        range(248, 253);
        codes.push_back(255);
        return codes;
    }

    bool IsBlankCode(int _iCode)
    {
        for (int c : {35, 36, 37, 38, 91, 93, 94})
            if (c == _iCode)
                return true;
        return false;
    }

    void PutBigEndian(Bytes& _out, std::uint32_t _uValue)
    {
        for (int i = 3; i >= 0; --i)
            _out.push_back(static_cast<std::uint8_t>(_uValue >> (8 * i)));
    }

    void PngChunk(Bytes& _out, const char* _szType, const Bytes& _data)
    {
        PutBigEndian(_out, static_cast<std::uint32_t>(_data.size()));
        Bytes typed(_szType, _szType + 4);
        typed.insert(typed.end(), _data.begin(), _data.end());
        _out.insert(_out.end(), typed.begin(), typed.end());
        PutBigEndian(_out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    }

    // An 8-bit RGBA PNG of the pixels (rows from the top).
    Bytes MakePng(int _iWidth, int _iHeight, const Bytes& _rgba)
    {
        Bytes raw;
        for (int y = 0; y < _iHeight; ++y)
        {
            raw.push_back(0);
            raw.insert(raw.end(), _rgba.begin() + y * _iWidth * 4, _rgba.begin() + (y + 1) * _iWidth * 4);
        }
        uLongf uSize = compressBound(static_cast<uLong>(raw.size()));
        Bytes packed(uSize);
        compress2(packed.data(), &uSize, raw.data(), static_cast<uLong>(raw.size()), 9);
        packed.resize(uSize);
        Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        Bytes ihdr;
        PutBigEndian(ihdr, static_cast<std::uint32_t>(_iWidth));
        PutBigEndian(ihdr, static_cast<std::uint32_t>(_iHeight));
        ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
        PngChunk(png, "IHDR", ihdr);
        PngChunk(png, "IDAT", packed);
        PngChunk(png, "IEND", Bytes());
        return png;
    }

    // False when the cells do not fit the image.
    bool MakeFont(const std::map<int, CGlyph>& _glyphs, Bytes& _png, std::string& _strDescription)
    {
        Bytes rgba(static_cast<std::size_t>(s_iImageSize * s_iImageSize * 4), 0);
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
        std::ostringstream text;
        text << "ROOT\r\n{\r\n\tMaterial SystemFontMaterial\r\n\tBold false\r\n\tItalic false\r\n\tSize 13\r\n"
             << "\tChars\r\n\t{\r\n";
        const std::vector<int> codes = FontCodes();
        const int iRows = static_cast<int>((codes.size() + s_iPerRow - 1) / s_iPerRow);
        if (s_iGap + iRows * (s_iCellHeight + s_iGap) > s_iImageSize)
            return false;
        for (std::size_t i = 0; i < codes.size(); ++i)
        {
            const int iCode = codes[i];
            const int iLeft = s_iGap + static_cast<int>(i % s_iPerRow) * (s_iCellWidth + s_iGap);
            const int iTop = s_iGap + static_cast<int>(i / s_iPerRow) * (s_iCellHeight + s_iGap);
            const auto it = _glyphs.find(iCode);
            if (it != _glyphs.end() && !IsBlankCode(iCode))
            {
                const CGlyph& glyph = it->second;
                // The font's baseline lies 11 rows below the top of a cell.
                const int iY0 = iTop + 11 - glyph.ascent;
                for (std::size_t y = 0; y < glyph.rows.size(); ++y)
                    for (std::size_t x = 0; x < glyph.rows[y].size(); ++x)
                    {
                        const int iX = iLeft + glyph.lsb + static_cast<int>(x);
                        const int iY = iY0 + static_cast<int>(y);
                        if (glyph.rows[y][x] && iX >= iLeft && iX < iLeft + s_iCellWidth && iY >= iTop &&
                            iY < iTop + s_iCellHeight)
                            rgba[static_cast<std::size_t>((iY * s_iImageSize + iX) * 4 + 3)] = 255;
                    }
            }
            int iMinX = iLeft, iMinY = iTop, iMaxX = iLeft + s_iCellWidth, iMaxY = iTop + s_iCellHeight;
            if (IsBlankCode(iCode))
            {
                iMinY = iMaxY = iTop + s_iCellHeight - 1;
                iMaxX = iMinX;
            }
            text << "\t\tChar " << iCode << "\r\n\t\t{\r\n\t\t\tRectMin " << iMinX << " " << iMinY
                 << "\r\n\t\t\tRectMax " << iMaxX << " " << iMaxY << "\r\n\t\t}\r\n";
        }
        text << "\t}\r\n}\r\n";
        _png = MakePng(s_iImageSize, s_iImageSize, rgba);
        _strDescription = text.str();
        return true;
    }

    // 64 x 64 RGBA: a white field with a grey patch, the radio buttons and
    // the check boxes.
    Bytes MakeStyleTexture()
    {
        const int iSize = 64;
        Bytes rgba(static_cast<std::size_t>(iSize * iSize * 4), 255);
        auto set = [&](int _iX, int _iY, std::uint8_t _uGrey) {
            std::uint8_t* p = &rgba[static_cast<std::size_t>((_iY * iSize + _iX) * 4)];
            p[0] = p[1] = p[2] = _uGrey;
            p[3] = 255;
        };
        for (int y = 4; y < 6; ++y)
            for (int x = 0; x < 2; ++x)
                set(x, y, 202);
        auto circle = [&](int _iLeft, int _iTop, bool _bSelected) {
            const float fC = 7.0f;
            for (int y = 0; y < 15; ++y)
                for (int x = 0; x < 15; ++x)
                {
                    const float fDx = static_cast<float>(x) - fC, fDy = static_cast<float>(y) - fC;
                    const float fD2 = fDx * fDx + fDy * fDy;
                    if (fD2 <= 49.0f && fD2 >= 30.0f)
                        set(_iLeft + x, _iTop + y, 0);
                    else if (_bSelected && x >= 4 && x <= 10 && y >= 4 && y <= 10)
                        set(_iLeft + x, _iTop + y, 0);
                }
        };
        circle(0, 8, false);
        circle(14, 8, true);
        auto box = [&](int _iLeft, int _iTop, bool _bChecked) {
            for (int i = 0; i < 15; ++i)
            {
                set(_iLeft + i, _iTop + 1, 0);
                set(_iLeft + i, _iTop + 15, 0);
                set(_iLeft, _iTop + 1 + i, 0);
                set(_iLeft + 14, _iTop + 1 + i, 0);
            }
            if (_bChecked)
                for (int i = 0; i < 9; ++i)
                {
                    const int iX = _iLeft + 3 + i;
                    const int iY = i < 3 ? _iTop + 8 + i : _iTop + 10 - (i - 3);
                    set(iX, iY, 0);
                    set(iX, iY + 1, 0);
                }
        };
        box(0, 23, false);
        box(15, 23, true);
        return rgba;
    }

    const char* const s_szCci = R"(Type DefaultCheckBox CheckBox
  WindowSize 339 40
  Child Image Image
    WindowSize 25 25
    WindowPosition 301 8
    WindowStyleClassName CheckBox.Image
  Child Text Text
    WindowStyleClassName CheckBox.Text
    WindowSize 280 37
    WindowPosition 2 2
Type DefaultButton Button
  Child Image Image
    WindowStyleClassName Button.Image
  Child Text Text
    WindowStyleClassName Button.Text
    WindowSize 280 49
    WindowPosition 6 13
Type ScrollUpButton Button
  Child Image Arrow
    WindowStyleClassName ScrollUpButton.Image
Type ScrollDownButton Button
  Child Image Arrow
    WindowStyleClassName ScrollDownButton.Image
Type VScrollArea Slider
  SliderMinOffset 25.0f
  SliderMaxOffset 25.0f
  Child Image Background
    ImageImageName Data/Materials/GUI/MainMenu/Scrollbar.ahsmaterial
  Child Image Cursor
    ImageImageName Data/Materials/GUI/Shared/Cursor.ahsmaterial
    WindowSize 38 38
Type DefaultVScrollBar ScrollBar
  WindowSize 130 490
  ScrollBarScrollStep 50.0f
  Child VScrollArea ScrollArea
    WindowPosition 0 42
    WindowSize 55 425
  Child ScrollUpButton DecreaseScroll
    WindowPosition 8 17
    WindowSize 42 29
  Child ScrollDownButton IncreaseScroll
    WindowPosition 8 463
    WindowSize 42 29
Type DefaultScrollableFrame ScrollableFrame
  Child DefaultVScrollBar VScroll
    WindowPosition 770 0
Type DefaultTextBox TextBox
  WindowPosition 247 325
  WindowSize 530 45
  TextBoxMaxLength 18
  Child Image Image
    ImageImageName Data/Materials/GUI/Shared/OptionGauge.ahsmaterial
  Child Text Text
    WindowStyleClassName TextBox
    WindowPosition 10 8
    WindowSize 510 32
Type DefaultText Text
  WindowStyleClassName Text
Type DefaultForm Form
Type DefaultInputBox InputBox
  Child Image BackgroundBlack
    WindowStyleClassName BackgroundBlack.Image
  Child Image Box
    WindowPosition 156 224
    WindowSize 715 207
    ImageImageName Data/Materials/GUI/Shared/BoxInfo.ahsmaterial
  Child DefaultText Title
    WindowPosition 175 260
    WindowSize 676 36
    TextTextAlign Centered
  Child DefaultText Text
    WindowPosition 175 290
    WindowSize 676 36
    TextTextAlign Centered
  Child DefaultTextBox Input
  Child DefaultButton Ok
    WindowPosition 363 402
    WindowSize 295 63
Type DefaultMessagebox MessageBox
  Child Image BackgroundBlack
    WindowStyleClassName BackgroundBlack.Image
  Child Image Box
    WindowPosition 156 224
    WindowSize 715 207
    ImageImageName Data/Materials/GUI/Shared/BoxInfo.ahsmaterial
  Child DefaultText Text
    WindowPosition 170 277
    WindowSize 690 120
    TextTextAlign Centered
  Child DefaultButton Ok
    WindowPosition 363 402
    WindowSize 295 63
  Child DefaultButton Yes
    WindowPosition 185 399
    WindowSize 295 63
  Child DefaultButton No
    WindowPosition 545 399
    WindowSize 295 63
Type DefaultGauge Gauge
  Child Image Image
    WindowStyleClassName Gauge.Foreground
)";

    // Two blanks of indent per level become nested AHS blocks.
    std::string OutlineToAhs(const std::string& _strOutline)
    {
        std::string strText = "ROOT\r\n{\r\n";
        std::istringstream lines(_strOutline);
        std::string strLine;
        std::size_t uDepth = 0;
        while (std::getline(lines, strLine))
        {
            const std::size_t uFirst = strLine.find_first_not_of(' ');
            if (uFirst == std::string::npos)
                continue;
            const std::size_t uLineDepth = uFirst / 2;
            for (; uDepth < uLineDepth; ++uDepth)
                strText += std::string(uDepth + 1, '\t') + "{\r\n";
            for (; uDepth > uLineDepth; --uDepth)
                strText += std::string(uDepth, '\t') + "}\r\n";
            strText += std::string(uDepth + 1, '\t') + strLine.substr(uFirst) + "\r\n";
        }
        for (; uDepth > 0; --uDepth)
            strText += std::string(uDepth, '\t') + "}\r\n";
        return strText + "}\r\n";
    }

    const char* const s_szStyle = "ROOT\r\n{\r\n\tStyleName DefaultStyle\r\n\tCreationInstructionSet DefaultCCI\r\n"
                                  "\tFonts\r\n\t{\r\n\t\tLoadFont SystemFont SystemFont\r\n\t}\r\n"
                                  "\tClasses\r\n\t{\r\n\t}\r\n}\r\n";

    void WriteArray(std::ostringstream& _out, const char* _szName, const Bytes& _bytes)
    {
        _out << "    extern const std::uint8_t " << _szName << "[" << _bytes.size() << "] = {";
        for (std::size_t i = 0; i < _bytes.size(); ++i)
        {
            if (i % 16 == 0)
                _out << "\n        ";
            _out << static_cast<unsigned>(_bytes[i]) << (i + 1 < _bytes.size() ? "," : "");
        }
        _out << "};\n    extern const std::uint32_t " << _szName << "Size = " << _bytes.size() << ";\n\n";
    }

    Bytes TextBytes(const std::string& _strText)
    {
        return Bytes(_strText.begin(), _strText.end());
    }

    // An AHS text file with the common file header.
    Bytes AhsFile(const std::string& _strType, std::uint16_t _uVersion, const std::string& _strText)
    {
        Engine::CResourceFileHeader header(false);
        header.SetBinary(false);
        header.SetTag("ahs");
        header.SetName(_strType);
        header.SetDataVersion(_uVersion);
        header.SetDataLength(static_cast<std::uint32_t>(_strText.size()));
        header.SetDataCRC(Base::CCRC32(_strText.data(), static_cast<std::uint32_t>(_strText.size())));
        Base::CBuffer buffer;
        {
            Base::CStreamWriter writer(&buffer);
            header.Write(writer);
            writer.Flush();
        }
        Bytes out(buffer.GetData(), buffer.GetData() + buffer.GetSize());
        out.insert(out.end(), _strText.begin(), _strText.end());
        return out;
    }

    // A plain panel: a fill with a border of another colour.
    Bytes PanelPng(int _iWidth, int _iHeight, const std::uint8_t (&_fill)[4], const std::uint8_t (&_border)[4],
                   int _iBorder)
    {
        Bytes rgba(static_cast<std::size_t>(_iWidth * _iHeight * 4));
        for (int y = 0; y < _iHeight; ++y)
            for (int x = 0; x < _iWidth; ++x)
            {
                const bool bBorder =
                    x < _iBorder || y < _iBorder || x >= _iWidth - _iBorder || y >= _iHeight - _iBorder;
                const std::uint8_t* pColour = bBorder ? _border : _fill;
                std::copy(pColour, pColour + 4, rgba.begin() + (y * _iWidth + x) * 4);
            }
        return MakePng(_iWidth, _iHeight, rgba);
    }

    struct COutput
    {
        std::string m_strPath;
        Bytes m_Bytes;
    };

    void AddMaterial(std::vector<COutput>& _outputs, const std::string& _strMaterial, const std::string& _strTexture,
                     const Bytes& _png)
    {
        const std::string strText = "ROOT\r\n{\r\n\tUV 0 0 1 1\r\n\tDiffuse " + _strTexture + "\r\n}\r\n";
        _outputs.push_back({_strMaterial, AhsFile("material", 1, strText)});
        _outputs.push_back({_strTexture, _png});
    }
}

int main(int _iArgc, char** _ppArgv)
{
    if (_iArgc < 3)
    {
        std::fprintf(stderr, "usage: hm_guidata <6x13-ISO8859-1.pcf.gz> <source folder> [--check]\n");
        return 2;
    }
    Bytes font;
    if (!ReadGzip(_ppArgv[1], font))
    {
        std::fprintf(stderr, "%s: cannot read the font\n", _ppArgv[1]);
        return 1;
    }
    std::map<int, CGlyph> glyphs;
    std::string strError;
    if (!ParsePcf(font, glyphs, strError))
    {
        std::fprintf(stderr, "%s: %s\n", _ppArgv[1], strError.c_str());
        return 1;
    }
    Bytes png;
    std::string strDescription;
    if (!MakeFont(glyphs, png, strDescription))
    {
        std::fprintf(stderr, "%s: the glyphs' cells do not fit the %dx%d font image\n", _ppArgv[1], s_iImageSize,
                     s_iImageSize);
        return 1;
    }

    std::ostringstream out;
    out << "// Made by tools/GuiDataMaker.cpp (hm_guidata); do not edit.\n"
        << "#include \"gui/core/BuiltInGuiData.h\"\n\nnamespace GUI\n{\nnamespace BuiltInData\n{\n";
    WriteArray(out, "g_SystemFontImage", png);
    WriteArray(out, "g_SystemFontDescription", TextBytes(strDescription));
    WriteArray(out, "g_DefaultStyleTexture", MakeStyleTexture());
    WriteArray(out, "g_DefaultCreationInstructions", TextBytes(OutlineToAhs(s_szCci)));
    WriteArray(out, "g_DefaultStyle", TextBytes(s_szStyle));
    out << "}\n}\n";

    std::vector<COutput> outputs;
    outputs.push_back({"gui/core/BuiltInGuiData.cpp", TextBytes(out.str())});
    const std::uint8_t grey[4] = {90, 90, 96, 255}, light[4] = {200, 200, 210, 255}, dark[4] = {20, 20, 28, 230},
                       white[4] = {255, 255, 255, 255}, field[4] = {235, 235, 240, 255};
    AddMaterial(outputs, "Data/Materials/GUI/MainMenu/Scrollbar.ahsmaterial", "Data/Textures/GUI/Scrollbar.png",
                PanelPng(16, 64, grey, dark, 2));
    AddMaterial(outputs, "Data/Materials/GUI/Shared/Cursor.ahsmaterial", "Data/Textures/GUI/ScrollCursor.png",
                PanelPng(16, 16, light, grey, 2));
    AddMaterial(outputs, "Data/Materials/GUI/Shared/OptionGauge.ahsmaterial", "Data/Textures/GUI/OptionGauge.png",
                PanelPng(64, 16, field, grey, 1));
    AddMaterial(outputs, "Data/Materials/GUI/Shared/BoxInfo.ahsmaterial", "Data/Textures/GUI/BoxInfo.png",
                PanelPng(64, 32, dark, white, 2));

    const bool bCheck = _iArgc > 3 && std::strcmp(_ppArgv[3], "--check") == 0;
    const std::string strRoot = _ppArgv[2];
    int iResult = 0;
    for (const COutput& output : outputs)
    {
        const std::string strPath = strRoot + "/" + output.m_strPath;
        if (bCheck)
        {
            std::ifstream committed(strPath, std::ios::binary);
            const Bytes existing((std::istreambuf_iterator<char>(committed)), std::istreambuf_iterator<char>());
            if (!committed.is_open() || existing != output.m_Bytes)
            {
                std::fprintf(stderr, "%s: differs from what the tool makes\n", strPath.c_str());
                iResult = 1;
            }
            continue;
        }
        std::ofstream file(strPath, std::ios::binary);
        file.write(reinterpret_cast<const char*>(output.m_Bytes.data()),
                   static_cast<std::streamsize>(output.m_Bytes.size()));
        if (!file)
        {
            std::fprintf(stderr, "%s: cannot write (does its folder exist?)\n", strPath.c_str());
            iResult = 1;
        }
    }
    return iResult;
}
