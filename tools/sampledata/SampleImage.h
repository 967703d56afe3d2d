#pragma once

#include <cstdint>
#include <vector>

namespace Tools
{
    // One colour of 8-bit channels.
    struct CRgba
    {
        std::uint8_t r = 0;
        std::uint8_t g = 0;
        std::uint8_t b = 0;
        std::uint8_t a = 255;
    };

    // An RGBA picture the generator draws its art on: plain shapes and
    // gradients, nothing smoothed, so that the same calls give the same
    // bytes on every machine. Sides are powers of two, as the renderer's
    // textures need.
    class CSampleImage
    {
    public:
        // Sides that are not powers of two (or are 0) end the program.
        CSampleImage(std::uint32_t _uWidth, std::uint32_t _uHeight);

        std::uint32_t GetWidth() const { return m_uWidth; }
        std::uint32_t GetHeight() const { return m_uHeight; }
        CRgba GetPixel(std::uint32_t _uX, std::uint32_t _uY) const;

        // Shapes are clipped to the picture; a pixel is inside when its
        // centre is.
        void Fill(const CRgba& _colour);
        void FillRect(std::int32_t _iLeft, std::int32_t _iTop, std::int32_t _iWidth, std::int32_t _iHeight,
                      const CRgba& _colour);
        void FillEllipse(float _fCentreX, float _fCentreY, float _fRadiusX, float _fRadiusY, const CRgba& _colour);
        // From _top on the first row to _bottom on the last, every channel
        // interpolated and rounded.
        void VerticalGradient(const CRgba& _top, const CRgba& _bottom);

        // Gives every fully transparent pixel the colour of the nearest
        // pixel that is not (its alpha stays 0), so that a filtered texture
        // blends an edge only with the edge's own colours, never with the
        // black of the clear pixels around it. Nearness counts steps to any
        // of the eight neighbours: a clear pixel beside drawn ones takes the
        // colour of the first of them in reading order (the row above from
        // the left, then left, right, then the row below from the left);
        // one farther off takes that of its neighbour one step nearer that
        // took its own colour first. A picture without any drawn pixel stays
        // as it is.
        void BleedIntoTransparent();

        // The PNG file of the picture (RGBA); false when it cannot be made.
        bool EncodePng(std::vector<std::uint8_t>& _vFile) const;

    private:
        void Set(std::int32_t _iX, std::int32_t _iY, const CRgba& _colour);

        std::uint32_t m_uWidth;
        std::uint32_t m_uHeight;
        std::vector<std::uint8_t> m_vPixels;
    };
}
