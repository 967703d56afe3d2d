/*
 * Provides template registrars that bind the GUI's native member functions to script types, one
 * registrar per widget family. Each one calls the registrar it builds on before adding its own
 * members, so a slider runs through the window, text-and-image and gauge sets before its own.
 * MemberOf converts a member pointer of a base class into one of the registered class and checks
 * at compile time that the base really is a base. The window, button and form registrars also
 * register conversions to their own script type, except when registering that type itself. The
 * window section registers the enums, handler types and all widget types before calling any of
 * these.
 */
#pragma once

#include "base/Node.h"
#include "base/String.h"
#include "gui/core/Window.h"
#include "gui/widgets/ButtonBase.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/Component.h"
#include "gui/widgets/Form.h"
#include "gui/widgets/Frame.h"
#include "gui/widgets/Gauge.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/LinkedForm.h"
#include "gui/widgets/RadioButton.h"
#include "gui/widgets/SkinDisplay.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/SubMenu.h"
#include "gui/widgets/Text.h"
#include "gui/widgets/URLButton.h"
#include "scriptapi/ScriptApiRegistry.h"

#include <cstdint>
#include <type_traits>

// The method sets of the GUI's script types. A set registers the set it
// extends first, on the same type, then its own methods, so a type has
// exactly the methods of the sets in its chain. Every member is bound
// through a pointer typed for the registered class: a member of a base
// that does not start the class (the text and image interfaces) carries
// its adjustment, and a virtual one reaches the object's override.
namespace Scripting
{
    // The member of a base as a member of T.
    template <class T, class TBase, class TFunction>
    TFunction T::*MemberOf(TFunction TBase::*_pMember)
    {
        // For example, MemberOf<CSlider>(&CGauge::SetValue) deduces TFunction as void(float) and
        // yields void (CSlider::*)(float). A member of a class that T does not derive from is
        // rejected here rather than at the call.
        static_assert(std::is_base_of_v<TBase, T>, "the member must belong to the class or one of its bases");
        // This is the language's implicit conversion from a pointer to a base member to a pointer
        // to a derived member. For a base that does not start the object, the conversion carries
        // the offset.
        return _pMember;
    }

    // The 34 methods every window type has; then, on a type other than
    // "CWindow", the conversions with "CWindow".
    template <class T>
    void RegisterWindowMethods(CScriptApiType<T>& _type)
    {
        using GUI::CWindow;
        using TNode = Base::CNode<CWindow>;
        // Each Method returns the type, so the chain continues. The TNode members require T to
        // derive from Base::CNode<CWindow>, which MemberOf checks.
        _type.Method("const CFloat2& GetPosition()const", MemberOf<T>(&CWindow::GetPosition))
            .Method("const CSize2f& GetSize()const", MemberOf<T>(&CWindow::GetSize))
            .Method("void SetDesignSize(const CSize2f&in _designSize)const", MemberOf<T>(&CWindow::SetDesignSize))
            .Method("void SetPosition(const CFloat2&in _vPosition)", MemberOf<T>(&CWindow::SetPosition))
            .Method("void SetPosX(float _fPosX)", MemberOf<T>(&CWindow::SetPosX))
            .Method("void SetPosY(float _fPosY)", MemberOf<T>(&CWindow::SetPosY))
            .Method("void SetWidth(float _fWidth)", MemberOf<T>(&CWindow::SetWidth))
            .Method("void SetHeight(float _fHeight)", MemberOf<T>(&CWindow::SetHeight))
            .Method("float GetPosX()", MemberOf<T>(&CWindow::GetPosX))
            .Method("float GetPosY()", MemberOf<T>(&CWindow::GetPosY))
            .Method("float GetWidth()", MemberOf<T>(&CWindow::GetWidth))
            .Method("float GetHeight()", MemberOf<T>(&CWindow::GetHeight))
            .Method("void SetSize(const CSize2f&in _size)", MemberOf<T>(&CWindow::SetSize))
            .Method("void SetTag(uint _userValue)", MemberOf<T>(&CWindow::SetTag))
            .Method("uint GetTag()const", MemberOf<T>(&CWindow::GetTag))
            .Method("void Show()", MemberOf<T>(&CWindow::Show))
            .Method("void Hide()", MemberOf<T>(&CWindow::Hide))
            .Method("bool IsVisible()const", MemberOf<T>(&CWindow::IsVisible))
            .Method("void SetVisible(bool _bVisible)", MemberOf<T>(&CWindow::SetVisible))
            .Method("void AddChildOnFront(CWindow@ _pChild)", MemberOf<T>(&TNode::AddChildOnFront))
            .Method("void AddChildOnEnd(CWindow@ _pChild)", MemberOf<T>(&TNode::AddChildOnEnd))
            .Method("void RemoveChild(CWindow@ _pChild)", MemberOf<T>(&TNode::RemoveChild))
            .Method("void SetStyleClassName(const CString&in _className)",
                    MemberOf<T>(static_cast<void (CWindow::*)(const Base::CString&)>(&CWindow::SetStyleClassName)))
            .Method("CWindow@ GetParent() const", MemberOf<T>(&TNode::GetParent))
            .Method("CWindow@ GetFirstChild() const", MemberOf<T>(&TNode::GetFirstChild))
            .Method("CWindow@ GetNextSibling() const", MemberOf<T>(&TNode::GetNextSibling))
            .Method("CWindow@ GetChild(uint _index) const",
                    MemberOf<T>(static_cast<CWindow* (TNode::*)(std::uint32_t) const>(&TNode::GetChild)))
            .Method("CWindow@ GetChild(const CString&in)",
                    MemberOf<T>(static_cast<CWindow* (CWindow::*)(const Base::CString&) const>(&CWindow::GetChild)))
            .Method("void SetAnchors(uint _anchors)", MemberOf<T>(&CWindow::SetAnchors))
            .Method("uint GetChildCount() const", MemberOf<T>(&TNode::GetChildCount))
            .Method("void RegisterToEventShown(CWindowEventHandler@+ _windowEventHandler)",
                    MemberOf<T>(&CWindow::RegisterToEventShown))
            .Method("void RegisterToEventHidden(CWindowEventHandler@+ _windowEventHandler)",
                    MemberOf<T>(&CWindow::RegisterToEventHidden))
            .Method("void UnregisterFromEventShown(CWindowEventHandler@+ _windowEventHandler)",
                    MemberOf<T>(&CWindow::UnregisterFromEventShown))
            .Method("void UnregisterFromEventHidden(CWindowEventHandler@+ _windowEventHandler)",
                    MemberOf<T>(&CWindow::UnregisterFromEventHidden));
        // Skipped for CWindow itself, which would otherwise get conversions to its own type. Every
        // other type passes through here once, since every chain starts at the window set.
        if constexpr (!std::is_same_v<T, CWindow>)
            _type.template ImplicitCast<CWindow>("CWindow").template Cast<CWindow>("CWindow");
    }

    // The "Text" and "Image" parts of a component, through its text and
    // image interfaces, so a text box's own SetText runs for a text box.
    template <class T>
    void RegisterTextAndImageMethods(CScriptApiType<T>& _type)
    {
        // A text-and-image type thus has the 34 window methods plus these six, 40 in all.
        RegisterWindowMethods(_type);
        // GetImageComponent and GetTextComponent return CImage@ and CText@. Those names resolve
        // because the window section registers all widget types before any method set runs.
        _type.Method("void SetText(const CString&in _strText)", MemberOf<T>(&GUI::IHasText::SetText))
            .Method("const CString& GetText()const", MemberOf<T>(&GUI::IHasText::GetText))
            .Method("void SetImage(const CMaterial&in _material)", MemberOf<T>(&GUI::IHasImage::SetImage))
            .Method("void SetImageName(const CFileName&in _materialFileName)",
                    MemberOf<T>(&GUI::IHasImage::SetImageName))
            .Method("CImage@ GetImageComponent() const", MemberOf<T>(&GUI::IHasImage::GetImageComponent))
            .Method("CText@ GetTextComponent() const", MemberOf<T>(&GUI::IHasText::GetTextComponent));
    }

    // The enabled and locked states of every kind of button.
    template <class T>
    void RegisterButtonStateMethods(CScriptApiType<T>& _type)
    {
        using GUI::CButtonBase;
        // 40 text-and-image methods plus these seven give 47.
        RegisterTextAndImageMethods(_type);
        _type.Method("bool IsEnabled()const", MemberOf<T>(&CButtonBase::IsEnabled))
            .Method("void Enable()", MemberOf<T>(&CButtonBase::Enable))
            .Method("void Disable()", MemberOf<T>(&CButtonBase::Disable))
            .Method("bool IsLocked()const", MemberOf<T>(&CButtonBase::IsLocked))
            .Method("void SetLocked(bool _bLocked)const", MemberOf<T>(&CButtonBase::SetLocked))
            .Method("void Lock()", MemberOf<T>(&CButtonBase::Lock))
            .Method("void Unlock()", MemberOf<T>(&CButtonBase::Unlock));
    }

    // The click event; then, on a type other than "CButton", the
    // conversions with "CButton".
    template <class T>
    void RegisterButtonMethods(CScriptApiType<T>& _type)
    {
        using GUI::CButton;
        // A button has the 47 state methods plus the two click members, 49 in all.
        RegisterButtonStateMethods(_type);
        _type.Method("void RegisterToEventClick(const CButtonEventHandler@+ _buttonEventHandler)",
                     MemberOf<T>(&CButton::RegisterToEventClick))
            .Method("void UnregisterFromEventClick(CButtonEventHandler@+ _buttonEventHandler)",
                    MemberOf<T>(&CButton::UnregisterFromEventClick));
        // Skipped for CButton itself. URL buttons and sub-menu items pass through here, so they
        // get the CButton conversions.
        if constexpr (!std::is_same_v<T, CButton>)
            _type.template Cast<CButton>("CButton").template ImplicitCast<CButton>("CButton");
    }

    template <class T>
    void RegisterURLButtonMethods(CScriptApiType<T>& _type)
    {
        using GUI::CURLButton;
        // The full button set, CButton conversions included, then three URL members: 52 methods.
        RegisterButtonMethods(_type);
        _type.Method("void SetURL(const CString&in _strURL)", MemberOf<T>(&CURLButton::SetURL))
            .Method("void SetFileName(const CFileName&in _fileName)", MemberOf<T>(&CURLButton::SetFileName))
            .Method("void GoToURL()", MemberOf<T>(&CURLButton::GoToURL));
    }

    template <class T>
    void RegisterRadioButtonMethods(CScriptApiType<T>& _type)
    {
        using GUI::CRadioButton;
        // Radio buttons and check boxes extend the state set, not the button set, so they have no
        // click event and no conversion to CButton. A radio button has 47 + 7 = 54 methods.
        RegisterButtonStateMethods(_type);
        _type
            .Method("void RegisterToEventSelected(const CRadioButtonEventHandler@+ _radioButtonEventHandler)",
                    MemberOf<T>(&CRadioButton::RegisterToEventSelected))
            .Method("void UnregisterFromEventSelected(const CRadioButtonEventHandler@+ _radioButtonEventHandler)",
                    MemberOf<T>(&CRadioButton::UnregisterFromEventSelected))
            .Method("void RegisterToEventUnselected(const CRadioButtonEventHandler@+ _radioButtonEventHandler)",
                    MemberOf<T>(&CRadioButton::RegisterToEventUnselected))
            .Method("void UnregisterFromEventUnselected(const CRadioButtonEventHandler@+ _radioButtonEventHandler)",
                    MemberOf<T>(&CRadioButton::UnregisterFromEventUnselected))
            .Method("void Select()", MemberOf<T>(&CRadioButton::Select))
            .Method("void Unselect()", MemberOf<T>(&CRadioButton::Unselect))
            .Method("bool IsSelected() const", MemberOf<T>(&CRadioButton::IsSelected));
    }

    template <class T>
    void RegisterCheckBoxMethods(CScriptApiType<T>& _type)
    {
        using GUI::CCheckBox;
        // The same base as the radio button: 47 state methods plus six check members, 53 in all.
        RegisterButtonStateMethods(_type);
        _type
            .Method("void RegisterToEventCheckedChanged(const CCheckBoxEventHandler@+ _checkboxEventHandler)",
                    MemberOf<T>(&CCheckBox::RegisterToEventCheckedChanged))
            .Method("void UnregisterFromEventCheckedChanged(const CCheckBoxEventHandler@+ _checkboxEventHandler)",
                    MemberOf<T>(&CCheckBox::UnregisterFromEventCheckedChanged))
            .Method("void Check()", MemberOf<T>(&CCheckBox::Check))
            .Method("void Uncheck()", MemberOf<T>(&CCheckBox::Uncheck))
            .Method("bool IsChecked() const", MemberOf<T>(&CCheckBox::IsChecked))
            .Method("void SetChecked(bool _bChecked)", MemberOf<T>(&CCheckBox::SetChecked));
    }

    template <class T>
    void RegisterImageMethods(CScriptApiType<T>& _type)
    {
        using GUI::CImage;
        // An image extends the plain window set. It binds CImage's own SetImage and SetImageName,
        // not the IHasImage ones, giving 38 methods.
        RegisterWindowMethods(_type);
        _type.Method("void SetImageName(const CFileName&in _imageFileName)", MemberOf<T>(&CImage::SetImageName))
            .Method("void SetImage(const CMaterial&in _material)", MemberOf<T>(&CImage::SetImage))
            .Method("const CMaterial GetImage() const", MemberOf<T>(&CImage::GetImage))
            .Method("void SetForeColor(const CColor&in _color)", MemberOf<T>(&CImage::SetForeColor));
    }

    template <class T>
    void RegisterTextMethods(CScriptApiType<T>& _type)
    {
        using GUI::CText;
        // Likewise, these are CText's own SetText and GetText. The TextAlign enum is registered in
        // the window section before any widget method set.
        RegisterWindowMethods(_type);
        _type.Method("void SetText(const CString&in _strText)", MemberOf<T>(&CText::SetText))
            .Method("const CString& GetText()const", MemberOf<T>(&CText::GetText))
            .Method("void SetColor(const CColor&in _color)", MemberOf<T>(&CText::SetColor))
            .Method("void SetTextAlign(TextAlign _textAlign)", MemberOf<T>(&CText::SetTextAlign));
    }

    template <class T>
    void RegisterSkinDisplayMethods(CScriptApiType<T>& _type)
    {
        using GUI::CSkinDisplay;
        // The window set plus five skin members, 39 in all.
        RegisterWindowMethods(_type);
        _type.Method("void SetScale(float _fValue)", MemberOf<T>(&CSkinDisplay::SetScale))
            .Method("bool IsDynamic()const", MemberOf<T>(&CSkinDisplay::IsDynamic))
            .Method("void SetDynamicMaterial(const CMaterial&in _material, uint _dummyIndex)const",
                    MemberOf<T>(&CSkinDisplay::SetDynamicMaterial))
            .Method("void SetSkinName(const CFileName&in _fileName)", MemberOf<T>(&CSkinDisplay::SetSkinName))
            .Method("void SetAnimationName(const CFileName&in _fileName)",
                    MemberOf<T>(&CSkinDisplay::SetAnimationName));
    }

    // SetValue is the gauge's virtual setter: a slider rounds to its step.
    template <class T>
    void RegisterGaugeMethods(CScriptApiType<T>& _type)
    {
        using GUI::CGauge;
        // Gauges extend text and image but not the button state set, so a gauge has no Enable or
        // Disable, while a slider adds its own. The Orientation enum comes from the window
        // section.
        RegisterTextAndImageMethods(_type);
        _type.Method("void SetValue(float _fValue)", MemberOf<T>(&CGauge::SetValue))
            .Method("float GetValue() const", MemberOf<T>(&CGauge::GetValue))
            .Method("void Increment()", MemberOf<T>(&CGauge::Increment))
            .Method("void SetStep(float _fStep)", MemberOf<T>(&CGauge::SetStep))
            .Method("float GetStep() const", MemberOf<T>(&CGauge::GetStep))
            .Method("void SetMinValue(float _fMinValue)", MemberOf<T>(&CGauge::SetMinValue))
            .Method("void SetMaxValue(float _fMaxValue)", MemberOf<T>(&CGauge::SetMaxValue))
            .Method("float GetMinValue() const", MemberOf<T>(&CGauge::GetMinValue))
            .Method("float GetMaxValue() const", MemberOf<T>(&CGauge::GetMaxValue))
            .Method("void SetOrientation(Orientation _orientation)", MemberOf<T>(&CGauge::SetOrientation))
            .Method("void RegisterToEventValueChanged(CGaugeEventHandler@+ gaugeEventHandler)",
                    MemberOf<T>(&CGauge::RegisterToEventValueChanged))
            .Method("void UnregisterFromEventValueChanged(CGaugeEventHandler@+ gaugeEventHandler)",
                    MemberOf<T>(&CGauge::UnregisterFromEventValueChanged));
    }

    template <class T>
    void RegisterSliderMethods(CScriptApiType<T>& _type)
    {
        using GUI::CSlider;
        // The gauge set has 40 + 12 = 52 methods. The eight slider members bring it to 60.
        RegisterGaugeMethods(_type);
        _type.Method("void SetMinOffset(float _fMinOffset)", MemberOf<T>(&CSlider::SetMinOffset))
            .Method("float GetMinOffset() const", MemberOf<T>(&CSlider::GetMinOffset))
            .Method("void SetMaxOffset(float _fMaxOffset)", MemberOf<T>(&CSlider::SetMaxOffset))
            .Method("float GetMaxOffset() const", MemberOf<T>(&CSlider::GetMaxOffset))
            .Method("bool IsEnabled() const", MemberOf<T>(&CSlider::IsEnabled))
            .Method("void Enable()", MemberOf<T>(&CSlider::Enable))
            .Method("void Disable()", MemberOf<T>(&CSlider::Disable))
            .Method("bool IsSmooth() const", MemberOf<T>(&CSlider::IsSmooth));
    }

    // DestroyAllComponents is the frame's virtual one. Then, on a type
    // other than "CForm", the conversions with "CForm".
    template <class T>
    void RegisterFormMethods(CScriptApiType<T>& _type)
    {
        using GUI::CForm;
        // Forms skip the text-and-image set. Input boxes, message boxes and pop-up forms are
        // registered with this set too, so they get the same members and the CForm conversions.
        RegisterWindowMethods(_type);
        // DestroyAllComponents is a CFrame member, so MemberOf compiles here only because every T
        // given to this set derives from CFrame.
        _type.Method("void DestroyAllComponents()", MemberOf<T>(&GUI::CFrame::DestroyAllComponents))
            .Method("void SetCatchInputs(bool _bSetting)", MemberOf<T>(&CForm::SetCatchInputs))
            .Method("void RegisterToEventMouseButtonDown(CMouseButtonEventHandler@+ _mouseButtonEventHandler)",
                    MemberOf<T>(&CForm::RegisterToEventMouseButtonDown))
            .Method("void RegisterToEventMouseButtonUp(CMouseButtonEventHandler@+ _mouseButtonEventHandler)",
                    MemberOf<T>(&CForm::RegisterToEventMouseButtonUp))
            .Method("void UnregisterFromEventMouseButtonDown(CMouseButtonEventHandler@+ _mouseButtonEventHandler)",
                    MemberOf<T>(&CForm::UnregisterFromEventMouseButtonDown))
            .Method("void UnregisterFromEventMouseButtonUp(CMouseButtonEventHandler@+ _mouseButtonEventHandler)",
                    MemberOf<T>(&CForm::UnregisterFromEventMouseButtonUp));
        // Skipped for CForm itself. Linked forms reach this through RegisterLinkedFormMethods and
        // get the conversions.
        if constexpr (!std::is_same_v<T, CForm>)
            _type.template Cast<CForm>("CForm").template ImplicitCast<CForm>("CForm");
    }

    template <class T>
    void RegisterLinkedFormMethods(CScriptApiType<T>& _type)
    {
        using GUI::CLinkedForm;
        RegisterFormMethods(_type);
        // The two SetNext overloads differ only in their second parameter, a float delay or an
        // Engine::MouseButton value. Each static_cast picks one, and both keep the script name
        // SetNext.
        _type
            .Method("void SetNext(CLinkedForm@ _pNextForm, float _fDelay)",
                    MemberOf<T>(static_cast<void (CLinkedForm::*)(CLinkedForm*, float)>(&CLinkedForm::SetNext)))
            .Method("void SetNext(CLinkedForm@ _pNexForm, MouseButton _buttonToClickToSkip)",
                    MemberOf<T>(static_cast<void (CLinkedForm::*)(CLinkedForm*, Engine::MouseButton::Type)>(
                        &CLinkedForm::SetNext)));
    }

    // A scrollable frame's own DestroyAllComponents spares its scroll bars.
    template <class T>
    void RegisterFrameMethods(CScriptApiType<T>& _type)
    {
        // Used for both CFrame and CScrollableFrame: 35 methods, with no conversion other than the
        // one to CWindow.
        RegisterWindowMethods(_type);
        _type.Method("void DestroyAllComponents()", MemberOf<T>(&GUI::CFrame::DestroyAllComponents));
    }

    // A sub-menu is a form natively but offers scripts none of the form
    // methods.
    template <class T>
    void RegisterSubMenuMethods(CScriptApiType<T>& _type)
    {
        // The window set plus Clear, 35 methods. No CForm conversion is registered here for a
        // sub-menu.
        RegisterWindowMethods(_type);
        _type.Method("void Clear(bool _bDestroyItems)", MemberOf<T>(&GUI::CSubMenu::Clear));
    }
}
