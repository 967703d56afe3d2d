/*
 * Edits one line of text shown through the box's text part: the full text and the caret index live
 * here, and the text part receives only the tail that starts at the first visible character. A
 * left press inside starts editing and platform text input; a press elsewhere, or releasing Return
 * or Enter, ends it and raises the validated event. Keys go through ApplyEditKey, and typed and
 * pasted characters go through IsAccepted. Every change ends in UpdateDisplay, which uses Layout
 * to scroll and place the caret, while Update runs the blink and Render draws the caret.
 */
#include "gui/widgets/TextBox.h"

#include "engine/application/Application.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/System.h"
#include "engine/render/RenderTarget.h"
#include "engine/resources/ResourceManager.h"
#include "gui/widgets/Text.h"

#include <algorithm>

namespace GUI
{
    namespace Key = Engine::KeyScanCode;

    CTextBox::~CTextBox() = default;

    void CTextBox::SetText(const Base::CString& _strText)
    {
        CComponent::SetText(_strText);
        m_strEditText = _strText;
        // Keeps the indices inside the new text: a caret at 10 with new text "abc" moves to 3, and
        // the first visible index drops to at most 3.
        m_uCaretIndex = std::min(m_uCaretIndex, m_strEditText.GetLength());
        m_uFirstVisible = std::min(m_uFirstVisible, m_uCaretIndex);
    }

    void CTextBox::BeginEdit()
    {
        m_bEditing = true;
        UpdateDisplay();
        EnableTextInput(true);
    }

    void CTextBox::EndEdit()
    {
        m_bEditing = false;
        UpdateDisplay();
        EnableTextInput(false);
        m_EventValidated.Raise(this);
    }

    void CTextBox::EnableTextInput(bool _bEnable)
    {
        if (Engine::CApplication* pApplication = Engine::CApplication::GetInstance())
            pApplication->EnableTextInput(_bEnable);
    }

    bool CTextBox::OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        // The press is never taken, so other windows still see it.
        if (_eButton == Engine::MouseButton::LeftButton && ContainsPoint(_pMouse->GetPosition()))
            BeginEdit();
        else if (m_bEditing)
            EndEdit();
        return false;
    }

    bool CTextBox::ApplyEditKey(Engine::KeyScanCode::Value _eKey)
    {
        const std::uint32_t uLength = m_strEditText.GetLength();
        switch (_eKey)
        {
        case Key::Suppr:
            if (m_uCaretIndex >= uLength)
                return false;
            m_strEditText.erase(m_uCaretIndex, 1);
            return true;
        case Key::BackSpace:
            if (m_uCaretIndex == 0)
                return false;
            --m_uCaretIndex;
            m_strEditText.erase(m_uCaretIndex, 1);
            return true;
        case Key::LeftArrow:
            if (m_uCaretIndex == 0)
                return false;
            --m_uCaretIndex;
            return true;
        case Key::RightArrow:
            if (m_uCaretIndex >= uLength)
                return false;
            ++m_uCaretIndex;
            return true;
        default:
            return false;
        }
    }

    bool CTextBox::OnKeyPressed(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey)
    {
        if (!m_bEditing)
            return false;
        // While editing, every key is reported as taken, even one with no effect.
        switch (_eKey)
        {
        case Key::Home:
            m_uCaretIndex = 0;
            UpdateDisplay();
            break;
        case Key::End:
            m_uCaretIndex = m_strEditText.GetLength();
            UpdateDisplay();
            break;
        case Key::V:
            if (_pKeyboard->IsKeyDown(Key::LeftControl) || _pKeyboard->IsKeyDown(Key::RightControl))
                Paste();
            break;
        default:
            if (ApplyEditKey(_eKey))
                UpdateDisplay();
            break;
        }
        return true;
    }

    bool CTextBox::OnKeyHeld(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey)
    {
        // Only repeat ticks of a held key act, and only for the four keys ApplyEditKey handles;
        // Home, End and paste never repeat.
        if (!m_bEditing || !_pKeyboard->IsKeyRepeated(_eKey))
            return false;
        if (_eKey == Key::Suppr || _eKey == Key::BackSpace || _eKey == Key::LeftArrow || _eKey == Key::RightArrow)
            if (ApplyEditKey(_eKey))
                UpdateDisplay();
        return false;
    }

    bool CTextBox::OnKeyReleased(const Engine::CKeyboard*, Engine::KeyScanCode::Value _eKey)
    {
        if (m_bEditing && (_eKey == Key::Return || _eKey == Key::NumpadEnter))
            EndEdit();
        return false;
    }

    bool CTextBox::IsAccepted(std::uint8_t _uCharacter) const
    {
        const CText* pText = GetTextComponent();
        // Control characters below 32 are refused, and so is '%', because the text part reads it
        // as a colour marker.
        if (!pText || _uCharacter < 32 || _uCharacter == '%')
            return false;
        // A text part without a font could not show the character.
        const Engine::CTypedResourceHandle<Engine::CKVFont>& hFont = pText->GetFont();
        return hFont.IsValidHandle() && hFont->HasGlyph(_uCharacter);
    }

    bool CTextBox::OnCharacter(const Engine::CKeyboard*, std::uint8_t _uCharacter)
    {
        if (!m_bEditing || !GetTextComponent())
            return false;
        // Typing keeps the text below the maximum: with a maximum of 10, a text of 8 grows to 9,
        // but a text of 9 takes nothing.
        if (m_strEditText.GetLength() + 1 < m_uMaxLength && IsAccepted(_uCharacter))
        {
            m_strEditText.insert(m_uCaretIndex, 1, static_cast<char>(_uCharacter));
            ++m_uCaretIndex;
            UpdateDisplay();
        }
        return false;
    }

    void CTextBox::Paste()
    {
        Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
        Engine::CSystem* pSystem = pApplication ? pApplication->GetSystem() : nullptr;
        if (!pSystem)
            return;
        // What typing would drop is dropped from a paste too: a pasted '%'
        // would otherwise turn into colour markup in the text part.
        const Base::CString strClipboard = pSystem->GetClipboardText();
        Base::CString strKept;
        for (char c : strClipboard)
            if (IsAccepted(static_cast<std::uint8_t>(c)))
                strKept += c;
        // All or nothing: if the filtered text would take the length past the maximum, nothing is
        // pasted; reaching the maximum exactly is allowed.
        if (strKept.empty() || m_strEditText.GetLength() + strKept.GetLength() > m_uMaxLength)
            return;
        // The caret index is not moved, so it stays in front of the pasted text.
        m_strEditText.insert(m_uCaretIndex, strKept);
        UpdateDisplay();
    }

    float CTextBox::EffectiveFontSize() const
    {
        const CText* pText = GetTextComponent();
        if (!pText)
            return 0.0f;
        const float fSize = pText->GetFontSize();
        if (fSize > 0.0f)
            return fSize;
        const Engine::CTypedResourceHandle<Engine::CKVFont>& hFont = pText->GetFont();
        return hFont.IsValidHandle() ? hFont->GetSize() : 0.0f;
    }

    std::vector<CTextBox::CPlaced> CTextBox::Layout(const Base::CString& _strText) const
    {
        std::vector<CPlaced> placed;
        const CText* pText = GetTextComponent();
        if (!pText || !pText->GetFont().IsValidHandle())
            return placed;
        const Engine::CKVFont& font = *pText->GetFont();
        if (!(font.GetSize() > 0.0f))
            return placed;
        const Maths::CRect<float> rect = pText->GetAbsoluteRect();
        // The size is capped by the part's height: a font of 32 set to 40 in a part 16 high gives
        // size 16 and scale 0.5.
        const float fSize = std::min(EffectiveFontSize(), rect.bottom - rect.top);
        const float fScale = fSize / font.GetSize();
        float fX = rect.left;
        for (char c : _strText)
        {
            const std::uint8_t uChar = static_cast<std::uint8_t>(c);
            if (!font.HasGlyph(uChar))
                break;
            // The font measures glyphs in texture pixels but a blank without
            // a glyph in units of the size given: only the former is scaled.
            const Base::CString strOne(1, c);
            const float fWidth = font.GetTextWidth(strOne, fSize);
            // A width that changes when the size is doubled already follows the size; one that
            // does not change is scaled, so a 20 pixel glyph at scale 0.5 takes 10.
            const bool bSized = fWidth != font.GetTextWidth(strOne, fSize * 2.0f);
            const float fPlacedWidth = bSized ? fWidth : fWidth * fScale;
            if (rect.right < fX + fPlacedWidth)
                break;
            placed.push_back(CPlaced{fX, fX + fPlacedWidth});
            fX += fPlacedWidth;
        }
        return placed;
    }

    void CTextBox::SetCaretOffsetFromAlignment()
    {
        CText* pText = GetTextComponent();
        if (!pText)
            return;
        // Places the caret in an empty text: at the left edge, the right edge or the middle. Other
        // alignments keep the previous offset.
        switch (pText->GetTextAlign())
        {
        case Engine::TextAlign::LeftAligned:
            m_fCaretOffset = 0.0f;
            break;
        case Engine::TextAlign::RightAligned:
            m_fCaretOffset = pText->GetWidth();
            break;
        case Engine::TextAlign::Centered:
            m_fCaretOffset = pText->GetWidth() * 0.5f;
            break;
        default:
            break;
        }
    }

    void CTextBox::UpdateDisplay()
    {
        CText* pText = GetTextComponent();
        if (pText && m_strEditText.empty())
        {
            pText->SetText(Base::CString());
            SetCaretOffsetFromAlignment();
            m_uFirstVisible = 0;
        }
        else if (pText)
        {
            Base::CString strBefore = m_strEditText.GetSubString(0, m_uCaretIndex);
            // Laid out reversed, the text before the caret counts how many characters just before
            // the caret fit in the width.
            std::reverse(strBefore.begin(), strBefore.end());
            const std::uint32_t uPlacedBefore = static_cast<std::uint32_t>(Layout(strBefore).size());
            const std::uint32_t uLowest = uPlacedBefore < m_uCaretIndex ? m_uCaretIndex - uPlacedBefore : 0;
            // The first visible index is kept at most the caret and at least that count back from
            // it. For "abcdefgh" with the caret at 8 and room for 5, it becomes at least 3 and
            // shows "defgh"; moving the caret to 2 then lowers it to 2.
            m_uFirstVisible = std::max(std::min(m_uFirstVisible, m_uCaretIndex), uLowest);
            pText->SetText(m_strEditText.GetSubString(m_uFirstVisible));

            const std::vector<CPlaced> shown = Layout(pText->GetText());
            const std::uint32_t uShown = static_cast<std::uint32_t>(shown.size());
            const std::uint32_t k = m_uCaretIndex - m_uFirstVisible;
            const float fTextX = pText->GetAbsolutePosition().x;
            // The caret goes at the left of the character after it, or past the last placed
            // character when it is at or beyond the end of what fits. With nothing placed, the
            // offset is left as it was.
            if (k < uShown)
                m_fCaretOffset = shown[k].m_fLeft - fTextX;
            else if (uShown != 0)
                m_fCaretOffset = shown.back().m_fRight - fTextX;
        }
        m_fBlinkTimer = m_fBlinkHalfPeriod;
    }

    void CTextBox::OnTextAdded(CText* _pText)
    {
        (void)_pText;
        m_uCaretIndex = 0;
        SetCaretOffsetFromAlignment();
    }

    void CTextBox::Update(float _fDt)
    {
        CWindow::Update(_fDt);
        if (m_bEditing)
        {
            m_fBlinkTimer -= _fDt;
            // The timer runs from the half period down to minus the half period, then restarts.
            // The caret shows while the timer is not negative, so it is on for half a period and
            // off for half.
            if (m_fBlinkTimer < -m_fBlinkHalfPeriod)
                m_fBlinkTimer = m_fBlinkHalfPeriod;
        }
        CText* pText = GetTextComponent();
        // Justified text is turned into left-aligned text and the display is refreshed, since
        // caret placement has no case for justified text.
        if (pText && pText->GetTextAlign() == Engine::TextAlign::Justified)
        {
            pText->SetTextAlign(Engine::TextAlign::LeftAligned);
            UpdateDisplay();
        }
    }

    void CTextBox::Render(Engine::CRenderTarget*& _pTarget)
    {
        CText* pText = GetTextComponent();
        if (pText)
        {
            const Engine::CTypedResourceHandle<Engine::CKVFont>& hFont = pText->GetFont();
            const float fFontOwn = hFont.IsValidHandle() ? hFont->GetSize() : 0.0f;
            // The text part is made no taller than the font's own size and is centred: a box 30
            // high with a part 16 high puts the part at y 7.
            pText->SetHeight(std::min(EffectiveFontSize(), fFontOwn));
            pText->SetPosY((GetHeight() - pText->GetHeight()) * 0.5f);
        }
        CWindow::Render(_pTarget);
        // Drawn after the children, and only while editing, in the visible half of the blink, when
        // the box is visible and a target exists.
        if (!pText || !m_bEditing || m_fBlinkTimer < 0.0f || !IsVisible() || !_pTarget)
            return;
        Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
        Engine::CResourceManager* pManager = pApplication ? pApplication->GetResourceManager() : nullptr;
        if (!pManager)
            return;
        const Engine::CTypedResourceHandle<Engine::CMaterial> hMaterial =
            pManager->GetResource<Engine::CMaterial>("DefaultMaterial");
        const Maths::C2DVector<float> vText = pText->GetAbsolutePosition();
        const Maths::CRect<float> clipped = pText->GetClippedRect();
        // A bar one unit wide in the text's colour, as tall as the text part's clipped rectangle.
        const float fX = vText.x + m_fCaretOffset;
        _pTarget->DrawQuad(Maths::CRect<float>(fX, vText.y, fX + 1.0f, vText.y + (clipped.bottom - clipped.top)),
                           hMaterial, pText->GetColor());
    }
}
