/*
 * Reads shape records bit by bit. CShapeWithStyle::Read takes the style arrays and starting bit
 * counts, then reads 6-bit record headers in a loop, building the record class that the type and
 * straight flags select and calling its Read. Style change records hold the shape tag pointer:
 * they point the tag's fill at the selected FillStyle1, and with StateNewStyles they replace the
 * tag's shape styles and bit counts. Each record keeps its own copy of the bit counts it was made
 * with.
 */
#include "engine/swf/SwfShape.h"

#include "engine/swf/DefineShapeTag.h"
#include "engine/swf/SwfStreamReader.h"

namespace Engine
{
    namespace Swf
    {
        // Each flag is one of the five bits after the type bit, e.g. flags 0x05 set
        // StateFillStyle1 and StateMoveTo.
        CStyleChangeRecord::CStyleChangeRecord(CDefineShapeTag* _pShapeTag, std::uint8_t _uNumFillBits,
                                               std::uint8_t _uNumLineBits, std::uint32_t _uFlags)
            : CShapeRecord(_uNumFillBits, _uNumLineBits), m_bStateNewStyles((_uFlags & 0x10) != 0),
              m_bStateLineStyle((_uFlags & 0x08) != 0), m_bStateFillStyle1((_uFlags & 0x04) != 0),
              m_bStateFillStyle0((_uFlags & 0x02) != 0), m_bStateMoveTo((_uFlags & 0x01) != 0),
              m_pShapeTag(_pShapeTag)
        {
        }

        void CStyleChangeRecord::Read(CSwfStreamReader& _reader)
        {
            if (m_bStateMoveTo)
            {
                // The 5-bit count gives the width of both deltas, e.g. MoveBits 10 means two
                // 10-bit signed values.
                m_MoveBits = _reader.ReadUB(5);
                m_MoveDeltaX = _reader.ReadSB(m_MoveBits);
                m_MoveDeltaY = _reader.ReadSB(m_MoveBits);
            }
            if (m_bStateFillStyle0)
                m_FillStyle0 = static_cast<std::int32_t>(_reader.ReadUB(m_NumFillBits));
            if (m_bStateFillStyle1)
            {
                m_FillStyle1 = static_cast<std::int32_t>(_reader.ReadUB(m_NumFillBits));
                if (m_pShapeTag)
                {
                    // FillStyle1 counts from 1; 0 is no fill.
                    const std::vector<CFillStyle>& vecStyles = m_pShapeTag->m_Shape.m_FillStyles.m_Styles;
                    // E.g. FillStyle1 2 with three fill styles selects vecStyles[1]; 0 or 4 leaves
                    // m_Fill as it was.
                    if (m_FillStyle1 > 0 && static_cast<std::size_t>(m_FillStyle1) <= vecStyles.size())
                        m_pShapeTag->m_Fill = vecStyles[static_cast<std::size_t>(m_FillStyle1) - 1];
                }
            }
            if (m_bStateLineStyle)
                m_LineStyle = static_cast<std::int32_t>(_reader.ReadUB(m_NumLineBits));
            if (m_bStateNewStyles)
            {
                // The new style arrays start on a byte boundary, so the rest of the held byte is
                // dropped first.
                _reader.AlignBits();
                // Without a shape tag the arrays are read as version 1 and discarded, only to keep
                // the stream in step.
                const std::uint8_t uVersion = m_pShapeTag ? m_pShapeTag->m_Shape.GetShapeVersion() : 1;
                CFillStyleArray fillStyles(uVersion);
                CLineStyleArray lineStyles(uVersion);
                _reader >> fillStyles >> lineStyles;
                // The new 4-bit counts follow the arrays and are stored on the tag's shape.
                const std::uint8_t uNumFillBits = static_cast<std::uint8_t>(_reader.ReadUB(4));
                const std::uint8_t uNumLineBits = static_cast<std::uint8_t>(_reader.ReadUB(4));
                if (m_pShapeTag)
                {
                    CShapeWithStyle& shape = m_pShapeTag->m_Shape;
                    shape.m_FillStyles = std::move(fillStyles);
                    shape.m_LineStyles = std::move(lineStyles);
                    shape.m_NumFillBits = uNumFillBits;
                    shape.m_NumLineBits = uNumLineBits;
                }
            }
        }

        // The low four flag bits hold NumBits - 2, so flags 0x1A give 12-bit deltas; 0x10 is the
        // straight flag.
        CStraightEdgeRecord::CStraightEdgeRecord(std::uint8_t _uNumFillBits, std::uint8_t _uNumLineBits,
                                                 std::uint32_t _uFlags)
            : CShapeRecord(_uNumFillBits, _uNumLineBits), m_bStraightFlag((_uFlags & 0x10) != 0),
              m_NumBits((_uFlags & 0x0F) + 2)
        {
        }

        void CStraightEdgeRecord::Read(CSwfStreamReader& _reader)
        {
            // A general line has both deltas; otherwise one bit picks vertical (DeltaY only) or
            // horizontal (DeltaX only), and the other delta stays 0.
            m_bGeneralLine = _reader.ReadUB(1) != 0;
            if (m_bGeneralLine)
            {
                m_DeltaX = _reader.ReadSB(m_NumBits);
                m_DeltaY = _reader.ReadSB(m_NumBits);
                return;
            }
            m_bVerticalLine = _reader.ReadUB(1) != 0;
            if (m_bVerticalLine)
                m_DeltaY = _reader.ReadSB(m_NumBits);
            else
                m_DeltaX = _reader.ReadSB(m_NumBits);
        }

        CCurvedEdgeRecord::CCurvedEdgeRecord(std::uint8_t _uNumFillBits, std::uint8_t _uNumLineBits,
                                             std::uint32_t _uFlags)
            : CShapeRecord(_uNumFillBits, _uNumLineBits), m_bStraightFlag((_uFlags & 0x10) != 0),
              m_NumBits((_uFlags & 0x0F) + 2)
        {
        }

        void CCurvedEdgeRecord::Read(CSwfStreamReader& _reader)
        {
            // All four deltas share the width from the flags, control first and then anchor.
            m_ControlDeltaX = _reader.ReadSB(m_NumBits);
            m_ControlDeltaY = _reader.ReadSB(m_NumBits);
            m_AnchorDeltaX = _reader.ReadSB(m_NumBits);
            m_AnchorDeltaY = _reader.ReadSB(m_NumBits);
        }

        // The styles come first, then the 4-bit fill and line counts that the first records use.
        void CShapeWithStyle::Read(CSwfStreamReader& _reader)
        {
            _reader >> m_FillStyles >> m_LineStyles;
            m_NumFillBits = static_cast<std::uint8_t>(_reader.ReadUB(4));
            m_NumLineBits = static_cast<std::uint8_t>(_reader.ReadUB(4));
            for (;;)
            {
                // Each record opens with a type bit and five flag bits; type 0 with all flags 0 is
                // the end record.
                const std::uint32_t uTypeFlag = _reader.ReadUB(1);
                const std::uint32_t uFlags = _reader.ReadUB(5);
                std::unique_ptr<CShapeRecord> pRecord;
                if (uTypeFlag == 0)
                {
                    // Past the end of the tag the bits read as zeros, which is
                    // the end record.
                    if (uFlags == 0)
                        break;
                    // Only style changes get the shape tag, since they alone set its fill and
                    // styles.
                    pRecord.reset(new CStyleChangeRecord(m_pShapeTag, m_NumFillBits, m_NumLineBits, uFlags));
                }
                else if ((uFlags & 0x10) != 0)
                    pRecord.reset(new CStraightEdgeRecord(m_NumFillBits, m_NumLineBits, uFlags));
                else
                    pRecord.reset(new CCurvedEdgeRecord(m_NumFillBits, m_NumLineBits, uFlags));
                CShapeRecord* pRead = pRecord.get();
                // Stored before its Read, so the vector owns the record whatever happens during
                // reading.
                m_ShapeRecords.push_back(std::move(pRecord));
                pRead->Read(_reader);
            }
            // Drops the unread bits of the last byte so the caller's next byte read starts clean.
            _reader.AlignBits();
        }
    }
}
