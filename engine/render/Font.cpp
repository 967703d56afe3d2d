#include "engine/render/Font.h"

namespace Engine
{
    bool CFont::Init(bool _bItalic, bool _bBold, std::uint8_t _uDeclaredSize)
    {
        m_bItalic = _bItalic;
        m_bBold = _bBold;
        m_uDeclaredSize = _uDeclaredSize;
        return true;
    }
}
