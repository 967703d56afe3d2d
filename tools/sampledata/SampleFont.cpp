/*
 * Turns the GUI's built-in font image and text description into a glyph table for the sample
 * pictures. The constructor keeps only the image's alpha and, for each character code, the top
 * left corner of its cell. Draw copies each cell's opaque pixels as scaled squares, and GetWidth
 * gives the same advance Draw uses, so the two agree for any text.
 */
#include "tools/sampledata/SampleFont.h"

#include "base/Assert.h"
#include "base/Buffer.h"
#include "engine/render/Texture.h"
#include "engine/resources/PngLoader.h"
#include "gui/core/BuiltInGuiData.h"

#include <sstream>

namespace Tools
{
    CSampleFont::CSampleFont()
    {
        const Base::CBuffer file(GUI::BuiltInData::g_SystemFontImage, GUI::BuiltInData::g_SystemFontImageSize);
        Engine::CPngDecoder decoder;
        const bool bDecoded = decoder.Decode(file, "SystemFont.png");
        // Only R8G8B8A8 is accepted, because the alpha copy below takes the fourth byte of every
        // four.
        Base::VerifyFatal(bDecoded && decoder.GetDesc().m_uFormat == Engine::TextureFormat::R8G8B8A8, "bDecoded",
                          "The built-in font image cannot be read");
        m_uWidth = decoder.GetDesc().m_uWidth;
        m_uHeight = decoder.GetDesc().m_uHeight;
        const std::uint8_t* pPixels = decoder.GetPixels().GetData();
        m_vAlpha.resize(std::size_t(m_uWidth) * m_uHeight);
        for (std::size_t i = 0; i < m_vAlpha.size(); ++i)
            m_vAlpha[i] = pPixels[i * 4 + 3];

        // "Char <code> { RectMin <x> <y> RectMax <x> <y> }" for each glyph.
        const std::string strText(reinterpret_cast<const char*>(GUI::BuiltInData::g_SystemFontDescription),
                                  GUI::BuiltInData::g_SystemFontDescriptionSize);
        std::istringstream words(strText);
        std::string strWord;
        std::int32_t iCode = -1;
        // Only RectMin is read, as every cell is CellWidth x CellHeight. A RectMin before any Char
        // is skipped, and a code named twice keeps its last corner.
        while (words >> strWord)
        {
            if (strWord == "Char")
                words >> iCode;
            else if (strWord == "RectMin" && iCode >= 0)
                words >> m_Cells[iCode].m_iLeft >> m_Cells[iCode].m_iTop;
        }
        Base::VerifyFatal(!m_Cells.empty(), "m_Cells", "The built-in font description names no glyph");
    }

    void CSampleFont::Draw(CSampleImage& _image, std::int32_t _iLeft, std::int32_t _iTop, const std::string& _strText,
                           const CRgba& _colour, std::int32_t _iScale) const
    {
        std::int32_t iX = _iLeft;
        for (const char c : _strText)
        {
            // Looked up by the unsigned byte, so characters above 127 find codes 128 to 255 rather
            // than negative ones.
            const auto it = m_Cells.find(static_cast<std::uint8_t>(c));
            if (it != m_Cells.end())
            {
                for (std::int32_t y = 0; y < CellHeight; ++y)
                    for (std::int32_t x = 0; x < CellWidth; ++x)
                    {
                        const std::int32_t iFontX = it->second.m_iLeft + x;
                        const std::int32_t iFontY = it->second.m_iTop + y;
                        // A glyph pixel is drawn when its alpha is 128 or more; cell pixels
                        // outside the font image are skipped.
                        if (iFontX < 0 || iFontY < 0 || iFontX >= std::int32_t(m_uWidth) ||
                            iFontY >= std::int32_t(m_uHeight) ||
                            m_vAlpha[std::size_t(iFontY) * m_uWidth + std::size_t(iFontX)] < 128)
                            continue;
                        _image.FillRect(iX + x * _iScale, _iTop + y * _iScale, _iScale, _iScale, _colour);
                    }
            }
            // The pen moves a full cell even for a missing glyph, which is why GetWidth needs only
            // the length.
            iX += CellWidth * _iScale;
        }
    }

    std::int32_t CSampleFont::GetWidth(const std::string& _strText, std::int32_t _iScale) const
    {
        // Three characters at scale 2 give 3 * 6 * 2 = 36 pixels.
        return static_cast<std::int32_t>(_strText.size()) * CellWidth * _iScale;
    }
}
