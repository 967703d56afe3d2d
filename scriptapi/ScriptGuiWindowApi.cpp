// Section 18 of the script interface: the GUI's window types.
//   the enum "Anchors", "CWindow" with "CWindowEventHandler" and its methods
//   the enums "Orientation", "Anchor" and "TextAlign"
//   the 29 widget types, then the four widget handler types
//   for each widget type: its method set, Create<type>, DestroyComponent
#include "base/Node.h"
#include "gui/core/AnchorType.h"
#include "gui/core/BuiltInTypes.h"
#include "gui/core/Orientation.h"
#include "scriptapi/ScriptApiSections.h"
#include "scriptapi/ScriptEnumValues.h"
#include "scriptapi/ScriptGuiFunctions.h"
#include "scriptapi/ScriptGuiMethodSets.h"

namespace Scripting
{
    namespace
    {
        // The method set each widget type is registered with.
        template <class T>
        void RegisterWidgetMethods(CScriptApiType<T>& _type)
        {
            // Covers any built-in type that has no overload of its own below: the window set only.
            RegisterWindowMethods(_type);
        }
        // These are plain overloads, not specialisations. On an exact match the non-template
        // function is preferred over the template, so each listed class gets its own set.
        void RegisterWidgetMethods(CScriptApiType<GUI::CImage>& _type) { RegisterImageMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CText>& _type) { RegisterTextMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CButton>& _type) { RegisterButtonMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CURLButton>& _type) { RegisterURLButtonMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CRadioButton>& _type) { RegisterRadioButtonMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CCheckBox>& _type) { RegisterCheckBoxMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CForm>& _type) { RegisterFormMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CLinkedForm>& _type) { RegisterLinkedFormMethods(_type); }
        // Input, message and pop-up boxes get the form set alone. Showing them and their results
        // belong to the manager section.
        void RegisterWidgetMethods(CScriptApiType<GUI::CInputBox>& _type) { RegisterFormMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CMessageBox>& _type) { RegisterFormMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CPopupForm>& _type) { RegisterFormMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CGauge>& _type) { RegisterGaugeMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CFrame>& _type) { RegisterFrameMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CScrollableFrame>& _type) { RegisterFrameMethods(_type); }
        // The component, text box, list box item, tree view node, combo box and combo box item all
        // share the 40-method text-and-image set.
        void RegisterWidgetMethods(CScriptApiType<GUI::CComponent>& _type) { RegisterTextAndImageMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CSkinDisplay>& _type) { RegisterSkinDisplayMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CSlider>& _type) { RegisterSliderMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CTextBox>& _type) { RegisterTextAndImageMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CListBoxItem>& _type) { RegisterTextAndImageMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CTreeViewNode>& _type)
        {
            RegisterTextAndImageMethods(_type);
        }
        void RegisterWidgetMethods(CScriptApiType<GUI::CSubMenu>& _type) { RegisterSubMenuMethods(_type); }
        // A sub-menu item gets the full button set, click event and CButton conversions included,
        // unlike the sub-menu itself.
        void RegisterWidgetMethods(CScriptApiType<GUI::CSubMenuItem>& _type) { RegisterButtonMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CComboBox>& _type) { RegisterTextAndImageMethods(_type); }
        void RegisterWidgetMethods(CScriptApiType<GUI::CComboBoxItem>& _type)
        {
            RegisterTextAndImageMethods(_type);
        }
    }

    // The order is: enums, then CWindow and its handler, then every widget type name, then the
    // widget handlers, and only then the method sets and functions whose declarations name them.
    void RegisterGuiWindowSection(CScriptApiRegistry& _registry)
    {
        using GUI::CAnchorType;
        // The same native CAnchorType values as the Anchor enum below, plus All.
        RegisterEnumWithValues(_registry, "Anchors",
                               {{"None", CAnchorType::None},
                                {"Left", CAnchorType::Left},
                                {"Top", CAnchorType::Top},
                                {"Right", CAnchorType::Right},
                                {"Bottom", CAnchorType::Bottom},
                                {"Default", CAnchorType::Default},
                                {"All", CAnchorType::All}});

        // CWindow is registered and kept before its handler type. The WindowEvent signature names
        // CWindow, and the event methods name CWindowEventHandler.
        CScriptApiType<GUI::CWindow> window = _registry.ReferenceType<GUI::CWindow>("CWindow");
        _registry.EventHandler<void(GUI::CWindow*)>("void WindowEvent(CWindow@ _pSender)", "CWindowEventHandler");
        // Only the window set: the if constexpr in RegisterWindowMethods adds no conversion of
        // CWindow to itself.
        RegisterWindowMethods(window);
        // The CWindow overload of DestroyComponent. Each widget type gets its own overload further
        // down, so a typed handle matches exactly.
        _registry.Function("void DestroyComponent(CWindow@)", &GUI::DestroyTypedComponent<GUI::CWindow>);

        // Orientation and TextAlign have to exist before the gauge and text sets, which name them
        // in SetOrientation and SetTextAlign.
        RegisterEnumWithValues(_registry, "Orientation",
                               {{"TopToBottom", GUI::Orientation::TopToBottom},
                                {"BottomToTop", GUI::Orientation::BottomToTop},
                                {"LeftToRight", GUI::Orientation::LeftToRight},
                                {"RightToLeft", GUI::Orientation::RightToLeft}});
        // The anchor bits again, without "All".
        RegisterEnumWithValues(_registry, "Anchor",
                               {{"Top", CAnchorType::Top},
                                {"Bottom", CAnchorType::Bottom},
                                {"Left", CAnchorType::Left},
                                {"Right", CAnchorType::Right},
                                {"Default", CAnchorType::Default},
                                {"None", CAnchorType::None}});
        RegisterEnumWithValues(_registry, "TextAlign",
                               {{"LeftAligned", Engine::TextAlign::LeftAligned},
                                {"RightAligned", Engine::TextAlign::RightAligned},
                                {"Centered", Engine::TextAlign::Centered},
                                {"Justified", Engine::TextAlign::Justified}});

// First pass over the built-in types: only the script type names, taken from the class names.
// After it, any declaration can name any widget type, as GetTextComponent does with CText@.
#define HM_REGISTER_WIDGET_TYPE(Keyword, Class) _registry.ReferenceType<GUI::Class>(#Class);
        HM_GUI_BUILT_IN_TYPES(HM_REGISTER_WIDGET_TYPE)
#undef HM_REGISTER_WIDGET_TYPE

        _registry.EventHandler<void(GUI::CButton*)>("void ButtonEvent (CButton@)", "CButtonEventHandler");
        // Each handler type names a widget type, so it follows the first pass. It must come before
        // the second pass, whose click, checked, selected and value-changed events name these
        // handlers.
        _registry.EventHandler<void(GUI::CCheckBox*)>("void CheckBoxEvent (CCheckBox@)", "CCheckBoxEventHandler");
        _registry.EventHandler<void(GUI::CRadioButton*)>("void RadioButtonEvent(CRadioButton@)",
                                                         "CRadioButtonEventHandler");
        // CGaugeEventHandler covers sliders too, since sliders inherit the gauge set.
        _registry.EventHandler<void(GUI::CGauge*)>("void GaugeEvent (CGauge@)", "CGaugeEventHandler");

        // Registrars made on the spot: the types are registered above.
#define HM_REGISTER_WIDGET_METHODS(Keyword, Class)                                                           \
    {                                                                                                        \
        CScriptApiType<GUI::Class> type(_registry,                                                           \
                                        CScriptTypeRegistrar<GUI::Class>(_registry.GetCompiler(), #Class)); \
        RegisterWidgetMethods(type);                                                                         \
        _registry.Function(#Class "@ Create" #Keyword "(const CString&in _strType, const CString&in _strName)", \
                           &GUI::Create##Keyword);                                                           \
        _registry.Function("void DestroyComponent(" #Class "@ _p" #Keyword ")",                              \
                           &GUI::DestroyTypedComponent<GUI::Class>);                                         \
    }
        // Second pass: for each class registered in the first pass, it builds a registrar and
        // picks the method set by overload. It then binds Create plus the keyword to the function
        // defined in ScriptGuiFunctions.cpp, and adds a DestroyComponent overload for that class.
        HM_GUI_BUILT_IN_TYPES(HM_REGISTER_WIDGET_METHODS)
#undef HM_REGISTER_WIDGET_METHODS
    }
}
