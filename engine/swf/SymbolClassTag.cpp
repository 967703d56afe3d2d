/*
 * Reads a SymbolClass body: a 16-bit count, then pairs of a 16-bit id and a name, stored in a map
 * keyed by id.
 */
#include "engine/swf/SymbolClassTag.h"

#include "engine/swf/SwfStreamReader.h"
#include "engine/swf/SwfType.h"

namespace Engine
{
    namespace Swf
    {
        void CSymbolClassTag::Read(CSwfStreamReader& _reader)
        {
            _reader >> m_NumSymbols;
            // A symbol takes at least its id and the zero ending its name.
            const std::uint32_t uFit = _reader.GetRemaining() / 3;
            // For example, a count of 1000 with 30 bytes left is cut to 10.
            const std::uint32_t uCount = m_NumSymbols < uFit ? m_NumSymbols : uFit;
            for (std::uint32_t i = 0; i < uCount; ++i)
            {
                std::uint16_t uId = 0;
                CSwfString name;
                _reader >> uId >> name;
                m_Symbols[uId] = name.m_strString;
            }
        }
    }
}
