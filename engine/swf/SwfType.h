#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"

namespace Engine
{
    namespace Swf
    {
        class CSwfStreamReader;

        // The base of the SWF records that tags and other records hold by
        // value. Lengths stored in twips are held as float pixels (divided
        // by 20).
        class CSwfType
        {
            BASE_DECLARE_ROOT_TYPE(CSwfType)
        public:
            CSwfType() = default;
            CSwfType(const CSwfType&) = default;
            CSwfType& operator=(const CSwfType&) = default;
            // Reads the record at the reader's position; a record never fails:
            // what lies beyond the reader's limit reads as zeros.
            virtual void Read(CSwfStreamReader& _reader) = 0;
            virtual ~CSwfType() = default;
        };

        // RECT: a rectangle in pixels.
        class CSwfRect : public CSwfType
        {
            BASE_DECLARE_TYPE(CSwfRect, CSwfType)
        public:
            // Nbits, then Xmin, Xmax, Ymin, Ymax; ends on a byte boundary.
            void Read(CSwfStreamReader& _reader) override;

            float m_XMin = 0.0f;
            float m_YMin = 0.0f;
            float m_XMax = 0.0f;
            float m_YMax = 0.0f;
        };

        // STRING: 8-bit characters up to a zero byte.
        class CSwfString : public CSwfType
        {
            BASE_DECLARE_TYPE(CSwfString, CSwfType)
        public:
            // Appends to what the string holds; the zero byte is consumed.
            void Read(CSwfStreamReader& _reader) override;

            Base::CString m_strString;
        };
    }
}
