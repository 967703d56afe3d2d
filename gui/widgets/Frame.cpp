/*
 * Routes keyboard and mouse input from the frame to its children. Each callback wraps the matching
 * child call in a lambda and passes it to the header's offering helpers, which stop at the first
 * visible listener that returns true. Key presses, releases and holds are offered first child to
 * last, while characters and every mouse event go last to first. The mouse callbacks pass no
 * point, so no hit test is made. Destruction removes children one at a time until none is left.
 */
#include "gui/widgets/Frame.h"

namespace GUI
{
    CFrame::CFrame(const Base::CCRCString& _name) : CWindow(_name) {}

    CFrame::~CFrame()
    {
        // The qualified call makes explicit that the frame's own version runs here; a subclass's
        // version is not reached from this destructor.
        CFrame::DestroyAllComponents();
    }

    void CFrame::DestroyAllComponents()
    {
        // The first child is read again on each pass, so no pointer to a destroyed child is kept.
        // The loop ends only once DestroyChild has unlinked every child.
        while (CWindow* pChild = GetFirstChild())
            DestroyChild(pChild);
    }

    bool CFrame::OnKeyPressed(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey)
    {
        return OfferToKeyboardChildren(
            true, [&](Engine::IHandlesKeyboardEvents& _child) { return _child.OnKeyPressed(_pKeyboard, _eKey); });
    }

    bool CFrame::OnKeyReleased(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey)
    {
        return OfferToKeyboardChildren(
            true, [&](Engine::IHandlesKeyboardEvents& _child) { return _child.OnKeyReleased(_pKeyboard, _eKey); });
    }

    bool CFrame::OnKeyHeld(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey)
    {
        return OfferToKeyboardChildren(
            true, [&](Engine::IHandlesKeyboardEvents& _child) { return _child.OnKeyHeld(_pKeyboard, _eKey); });
    }

    bool CFrame::OnCharacter(const Engine::CKeyboard* _pKeyboard, std::uint8_t _uCharacter)
    {
        // false: characters go last to first, unlike the three other key events.
        return OfferToKeyboardChildren(false, [&](Engine::IHandlesKeyboardEvents& _child) {
            return _child.OnCharacter(_pKeyboard, _uCharacter);
        });
    }

    bool CFrame::OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        // A null point means no hit test: the top visible mouse listener is asked first, wherever
        // the cursor is.
        return OfferToMouseChildren(
            nullptr, [&](Engine::IHandlesMouseEvents& _child) { return _child.OnMouseButtonPressed(_pMouse, _eButton); });
    }

    bool CFrame::OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        return OfferToMouseChildren(nullptr, [&](Engine::IHandlesMouseEvents& _child) {
            return _child.OnMouseButtonReleased(_pMouse, _eButton);
        });
    }

    bool CFrame::OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement)
    {
        return OfferToMouseChildren(
            nullptr, [&](Engine::IHandlesMouseEvents& _child) { return _child.OnMouseMoved(_pMouse, _vMovement); });
    }

    bool CFrame::OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta)
    {
        return OfferToMouseChildren(
            nullptr, [&](Engine::IHandlesMouseEvents& _child) { return _child.OnMouseWheel(_pMouse, _fDelta); });
    }
}
