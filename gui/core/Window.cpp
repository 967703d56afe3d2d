/*
 * Runs a window tree in which each window has a parent, a sibling list of children, a position
 * relative to its parent and a size where -1 means unset and is filled from the parent. Geometry
 * changes flow down through OnResized and ApplyAnchors and up through OnChildGeometryChanged;
 * placement, state flags, updates and rendering recurse into the children. Each window counts the
 * ticking windows in its subtree, so a parent learns when a child's subtree starts or stops
 * ticking. A window's look comes from a style handle, a class name and its state flags, combined
 * in ResolveStyle and refreshed whenever the flags change.
 */
#include "gui/core/Window.h"

#include "gui/core/ComponentFactory.h"
#include "gui/core/DefaultStyleManager.h"
#include "gui/core/GuiManager.h"
#include "gui/core/StyleClass.h"

#include <algorithm>

namespace GUI
{
    namespace
    {
        // Touching edges count as overlap.
        bool Overlap(const Maths::CRect<float>& _a, const Maths::CRect<float>& _b)
        {
            return _a.left <= _b.right && _b.left <= _a.right && _a.top <= _b.bottom && _b.top <= _a.bottom;
        }
    }

    CWindow::CWindow(const Base::CCRCString& _name)
        : m_hStyle(CDefaultStyleManager::GetDefaultStyle()), m_Name(_name)
    {
    }

    CWindow::~CWindow()
    {
        // The loop relies on each destroyed child leaving the list, which its destructor does
        // through this window's RemoveChild.
        while (CWindow* pChild = GetFirstChild())
            DestroyComponent(pChild);
        if (CWindow* pParent = GetParent())
            pParent->RemoveChild(this);
    }

    void CWindow::OnChildAdded(CWindow* _pChild)
    {
        (void)_pChild;
    }

    void CWindow::OnChildRemoving(CWindow* _pChild)
    {
        (void)_pChild;
    }

    void CWindow::OnParentChanged(CWindow* _pPreviousParent)
    {
        CWindow* pParent = GetParent();
        // Children re-entered from the loop at the end are called with their unchanged parent, so
        // they skip this part and only refresh style and size.
        if (_pPreviousParent != pParent)
        {
            // Linked at one end or the other: one more or one less than the
            // sibling beside it.
            if (const CWindow* pPrevious = GetPreviousSibling())
                m_iSiblingOrder = pPrevious->m_iSiblingOrder + 1;
            else if (const CWindow* pNext = GetNextSibling())
                m_iSiblingOrder = pNext->m_iSiblingOrder - 1;
            else
                m_iSiblingOrder = 0;
            // A moved subtree takes its ticking count along. For example, with 3 ticking windows
            // inside, each old ancestor loses 3 and each new ancestor gains 3.
            if (m_uTickingWindows != 0)
            {
                if (_pPreviousParent)
                    AddTicking(_pPreviousParent, -static_cast<std::int64_t>(m_uTickingWindows));
                if (pParent)
                    AddTicking(pParent, m_uTickingWindows);
            }
        }
        // A window without its own style takes its new parent's style here.
        ResolveStyle();
        if (pParent)
        {
            const Maths::C2DSize<float> previousSize = m_Size;
            if (m_Size.width == -1.0f)
                m_Size.width = pParent->m_Size.width;
            if (m_Size.height == -1.0f)
                m_Size.height = pParent->m_Size.height;
            // A parent that has just taken the window in is told of it, with
            // its final size, right after.
            const bool bResized = m_Size.width != previousSize.width || m_Size.height != previousSize.height;
            if (bResized && _pPreviousParent == pParent)
                pParent->OnChildGeometryChanged(this, m_vPosition, previousSize);
        }
        for (CWindow* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            pChild->OnParentChanged(this);
    }

    void CWindow::SetTicking(bool _bTicking)
    {
        if (_bTicking == m_bTicking)
            return;
        // The early return keeps the counts balanced, because each window adds at most one while
        // it ticks.
        m_bTicking = _bTicking;
        AddTicking(this, _bTicking ? 1 : -1);
    }

    void CWindow::AddTicking(CWindow* _pWindow, std::int64_t _iDelta)
    {
        // m_uTickingWindows counts the ticking windows in the subtree, this one included. Only a
        // count crossing zero is told to the parent: a child going from 0 to 1 calls its parent's
        // OnChildTickingChanged, while the parent going from 2 to 3 tells the grandparent nothing.
        for (CWindow* pWindow = _pWindow; pWindow; pWindow = pWindow->GetParent())
        {
            const bool bWasTicking = pWindow->m_uTickingWindows != 0;
            pWindow->m_uTickingWindows = static_cast<std::uint32_t>(pWindow->m_uTickingWindows + _iDelta);
            if (bWasTicking != (pWindow->m_uTickingWindows != 0) && pWindow->GetParent())
                pWindow->GetParent()->OnChildTickingChanged(pWindow);
        }
    }

    void CWindow::Update(float _fDt)
    {
        for (CWindow* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            pChild->Update(_fDt);
    }

    void CWindow::OnStateFlagsChanged(std::uint32_t _uPreviousFlags)
    {
        (void)_uPreviousFlags;
        if (!m_pStyleClass)
            return;
        // Unlike ResolveStyle, this raises OnStyleChanged even when the same variant is picked
        // again.
        m_pCurrentStyleClass = m_pStyleClass->FindStateClass(m_uStateFlags);
        OnStyleChanged();
    }

    void CWindow::OnResized(const Maths::C2DSize<float>& _previousSize, const Maths::C2DSize<float>& _newSize)
    {
        for (CWindow* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            ApplyAnchors(pChild, _previousSize, _newSize);
    }

    void CWindow::ApplyAnchors(CWindow* _pChild, const Maths::C2DSize<float>& _previousSize,
                               const Maths::C2DSize<float>& _newSize)
    {
        // A child with an unset width or height first takes this window's new size on that axis.
        if (_pChild->m_Size.width == -1.0f)
            _pChild->SetSize(Maths::C2DSize<float>(_newSize.width, _pChild->m_Size.height));
        if (_pChild->m_Size.height == -1.0f)
            _pChild->SetSize(Maths::C2DSize<float>(_pChild->m_Size.width, _newSize.height));

        const float fDx = _newSize.width - _previousSize.width;
        const float fDy = _newSize.height - _previousSize.height;
        const std::uint32_t uAnchors = _pChild->m_uAnchors;

        // With the window growing from 100 to 140 wide (fDx 40), a child anchored right only moves
        // 40, and one anchored on neither side moves 20 to stay centred. One anchored left and
        // right widens by 40, and one anchored left only stays put.
        if (!(uAnchors & CAnchorType::Left))
            _pChild->SetPosX(_pChild->m_vPosition.x + ((uAnchors & CAnchorType::Right) ? fDx : fDx * 0.5f));
        else if (uAnchors & CAnchorType::Right)
            // The floor is -1, the unset size, which the next resize fills again.
            _pChild->SetSize(Maths::C2DSize<float>(std::max(_pChild->m_Size.width + fDx, -1.0f), _pChild->m_Size.height));

        if (!(uAnchors & CAnchorType::Top))
            _pChild->SetPosY(_pChild->m_vPosition.y + ((uAnchors & CAnchorType::Bottom) ? fDy : fDy * 0.5f));
        else if (uAnchors & CAnchorType::Bottom)
            _pChild->SetSize(
                Maths::C2DSize<float>(_pChild->m_Size.width, std::max(_pChild->m_Size.height + fDy, -1.0f)));
    }

    void CWindow::Render(Engine::CRenderTarget*& _pTarget)
    {
        if (!m_bVisible)
            return;
        // Invisible children are skipped along with their whole subtree.
        for (CWindow* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            if (pChild->m_bVisible)
                pChild->Render(_pTarget);
    }

    void CWindow::SetPosition(const Maths::C2DVector<float>& _vPosition)
    {
        const Maths::C2DVector<float> vPrevious = m_vPosition;
        m_vPosition = _vPosition;
        // OnMoved and the parent's notice run even when the position is unchanged; only
        // PlacementChanged waits for a real move.
        OnMoved(vPrevious, m_vPosition);
        if (CWindow* pParent = GetParent())
            pParent->OnChildGeometryChanged(this, vPrevious, m_Size);
        if (m_vPosition != vPrevious)
            PlacementChanged();
    }

    void CWindow::PlacementChanged()
    {
        OnPlacementChanged();
        NoteGuiPlacementChanged();
    }

    void CWindow::OnPlacementChanged()
    {
        // Placement notices reach every descendant, visible or not.
        for (CWindow* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            pChild->OnPlacementChanged();
    }

    bool CWindow::IsShownInTree() const
    {
        // A window counts as shown only when it and every ancestor are visible.
        for (const CWindow* pWindow = this; pWindow; pWindow = pWindow->GetParent())
            if (!pWindow->m_bVisible)
                return false;
        return true;
    }

    void CWindow::SetPosX(float _fX)
    {
        SetPosition(Maths::C2DVector<float>(_fX, m_vPosition.y));
    }

    void CWindow::SetPosY(float _fY)
    {
        SetPosition(Maths::C2DVector<float>(m_vPosition.x, _fY));
    }

    void CWindow::SetSize(const Maths::C2DSize<float>& _size)
    {
        // OnResized gets the design size in place of an unset -1, so anchors compute real deltas.
        // For example, an unset width with design width 200 resized to 300 gives fDx 100.
        Maths::C2DSize<float> previous = m_Size;
        if (previous.width == -1.0f)
            previous.width = m_DesignSize.width;
        if (previous.height == -1.0f)
            previous.height = m_DesignSize.height;
        // The parent is told the raw previous size, -1 included.
        const Maths::C2DSize<float> previousSize = m_Size;
        m_Size = _size;
        OnResized(previous, m_Size);
        if (CWindow* pParent = GetParent())
            pParent->OnChildGeometryChanged(this, m_vPosition, previousSize);
    }

    void CWindow::SetWidth(float _fWidth)
    {
        SetSize(Maths::C2DSize<float>(_fWidth, m_Size.height));
    }

    void CWindow::SetHeight(float _fHeight)
    {
        SetSize(Maths::C2DSize<float>(m_Size.width, _fHeight));
    }

    Maths::C2DVector<float> CWindow::GetAbsolutePosition() const
    {
        // Positions are relative to the parent, so the absolute position is the sum along the
        // chain to the root.
        if (const CWindow* pParent = GetParent())
            return m_vPosition + pParent->GetAbsolutePosition();
        return m_vPosition;
    }

    Maths::CRect<float> CWindow::GetAbsoluteRect() const
    {
        const Maths::C2DVector<float> vPosition = GetAbsolutePosition();
        return Maths::CRect<float>(vPosition.x, vPosition.y, vPosition.x + m_Size.width,
                                   vPosition.y + m_Size.height);
    }

    bool CWindow::ComputeClippedRect(Maths::CRect<float>& _rect) const
    {
        _rect = GetAbsoluteRect();
        const CWindow* pParent = GetParent();
        if (!pParent)
            return true;
        Maths::CRect<float> parentRect;
        // The clip is the intersection with every ancestor's clipped rect, so a span of 50..150
        // inside a parent clipped to 0..100 becomes 50..100. Any ancestor that misses gives a zero
        // rect and false.
        if (!pParent->ComputeClippedRect(parentRect) || !Overlap(_rect, parentRect))
        {
            _rect = Maths::CRect<float>(0.0f, 0.0f, 0.0f, 0.0f);
            return false;
        }
        _rect = Maths::CRect<float>(std::max(_rect.left, parentRect.left), std::max(_rect.top, parentRect.top),
                                    std::min(_rect.right, parentRect.right),
                                    std::min(_rect.bottom, parentRect.bottom));
        return true;
    }

    Maths::CRect<float> CWindow::GetClippedRect() const
    {
        Maths::CRect<float> rect;
        ComputeClippedRect(rect);
        return rect;
    }

    bool CWindow::ContainsPoint(const Maths::C2DVector<float>& _vPoint) const
    {
        Maths::CRect<float> rect;
        if (!ComputeClippedRect(rect))
            return false;
        // Edges count as inside, matching Overlap.
        return rect.left <= _vPoint.x && _vPoint.x <= rect.right && rect.top <= _vPoint.y && _vPoint.y <= rect.bottom;
    }

    void CWindow::Show()
    {
        if (m_bVisible)
            return;
        // The flag is set before OnShow and the placement notice so that both see the window
        // visible; listeners of the event are told last.
        m_bVisible = true;
        OnShow();
        PlacementChanged();
        m_EventShown.Raise(this);
    }

    void CWindow::Hide()
    {
        if (!m_bVisible)
            return;
        // Same order as Show, with the window already marked hidden.
        m_bVisible = false;
        OnHide();
        PlacementChanged();
        m_EventHidden.Raise(this);
    }

    void CWindow::SetVisible(bool _bVisible)
    {
        if (_bVisible)
            Show();
        else
            Hide();
    }

    void CWindow::SetStyle(const Engine::CTypedResourceHandle<CStyle>& _hStyle)
    {
        const Engine::CTypedResourceHandle<CStyle> hPrevious = m_hStyle;
        m_hStyle = _hStyle;
        // A valid handle that resolves no class is dropped in favour of the previous valid handle.
        // An invalid handle is kept, and a later ResolveStyle then falls back to the parent's
        // style.
        if (m_hStyle.IsValidHandle() && !ResolveStyle() && hPrevious.IsValidHandle())
            m_hStyle = hPrevious;
        // Children are given the requested handle, not the one this window may have kept.
        for (CWindow* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            pChild->SetStyle(_hStyle);
    }

    void CWindow::SetStyleClassName(const Base::CCRCString& _name)
    {
        const Base::CCRCString previous = m_StyleClassName;
        m_StyleClassName = _name;
        // Reverts only when a previous name existed; a first name that resolves nothing stays.
        if (!ResolveStyle() && previous != Base::CCRCString::Null())
            m_StyleClassName = previous;
    }

    bool CWindow::ResolveStyle()
    {
        if (!m_hStyle.IsValidHandle())
        {
            const CWindow* pParent = GetParent();
            // A window with no style and no styled parent keeps its class untouched and reports
            // failure.
            if (!pParent || !pParent->m_hStyle.IsValidHandle())
                return false;
            m_hStyle = pParent->m_hStyle;
        }

        const CStyleClass* pPrevious = m_pStyleClass;
        const CStyleClass* pFound = m_hStyle->FindClass(m_StyleClassName);
        if (!pFound)
        {
            // With a valid default style, the previous class stays in use; without one, the window
            // is left with no class.
            m_pStyleClass = CDefaultStyleManager::GetDefaultStyle().IsValidHandle() ? pPrevious : nullptr;
            return false;
        }

        m_pStyleClass = pFound;
        m_hResolvedStyle = m_hStyle;
        m_pCurrentStyleClass = pFound->FindStateClass(m_uStateFlags);
        // OnStyleChanged is raised only when the chosen variant differs from the class held before
        // this call.
        if (m_pCurrentStyleClass != pPrevious)
            OnStyleChanged();
        return true;
    }

    void CWindow::AddStateFlags(std::uint32_t _uFlags)
    {
        if (_uFlags == 0)
            return;
        const std::uint32_t uPrevious = m_uStateFlags;
        m_uStateFlags |= _uFlags;
        // Children get the flags before this window's hook runs, so the whole subtree already
        // carries them when it does.
        for (CWindow* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            pChild->AddStateFlags(_uFlags);
        OnStateFlagsChanged(uPrevious);
    }

    void CWindow::RemoveStateFlags(std::uint32_t _uFlags)
    {
        if (_uFlags == 0)
            return;
        const std::uint32_t uPrevious = m_uStateFlags;
        m_uStateFlags &= ~_uFlags;
        for (CWindow* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            pChild->RemoveStateFlags(_uFlags);
        OnStateFlagsChanged(uPrevious);
    }

    CWindow* CWindow::FindChild(const Base::CCRCString& _name) const
    {
        // The search is depth-first, so a match deep under an earlier child wins over a later
        // direct child with the same name.
        for (CWindow* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            if (pChild->m_Name == _name)
                return pChild;
            if (CWindow* pFound = pChild->FindChild(_name))
                return pFound;
        }
        return nullptr;
    }

    void CWindow::DestroyChild(CWindow* _pChild)
    {
        // Destroys the child only when RemoveChild reports success.
        if (RemoveChild(_pChild))
            DestroyComponent(_pChild);
    }

    void CWindow::DestroyComponent(CWindow* _pWindow)
    {
        CComponentFactory::DestroyComponent(_pWindow);
    }

    Base::CString CWindow::DescribeOrigin() const
    {
        Base::CString strText;
        // Ancestors without an origin are skipped. With origin X here and Y on an ancestor, the
        // text is "the component X, in Y"; it is empty when no window has an origin.
        for (const CWindow* pWindow = this; pWindow; pWindow = pWindow->GetParent())
        {
            if (pWindow->GetOrigin().empty())
                continue;
            strText += strText.empty() ? "the component " : ", in ";
            strText += pWindow->GetOrigin();
        }
        return strText;
    }
}
