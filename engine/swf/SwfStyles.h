#pragma once

#include "engine/swf/SwfColor.h"
#include "engine/swf/SwfMatrix.h"
#include "engine/swf/SwfType.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    namespace Swf
    {
        // The styles of a shape, read to stay in step with the file; only the
        // bitmap of a fill is used. Colours are RGBA from shape version 3 on.

        // GRADRECORD: a ratio and a colour (alpha 255 below version 3).
        class CGradientRecord : public CSwfType
        {
            BASE_DECLARE_TYPE(CGradientRecord, CSwfType)
        public:
            explicit CGradientRecord(std::uint8_t _uShapeVersion = 1) : m_ShapeVersion(_uShapeVersion) {}
            void Read(CSwfStreamReader& _reader) override;

            std::uint8_t m_ShapeVersion;
            std::uint8_t m_Ratio = 0;
            CRGBA m_Color;
        };

        // GRADIENT: spread and interpolation modes and up to 15 records.
        class CGradient : public CSwfType
        {
            BASE_DECLARE_TYPE(CGradient, CSwfType)
        public:
            explicit CGradient(std::uint8_t _uShapeVersion = 1) : m_ShapeVersion(_uShapeVersion) {}
            void Read(CSwfStreamReader& _reader) override;

            std::uint8_t m_ShapeVersion;
            std::int32_t m_SpreadMode = 0;
            std::int32_t m_InterpolationMode = 0;
            std::uint8_t m_NumGradients = 0;
            std::vector<CGradientRecord> m_Records;
        };

        // FOCALGRADIENT: a gradient and its focal point.
        class CFocalGradient : public CGradient
        {
            BASE_DECLARE_TYPE(CFocalGradient, CGradient)
        public:
            explicit CFocalGradient(std::uint8_t _uShapeVersion = 1) : CGradient(_uShapeVersion) {}
            void Read(CSwfStreamReader& _reader) override;

            float m_FocalPoint = 0.0f;
        };

        // FILLSTYLE: a solid colour, a gradient or a bitmap.
        class CFillStyle : public CSwfType
        {
            BASE_DECLARE_TYPE(CFillStyle, CSwfType)
        public:
            explicit CFillStyle(std::uint8_t _uShapeVersion = 1)
                : m_ShapeVersion(_uShapeVersion), m_Gradient(_uShapeVersion), m_FocalGradient(_uShapeVersion)
            {
            }
            // An unknown fill type reads nothing more.
            void Read(CSwfStreamReader& _reader) override;

            bool HasBitmap() const { return m_bHasBitmap; }
            std::int32_t GetBitmapID() const { return m_BitmapID; }

            std::uint8_t m_ShapeVersion;
            std::int32_t m_FillStyleType = -1;
            bool m_bHasColor = false;
            CRGBA m_ColorRGBA;
            CRGB m_ColorRGB;
            bool m_bHasGradientMatrix = false;
            CMatrix m_GradientMatrix;
            bool m_bHasGradient = false;
            bool m_bHasFocalGradient = false;
            CGradient m_Gradient;
            CFocalGradient m_FocalGradient;
            bool m_bHasBitmap = false;
            std::int32_t m_BitmapID = -1;
            CMatrix m_BitmapMatrix;
        };

        // FILLSTYLEARRAY: a count (extended by 0xFF) and the fill styles.
        class CFillStyleArray : public CSwfType
        {
            BASE_DECLARE_TYPE(CFillStyleArray, CSwfType)
        public:
            explicit CFillStyleArray(std::uint8_t _uShapeVersion = 1) : m_ShapeVersion(_uShapeVersion) {}
            // Appends the styles; no more than the bytes left before the
            // reader's limit can hold.
            void Read(CSwfStreamReader& _reader) override;

            std::uint8_t m_ShapeVersion;
            std::uint16_t m_Count = 0;
            std::vector<CFillStyle> m_Styles;
        };

        // LINESTYLE: a width in twips and a colour (alpha 255 below version 3).
        class CLineStyle : public CSwfType
        {
            BASE_DECLARE_TYPE(CLineStyle, CSwfType)
        public:
            explicit CLineStyle(std::uint8_t _uShapeVersion = 1) : m_ShapeVersion(_uShapeVersion) {}
            void Read(CSwfStreamReader& _reader) override;

            std::uint8_t m_ShapeVersion;
            std::uint16_t m_Width = 0;
            CRGBA m_Color;
        };

        // LINESTYLEARRAY: a count (extended by 0xFF) and the line styles.
        class CLineStyleArray : public CSwfType
        {
            BASE_DECLARE_TYPE(CLineStyleArray, CSwfType)
        public:
            explicit CLineStyleArray(std::uint8_t _uShapeVersion = 1) : m_ShapeVersion(_uShapeVersion) {}
            // Appends the styles; no more than the bytes left before the
            // reader's limit can hold.
            void Read(CSwfStreamReader& _reader) override;

            std::uint8_t m_ShapeVersion;
            std::uint16_t m_Count = 0;
            std::vector<CLineStyle> m_Styles;
        };
    }
}
