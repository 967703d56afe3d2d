#pragma once

#include "tools/sampledata/SampleImage.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tools
{
    // The GUI's built-in 6x13 font, read from its own image and description,
    // for writing words on the generator's pictures.
    class CSampleFont
    {
    public:
        // Decodes the built-in font; a font that cannot be read ends the
        // program, as it is part of the program itself.
        CSampleFont();

        // Writes the text in one line from the top left corner, each glyph
        // pixel drawn as a square of _iScale pixels. A character without a
        // glyph leaves its cell empty.
        void Draw(CSampleImage& _image, std::int32_t _iLeft, std::int32_t _iTop, const std::string& _strText,
                  const CRgba& _colour, std::int32_t _iScale) const;
        // The width Draw takes for the text.
        std::int32_t GetWidth(const std::string& _strText, std::int32_t _iScale) const;

        static constexpr std::int32_t CellWidth = 6;
        static constexpr std::int32_t CellHeight = 13;

    private:
        struct CCell
        {
            std::int32_t m_iLeft = 0;
            std::int32_t m_iTop = 0;
        };

        std::map<std::int32_t, CCell> m_Cells;
        std::uint32_t m_uWidth = 0;
        std::uint32_t m_uHeight = 0;
        // One alpha byte a pixel of the font image.
        std::vector<std::uint8_t> m_vAlpha;
    };
}
