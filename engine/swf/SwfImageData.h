#pragma once

#include "base/Buffer.h"
#include "base/HierarchicalName.h"
#include "base/TypeInfo.h"

#include <cstdint>

namespace Engine
{
    namespace Swf
    {
        // One distinct bitmap used by the shapes of a mesh file: its pixels, 4
        // bytes each (alpha, red, green, blue, colour not multiplied by
        // alpha), and how many shape placements use it.
        class CSwfImageData
        {
            BASE_DECLARE_ROOT_TYPE(CSwfImageData)
        public:
            CSwfImageData() = default;
            CSwfImageData(const CSwfImageData&) = default;
            CSwfImageData& operator=(const CSwfImageData&) = default;
            virtual ~CSwfImageData() = default;

            Base::CBuffer m_Pixels;
            std::int32_t m_Width = 0;
            std::int32_t m_Height = 0;
            // The texture pixel format code of these pixels (3).
            std::int32_t m_Format = 0;
            Base::CHierarchicalName m_Name;
            // The shape whose placement first used the bitmap.
            std::int32_t m_ShapeID = -1;
            std::int32_t m_BitmapID = -1;
            std::int32_t m_RefCount = 0;
        };
    }
}
