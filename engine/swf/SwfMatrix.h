#pragma once

#include "base/TypeInfo.h"

namespace Engine
{
    namespace Swf
    {
        class CSwfStreamReader;

        // MATRIX: a point (x, y) maps to
        // (x * m_ScaleX + y * m_RotateSkew1 + m_TranslateX,
        //  x * m_RotateSkew0 + y * m_ScaleY + m_TranslateY), translations in
        // pixels. The default is the identity.
        class CMatrix
        {
            BASE_DECLARE_ROOT_TYPE(CMatrix)
        public:
            CMatrix() = default;
            CMatrix(const CMatrix&) = default;
            CMatrix& operator=(const CMatrix&) = default;
            virtual ~CMatrix() = default;
            // Ends on a byte boundary.
            virtual void Read(CSwfStreamReader& _reader);

            bool m_bRotate = false;
            bool m_bScale = false;
            float m_ScaleX = 1.0f;
            float m_ScaleY = 1.0f;
            float m_RotateSkew0 = 0.0f;
            float m_RotateSkew1 = 0.0f;
            float m_TranslateX = 0.0f;
            float m_TranslateY = 0.0f;
        };
    }
}
