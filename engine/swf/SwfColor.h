#pragma once

#include "base/Color.h"
#include "base/ColorTransformation.h"
#include "engine/swf/SwfType.h"

#include <cstdint>

namespace Engine
{
    namespace Swf
    {
        // RGB: red, green, blue bytes.
        class CRGB : public CSwfType
        {
            BASE_DECLARE_TYPE(CRGB, CSwfType)
        public:
            void Read(CSwfStreamReader& _reader) override;

            std::uint8_t m_Red = 0;
            std::uint8_t m_Green = 0;
            std::uint8_t m_Blue = 0;
        };

        // RGBA: red, green, blue, alpha bytes.
        class CRGBA : public CSwfType
        {
            BASE_DECLARE_TYPE(CRGBA, CSwfType)
        public:
            void Read(CSwfStreamReader& _reader) override;

            std::uint8_t m_Red = 0;
            std::uint8_t m_Green = 0;
            std::uint8_t m_Blue = 0;
            std::uint8_t m_Alpha = 0;
        };

        // CXFORMWITHALPHA: a colour transformation whose terms the file stores
        // in 256ths. The default is the identity.
        class CColorTransformA : public CSwfType
        {
            BASE_DECLARE_TYPE(CColorTransformA, CSwfType)
        public:
            CColorTransformA();
            // A group that is absent keeps its identity value; ends on a byte
            // boundary.
            void Read(CSwfStreamReader& _reader) override;

            // The transformation the terms make.
            Base::CColorTransformation GetTransformation() const;
            const Base::CColor& GetMultiply() const { return m_Multiply; }
            const Base::CColor& GetAdd() const { return m_Add; }
            // multiply * colour + add, each channel clamped to [0, 1].
            Base::CColor Apply(const Base::CColor& _color) const;

        private:
            Base::CColor m_Multiply;
            Base::CColor m_Add;
        };
    }
}
