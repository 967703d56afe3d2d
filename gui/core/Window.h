#pragma once

#include "base/CRCString.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/Node.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/render/Renderable.h"
#include "engine/resources/ResourceHandle.h"
#include "gui/core/AnchorType.h"
#include "gui/core/Style.h"
#include "gui/core/WindowState.h"
#include "maths/Rect.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace GUI
{
    class CStyleClass;

    // The base of every element of the GUI: a node of the window tree that
    // owns its children, with a position relative to its parent, a size
    // (-1 in a component means "the parent's"), anchors that say how it
    // follows its parent's resizes, a style resolved to a class and to the
    // class's variant for the window's state flags, and a visibility.
    // Positions and sizes are GUI units with y growing downward.
    class CWindow : public Base::CNode<CWindow>, public Engine::IRenderable
    {
        BASE_DECLARE_TYPE(CWindow, Base::CNode<CWindow>, Engine::IRenderable)
    public:
        using WindowSubscriber = Base::CEventSubscriber<void(CWindow*)>;

        // Position (0, 0), size unset, design size (100, 100), anchors
        // Left|Top, visible, the default style and no style class.
        explicit CWindow(const Base::CCRCString& _name);
        // Destroys the children that are still attached, then leaves the
        // parent, if any.
        ~CWindow() override;

        // Tree hooks: see the class comment of each override.
        void OnChildAdded(CWindow* _pChild) override;
        void OnChildRemoving(CWindow* _pChild) override;
        // Resolves the style and takes the new parent's size for unset
        // components (without OnResized), then does the same for every child.
        void OnParentChanged(CWindow* _pPreviousParent) override;
        // Updates every child, first to last, visible or not. A class whose
        // Update does work of its own (timers, fades, animations) declares it
        // with SetTicking, so that containers that skip the children out of
        // their view still update it.
        virtual void Update(float _fDt);
        virtual void OnShow() {}
        virtual void OnHide() {}
        // Told of every window of a subtree that was shown, hidden or moved,
        // parents before children. What now lies under the pointer the GUI
        // manager tells with a move of no movement (NotePlacementChanged);
        // this is for what no move reaches: a hidden window.
        virtual void OnPlacementChanged();
        // Whether the window and every parent above it are visible.
        bool IsShownInTree() const;
        // Widgets take their look from GetCurrentStyleClass here.
        virtual void OnStyleChanged() {}
        // Selects the class's variant for the new flags and calls
        // OnStyleChanged; nothing without a style class.
        virtual void OnStateFlagsChanged(std::uint32_t _uPreviousFlags);
        // Lays every child out by its anchors.
        virtual void OnResized(const Maths::C2DSize<float>& _previousSize, const Maths::C2DSize<float>& _newSize);
        virtual void OnMoved(const Maths::C2DVector<float>& _vPreviousPosition,
                             const Maths::C2DVector<float>& _vNewPosition)
        {
            (void)_vPreviousPosition;
            (void)_vNewPosition;
        }

        // Draws the visible children, first to last; nothing when hidden.
        void Render(Engine::CRenderTarget*& _pTarget) override;

        // Told after a child's position or size was set (its own OnMoved or
        // OnResized done), with what it was before.
        virtual void OnChildGeometryChanged(CWindow* _pChild, const Maths::C2DVector<float>& _vPreviousPosition,
                                            const Maths::C2DSize<float>& _previousSize)
        {
            (void)_pChild;
            (void)_vPreviousPosition;
            (void)_previousSize;
        }
        // Told when a child's subtree starts or stops holding a window that
        // ticks (IsTickingSubtree).
        virtual void OnChildTickingChanged(CWindow* _pChild) { (void)_pChild; }
        // Whether this window or one below it has declared that its Update
        // does work of its own.
        bool IsTickingSubtree() const { return m_uTickingWindows != 0; }
        // Grows from the first child to the last: orders two children of one
        // parent without walking the siblings between them.
        std::int64_t GetSiblingOrder() const { return m_iSiblingOrder; }

        // Geometry. The setters always notify, also when nothing changed.
        const Maths::C2DVector<float>& GetPosition() const { return m_vPosition; }
        float GetPosX() const { return m_vPosition.x; }
        float GetPosY() const { return m_vPosition.y; }
        void SetPosition(const Maths::C2DVector<float>& _vPosition);
        void SetPosX(float _fX);
        void SetPosY(float _fY);
        const Maths::C2DSize<float>& GetSize() const { return m_Size; }
        float GetWidth() const { return m_Size.width; }
        float GetHeight() const { return m_Size.height; }
        // OnResized receives the previous size with each unset component
        // replaced by the design size's.
        void SetSize(const Maths::C2DSize<float>& _size);
        void SetWidth(float _fWidth);
        void SetHeight(float _fHeight);
        const Maths::C2DSize<float>& GetDesignSize() const { return m_DesignSize; }
        void SetDesignSize(const Maths::C2DSize<float>& _size) { m_DesignSize = _size; }
        std::uint32_t GetAnchors() const { return m_uAnchors; }
        // Takes effect at the parent's next resize.
        void SetAnchors(std::uint32_t _uAnchors) { m_uAnchors = _uAnchors; }

        Maths::C2DVector<float> GetAbsolutePosition() const;
        Maths::CRect<float> GetAbsoluteRect() const;
        // The absolute rectangle cut by every ancestor's; (0, 0, 0, 0) when
        // some ancestor does not overlap it (touching edges overlap).
        Maths::CRect<float> GetClippedRect() const;
        // Inclusive test against the clipped rectangle; false when clipping
        // left nothing of the window.
        bool ContainsPoint(const Maths::C2DVector<float>& _vPoint) const;

        // Identity and user data. Only the name's CRC is kept.
        const Base::CCRCString& GetName() const { return m_Name; }
        // Where a window built by the component factory comes from: its
        // type and file ("GameButton of Data\GUI\Game.ahskvcci"); empty for
        // the others.
        const Base::CString& GetOrigin() const { return m_pOrigin ? *m_pOrigin : Base::CString::Empty(); }
        // The text is shared: every window of a type holds the type's one.
        void SetOrigin(std::shared_ptr<const Base::CString> _pOrigin) { m_pOrigin = std::move(_pOrigin); }
        // The origin of the window or of its nearest ancestor that has one,
        // with the origins of the ancestors above it: "the component
        // GameButton of Data\GUI\Game.ahskvcci, in MainMenu of ...". Empty
        // when no window of the chain has one.
        Base::CString DescribeOrigin() const;
        void SetName(const Base::CCRCString& _name) { m_Name = _name; }
        std::uint32_t GetTag() const { return m_uTag; }
        void SetTag(std::uint32_t _uTag) { m_uTag = _uTag; }

        // Visibility. The children's flags are not touched: a hidden window
        // hides its subtree because drawing and input stop at it.
        void Show();
        void Hide();
        void SetVisible(bool _bVisible);
        bool IsVisible() const { return m_bVisible; }
        void RegisterToEventShown(WindowSubscriber* _pSubscriber) { m_EventShown.Subscribe(_pSubscriber); }
        void UnregisterFromEventShown(WindowSubscriber* _pSubscriber) { m_EventShown.Unsubscribe(_pSubscriber); }
        void RegisterToEventHidden(WindowSubscriber* _pSubscriber) { m_EventHidden.Subscribe(_pSubscriber); }
        void UnregisterFromEventHidden(WindowSubscriber* _pSubscriber) { m_EventHidden.Unsubscribe(_pSubscriber); }

        // Style. SetStyle stores the handle (putting the previous one back
        // when the new valid style lacks the window's class while the
        // previous style was valid) and passes the same handle to every child.
        void SetStyle(const Engine::CTypedResourceHandle<CStyle>& _hStyle);
        const Engine::CTypedResourceHandle<CStyle>& GetStyle() const { return m_hStyle; }
        // Stores the name and resolves; when no class is found for it, a
        // previous non-empty name is put back.
        void SetStyleClassName(const Base::CCRCString& _name);
        void SetStyleClassName(const Base::CString& _strName) { SetStyleClassName(Base::CCRCString(_strName)); }
        void SetStyleClassName(const char* _szName) { SetStyleClassName(Base::CCRCString(_szName)); }
        const Base::CCRCString& GetStyleClassName() const { return m_StyleClassName; }
        // Finds the class of the name in the window's style (the parent's
        // when the window has none) and selects its variant for the state
        // flags. False, with the class left as described by the window's
        // rules, when there is no style or no such class.
        bool ResolveStyle();
        const CStyleClass* GetStyleClass() const { return m_pStyleClass; }
        // The variant widgets draw with; null before a class was found.
        const CStyleClass* GetCurrentStyleClass() const { return m_pCurrentStyleClass; }

        // State flags, applied to the whole subtree, each window notified
        // after its own subtree. 0 does nothing.
        void AddStateFlags(std::uint32_t _uFlags);
        void RemoveStateFlags(std::uint32_t _uFlags);
        std::uint32_t GetStateFlags() const { return m_uStateFlags; }

        // Tree.
        using Base::CNode<CWindow>::GetChild;
        // FindChild with the CRC of the text.
        CWindow* GetChild(const Base::CString& _strName) const { return FindChild(Base::CCRCString(_strName)); }
        // The first descendant of that name, depth first, each child before
        // its subtree and each subtree before the next sibling; null when
        // there is none. The window's own name is not compared.
        CWindow* FindChild(const Base::CCRCString& _name) const;
        // Removes the child and destroys it with its subtree. A window that
        // is not a child of this one is reported and left alone.
        void DestroyChild(CWindow* _pChild);
        // The component factory's DestroyComponent: the window and its
        // subtree, children first, each after it has left its parent. Null
        // is ignored.
        static void DestroyComponent(CWindow* _pWindow);

    protected:
        // The clipped rectangle, and whether any of the window is left.
        bool ComputeClippedRect(Maths::CRect<float>& _rect) const;
        // Declares whether the window's Update does work of its own now.
        void SetTicking(bool _bTicking);

    private:
        // OnPlacementChanged for the subtree, and the GUI manager told.
        void PlacementChanged();
        // Adds _iDelta to the ticking count of _pWindow and of each of its
        // ancestors, telling each parent whose child starts or stops ticking.
        static void AddTicking(CWindow* _pWindow, std::int64_t _iDelta);

        // The anchor layout of one child for this window's resize.
        void ApplyAnchors(CWindow* _pChild, const Maths::C2DSize<float>& _previousSize,
                          const Maths::C2DSize<float>& _newSize);

        const CStyleClass* m_pCurrentStyleClass = nullptr;
        Base::CEvent<void(CWindow*)> m_EventShown;
        Base::CEvent<void(CWindow*)> m_EventHidden;
        Maths::C2DVector<float> m_vPosition{0.0f, 0.0f};
        Maths::C2DSize<float> m_Size{-1.0f, -1.0f};
        Maths::C2DSize<float> m_DesignSize{100.0f, 100.0f};
        std::uint32_t m_uTag = 0;
        Engine::CTypedResourceHandle<CStyle> m_hStyle;
        // The style the class pointers point into, held so that they never
        // outlive it whatever the style handle becomes.
        Engine::CTypedResourceHandle<CStyle> m_hResolvedStyle;
        Base::CCRCString m_StyleClassName;
        const CStyleClass* m_pStyleClass = nullptr;
        std::uint32_t m_uStateFlags = 0;
        std::uint32_t m_uAnchors = CAnchorType::Default;
        Base::CCRCString m_Name;
        std::shared_ptr<const Base::CString> m_pOrigin;
        std::int64_t m_iSiblingOrder = 0;
        // The windows of the subtree, this one included, that tick.
        std::uint32_t m_uTickingWindows = 0;
        bool m_bTicking = false;
        bool m_bVisible = true;
    };
}
