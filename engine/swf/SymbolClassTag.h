#pragma once

#include "base/String.h"
#include "engine/swf/Tag.h"

#include <cstdint>
#include <map>

namespace Engine
{
    namespace Swf
    {
        // SymbolClass: the class names exported for characters; a later name
        // for the same id replaces the earlier one.
        class CSymbolClassTag : public CTag
        {
            BASE_DECLARE_TYPE(CSymbolClassTag, CTag)
        public:
            explicit CSymbolClassTag(const STagHeader& _header) : CTag(_header) {}
            // No more symbols than the bytes left in the body can hold.
            void Read(CSwfStreamReader& _reader) override;

            std::uint16_t m_NumSymbols = 0;
            std::map<std::uint16_t, Base::CString> m_Symbols;
        };
    }
}
