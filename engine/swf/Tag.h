#pragma once

#include "base/TypeInfo.h"

#include <cstdint>

namespace Engine
{
    namespace Swf
    {
        class CSwfStreamReader;

        // RECORDHEADER: the tag code and the length of the tag's body.
        struct STagHeader
        {
            // A 16-bit code and length; a length of 63 is followed by the real
            // length as a signed 32-bit value.
            void Read(CSwfStreamReader& _reader);

            std::int32_t m_Code = -1;
            std::int32_t m_Length = -1;
        };

        // A tag. A tag whose code the factory does not know stays a plain
        // CTag: its body is skipped.
        class CTag
        {
            BASE_DECLARE_ROOT_TYPE(CTag)
        public:
            explicit CTag(const STagHeader& _header) : m_Header(_header) {}
            CTag(const CTag&) = delete;
            CTag& operator=(const CTag&) = delete;
            virtual ~CTag() = default;
            // Reads the body; the base skips it.
            virtual void Read(CSwfStreamReader& _reader);

            std::int32_t GetCode() const { return m_Header.m_Code; }
            std::int32_t GetLength() const { return m_Header.m_Length; }

        protected:
            STagHeader m_Header;
        };

        // The codes the parsers act on.
        namespace TagCode
        {
            enum Code : std::int32_t
            {
                End = 0,
                ShowFrame = 1,
                DefineShape = 2,
                RemoveObject = 5,
                DefineBitsLossless = 20,
                PlaceObject2 = 26,
                RemoveObject2 = 28,
                DefineBitsJPEG3 = 35,
                DefineBitsLossless2 = 36,
                DefineSprite = 39,
                FrameLabel = 43,
                SymbolClass = 76
            };
        }
    }
}
