#include "gui/widgets/Text.h"

#include "engine/render/RenderTarget.h"
#include "gui/core/StyleClass.h"

namespace GUI
{
    CText::CText(const Base::CCRCString& _name) : CWindow(_name)
    {
        m_Colors.SetDefaultColor(Base::CColor(0.0f, 0.0f, 0.0f, 1.0f));
    }

    void CText::OnStyleChanged()
    {
        const CStyleClass* pClass = GetCurrentStyleClass();
        if (!pClass)
            return;
        const Engine::CTypedResourceHandle<Engine::CFont> hFont = pClass->GetFont();
        m_hFont = hFont.IsValidHandle() ? hFont.StaticCast<Engine::CKVFont>()
                                        : Engine::CTypedResourceHandle<Engine::CKVFont>();
        m_Colors.SetDefaultColor(pClass->GetForeColor());
        m_fFontSize = pClass->GetFontSize();
        m_eTextAlign = pClass->GetTextAlign();
    }

    void CText::Render(Engine::CRenderTarget*& _pTarget)
    {
        if (!IsVisible())
            return;
        Maths::CRect<float> clipped;
        if (_pTarget && m_hFont.IsValidHandle() && m_hFont->IsReady() && ComputeClippedRect(clipped))
            m_hFont->DrawTextClipped(GetAbsoluteRect(), clipped, m_strText, m_eTextAlign, m_fFontSize, m_Colors,
                                     _pTarget);
        CWindow::Render(_pTarget);
    }

    // One pass over the text, each marker read where it stands: the text
    // kept is built beside it rather than cut out of it.
    void CText::SetText(const Base::CString& _strText)
    {
        const std::size_t uLength = _strText.size();
        std::size_t uNext = _strText.find('%');
        if (uNext == std::string::npos)
        {
            m_strText = _strText;
            return;
        }
        Base::CString strKept;
        strKept.reserve(uLength);
        bool bHasStart = false;
        std::uint32_t uStart = 0;
        Base::CColor color(0.0f, 0.0f, 0.0f, 0.0f);

        std::size_t uAt = 0;
        while (uNext != std::string::npos)
        {
            strKept.append(_strText, uAt, uNext - uAt);
            uAt = uNext + 1;
            const std::size_t uClose = _strText.find('%', uAt);
            if (uClose == uAt)
            {
                // "%%": the second one stays as a literal character.
                strKept += '%';
                uAt = uClose + 1;
                uNext = _strText.find('%', uAt);
                continue;
            }
            const bool bClosed = uClose != std::string::npos;
            const std::size_t uTokenEnd = bClosed ? uClose : uLength;
            if (_strText.compare(uAt, uTokenEnd - uAt, "Default") == 0)
            {
                // Without a colour token before it there is no run to close,
                // and a run closed at once is empty.
                if (bHasStart && strKept.size() > uStart)
                    m_Colors.AddRange(Engine::CTextRange(uStart, static_cast<std::uint32_t>(strKept.size() - 1)), color);
            }
            else
            {
                color = Base::CColor::FromString(Base::CString(_strText.substr(uAt, uTokenEnd - uAt)));
                uStart = static_cast<std::uint32_t>(strKept.size());
                bHasStart = true;
            }

            // An unclosed token runs to the end of the text, unless it starts
            // the text: then it stays as text.
            if (bClosed)
                uAt = uClose + 1;
            else if (!strKept.empty())
                uAt = uLength;
            uNext = bClosed ? _strText.find('%', uAt) : std::string::npos;
        }
        strKept.append(_strText, uAt, std::string::npos);
        m_strText.swap(strKept);
    }

    void CText::SetColorRange(const Engine::CTextRange& _range, const Base::CColor& _color)
    {
        if (_range.m_uLast - _range.m_uFirst < m_strText.GetLength())
            m_Colors.AddRange(_range, _color);
    }
}
