#pragma once

#include "base/TypeInfo.h"
#include "engine/platform/InputListeners.h"
#include "gui/core/Window.h"

namespace GUI
{
    // A container that offers keyboard and mouse input to its visible
    // children that listen to it, until one takes it. Key presses, releases
    // and holds go to the children first to last; characters and mouse
    // events last to first (the last child lies on top), without testing
    // where the mouse is.
    class CFrame : public CWindow, public Engine::IHandlesKeyboardEvents, public Engine::IHandlesMouseEvents
    {
        BASE_DECLARE_TYPE(CFrame, CWindow, Engine::IHandlesKeyboardEvents, Engine::IHandlesMouseEvents)
    public:
        explicit CFrame(const Base::CCRCString& _name);
        // Destroys every child first.
        ~CFrame() override;

        // Destroys the children, first child first, each with its subtree.
        virtual void DestroyAllComponents();

        bool OnKeyPressed(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey) override;
        bool OnKeyReleased(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey) override;
        bool OnKeyHeld(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey) override;
        bool OnCharacter(const Engine::CKeyboard* _pKeyboard, std::uint8_t _uCharacter) override;
        bool OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement) override;
        bool OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta) override;

    protected:
        // Offers the event to the visible keyboard (or mouse) listeners among
        // the children in the given direction, until one returns true. With
        // _pPoint, only children whose clipped rectangle holds it are asked.
        template <class TFunction>
        bool OfferToKeyboardChildren(bool _bFirstToLast, TFunction _function) const
        {
            return OfferToChildren<Engine::IHandlesKeyboardEvents>(_bFirstToLast, nullptr, _function);
        }
        template <class TFunction>
        bool OfferToMouseChildren(const Maths::C2DVector<float>* _pPoint, TFunction _function) const
        {
            return OfferToChildren<Engine::IHandlesMouseEvents>(false, _pPoint, _function);
        }

    private:
        template <class TListener, class TFunction>
        bool OfferToChildren(bool _bFirstToLast, const Maths::C2DVector<float>* _pPoint, TFunction _function) const
        {
            for (CWindow* pChild = _bFirstToLast ? GetFirstChild() : GetLastChild(); pChild;
                 pChild = _bFirstToLast ? pChild->GetNextSibling() : pChild->GetPreviousSibling())
            {
                if (!pChild->IsVisible() || (_pPoint && !pChild->ContainsPoint(*_pPoint)))
                    continue;
                TListener* pListener = Base::DynamicCast<TListener>(pChild);
                if (pListener && _function(*pListener))
                    return true;
            }
            return false;
        }
    };
}
