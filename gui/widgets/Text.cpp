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

    void CText::SetText(const Base::CString& _strText)
    {
        m_strText = _strText;
        Base::CString& strText = m_strText;
        // c is the index of the last character kept: always i - 1.
        std::int64_t iLastKept = -1;
        bool bHasStart = false;
        std::uint32_t uStart = 0;
        Base::CColor color(0.0f, 0.0f, 0.0f, 0.0f);

        std::uint32_t i = 0;
        while (i < strText.GetLength())
        {
            if (strText[i] != '%')
            {
                ++iLastKept;
                ++i;
                continue;
            }
            strText.Erase(i, 1);
            const std::size_t uClose = strText.find('%', i);
            if (uClose == i)
            {
                // "%%": the second one stays as a literal character.
                ++iLastKept;
                ++i;
                continue;
            }
            const bool bClosed = uClose != std::string::npos;
            const Base::CString strToken = strText.GetSubString(
                i, bClosed ? static_cast<std::uint32_t>(uClose - i) : Base::CString::npos);

            if (strToken == "Default")
            {
                // Without a colour token before it there is no run to close.
                const std::uint32_t uSpan = static_cast<std::uint32_t>(iLastKept - uStart);
                if (bHasStart && uSpan < strText.GetLength())
                    m_Colors.AddRange(Engine::CTextRange(uStart, static_cast<std::uint32_t>(iLastKept)), color);
            }
            else
            {
                color = Base::CColor::FromString(strToken);
                uStart = i;
                bHasStart = true;
            }

            // An unclosed token runs to the end of the text, unless it starts
            // the text: then it stays as text.
            if (bClosed)
                strText.Erase(i, static_cast<std::uint32_t>(uClose - i + 1));
            else if (i != 0)
                strText.Erase(i);
        }
    }

    void CText::SetColorRange(const Engine::CTextRange& _range, const Base::CColor& _color)
    {
        if (_range.m_uLast - _range.m_uFirst < m_strText.GetLength())
            m_Colors.AddRange(_range, _color);
    }
}
