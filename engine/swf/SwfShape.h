#pragma once

#include "engine/swf/SwfStyles.h"
#include "engine/swf/SwfType.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine
{
    namespace Swf
    {
        class CDefineShapeTag;

        // A shape record: a style change or an edge. The bit counts are those
        // in force when the record was made.
        class CShapeRecord : public CSwfType
        {
            BASE_DECLARE_TYPE(CShapeRecord, CSwfType)
        public:
            CShapeRecord(std::uint8_t _uNumFillBits, std::uint8_t _uNumLineBits)
                : m_NumFillBits(_uNumFillBits), m_NumLineBits(_uNumLineBits)
            {
            }

            std::uint8_t m_NumFillBits;
            std::uint8_t m_NumLineBits;
        };

        // STYLECHANGERECORD: a move and new style selections. Selecting a fill
        // as FillStyle1 makes it the shape tag's fill.
        class CStyleChangeRecord : public CShapeRecord
        {
            BASE_DECLARE_TYPE(CStyleChangeRecord, CShapeRecord)
        public:
            // _uFlags: the five bits after the type bit (StateNewStyles,
            // StateLineStyle, StateFillStyle1, StateFillStyle0, StateMoveTo
            // from the highest down).
            CStyleChangeRecord(CDefineShapeTag* _pShapeTag, std::uint8_t _uNumFillBits, std::uint8_t _uNumLineBits,
                               std::uint32_t _uFlags);
            // A FillStyle1 of 0 (no fill) or past the shape's fill styles
            // selects nothing.
            void Read(CSwfStreamReader& _reader) override;

            bool m_bStateNewStyles = false;
            bool m_bStateLineStyle = false;
            bool m_bStateFillStyle1 = false;
            bool m_bStateFillStyle0 = false;
            bool m_bStateMoveTo = false;
            std::int32_t m_FillStyle0 = 0;
            std::int32_t m_FillStyle1 = 0;
            std::int32_t m_LineStyle = 0;
            std::uint32_t m_MoveBits = 0;
            std::int32_t m_MoveDeltaX = 0;
            std::int32_t m_MoveDeltaY = 0;

        private:
            CDefineShapeTag* m_pShapeTag;
        };

        // STRAIGHTEDGERECORD: a general, vertical or horizontal line.
        class CStraightEdgeRecord : public CShapeRecord
        {
            BASE_DECLARE_TYPE(CStraightEdgeRecord, CShapeRecord)
        public:
            // _uFlags: the five bits after the type bit (StraightFlag, then
            // NumBits - 2).
            CStraightEdgeRecord(std::uint8_t _uNumFillBits, std::uint8_t _uNumLineBits, std::uint32_t _uFlags);
            void Read(CSwfStreamReader& _reader) override;

            bool m_bStraightFlag;
            std::uint32_t m_NumBits;
            bool m_bGeneralLine = false;
            bool m_bVerticalLine = false;
            std::int32_t m_DeltaX = 0;
            std::int32_t m_DeltaY = 0;
        };

        // CURVEDEDGERECORD: a quadratic curve's control and anchor deltas.
        class CCurvedEdgeRecord : public CShapeRecord
        {
            BASE_DECLARE_TYPE(CCurvedEdgeRecord, CShapeRecord)
        public:
            CCurvedEdgeRecord(std::uint8_t _uNumFillBits, std::uint8_t _uNumLineBits, std::uint32_t _uFlags);
            void Read(CSwfStreamReader& _reader) override;

            bool m_bStraightFlag;
            std::uint32_t m_NumBits;
            std::int32_t m_ControlDeltaX = 0;
            std::int32_t m_ControlDeltaY = 0;
            std::int32_t m_AnchorDeltaX = 0;
            std::int32_t m_AnchorDeltaY = 0;
        };

        // SHAPEWITHSTYLE: the styles and the records of a shape, which it owns.
        class CShapeWithStyle : public CSwfType
        {
            BASE_DECLARE_TYPE(CShapeWithStyle, CSwfType)
        public:
            explicit CShapeWithStyle(std::uint8_t _uShapeVersion = 1)
                : m_FillStyles(_uShapeVersion), m_LineStyles(_uShapeVersion), m_ShapeVersion(_uShapeVersion)
            {
            }
            CShapeWithStyle(const CShapeWithStyle&) = delete;
            CShapeWithStyle& operator=(const CShapeWithStyle&) = delete;

            // The tag whose fill the style changes select.
            void SetShapeTag(CDefineShapeTag* _pShapeTag) { m_pShapeTag = _pShapeTag; }
            std::uint8_t GetShapeVersion() const { return m_ShapeVersion; }
            // Records up to the end record; ends on a byte boundary.
            void Read(CSwfStreamReader& _reader) override;

            CFillStyleArray m_FillStyles;
            CLineStyleArray m_LineStyles;
            std::uint8_t m_NumFillBits = 0;
            std::uint8_t m_NumLineBits = 0;
            std::vector<std::unique_ptr<CShapeRecord>> m_ShapeRecords;

        private:
            CDefineShapeTag* m_pShapeTag = nullptr;
            std::uint8_t m_ShapeVersion;
        };
    }
}
