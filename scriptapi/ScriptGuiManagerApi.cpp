// Section 19 of the script interface: modules and the GUI manager.
//   "CGuiModule", "CGuiManager" with its two handler types, GetGuiManager
//   "InputBoxResult", "CInputBoxEventHandler", ShowInputBox (two forms)
//   "MessageBoxResult", "CMessageBoxEventHandler", ShowMessageBox (three forms)
//   ShowPopup
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/core/SystemModule.h"
#include "gui/widgets/InputBox.h"
#include "gui/widgets/MessageBox.h"
#include "gui/widgets/PopupForm.h"
#include "scriptapi/ScriptApiSections.h"
#include "scriptapi/ScriptEnumValues.h"
#include "scriptapi/ScriptGuiMethodSets.h"

namespace Scripting
{
    namespace
    {
        using InputBoxHandler = GUI::CInputBox::ResultSubscriber;
        using MessageBoxHandler = GUI::CMessageBox::ResultSubscriber;

        // The overloads of the script functions: each leaves the texts it
        // does not take empty.
        GUI::CInputBox* ShowInputBoxOk(const Base::CString& _strType, const Base::CString& _strTitle,
                                       const Base::CString& _strMessage, const Base::CString& _strDefaultValue,
                                       const Base::CString& _strOkText, InputBoxHandler* _pHandler)
        {
            // Script calls with six arguments end up here. The cancel slot is passed empty.
            return GUI::ShowInputBox(_strType, _strTitle, _strMessage, _strDefaultValue, _strOkText,
                                     Base::CString(), _pHandler);
        }
        // Script calls with seven arguments end up here. All texts are forwarded unchanged.
        GUI::CInputBox* ShowInputBoxOkCancel(const Base::CString& _strType, const Base::CString& _strTitle,
                                             const Base::CString& _strMessage, const Base::CString& _strDefaultValue,
                                             const Base::CString& _strOkText, const Base::CString& _strCancelText,
                                             InputBoxHandler* _pHandler)
        {
            return GUI::ShowInputBox(_strType, _strTitle, _strMessage, _strDefaultValue, _strOkText, _strCancelText,
                                     _pHandler);
        }
        void ShowMessageBoxYesNoCancel(const Base::CString& _strType, const Base::CString& _strTitle,
                                       const Base::CString& _strMessage, const Base::CString& _strYesText,
                                       const Base::CString& _strNoText, const Base::CString& _strCancelText,
                                       MessageBoxHandler* _pHandler)
        {
            // The fourth text slot of GUI::ShowMessageBox is the Ok text, as ShowMessageBoxOk
            // shows. A yes/no/cancel box leaves it empty and fills slots five to seven.
            GUI::ShowMessageBox(_strType, _strTitle, _strMessage, Base::CString(), _strYesText, _strNoText,
                                _strCancelText, _pHandler);
        }
        void ShowMessageBoxYesNo(const Base::CString& _strType, const Base::CString& _strTitle,
                                 const Base::CString& _strMessage, const Base::CString& _strYesText,
                                 const Base::CString& _strNoText, MessageBoxHandler* _pHandler)
        {
            // Only the Yes and No slots are filled. Ok and Cancel stay empty.
            GUI::ShowMessageBox(_strType, _strTitle, _strMessage, Base::CString(), _strYesText, _strNoText,
                                Base::CString(), _pHandler);
        }
        void ShowMessageBoxOk(const Base::CString& _strType, const Base::CString& _strTitle,
                              const Base::CString& _strMessage, const Base::CString& _strOkText,
                              MessageBoxHandler* _pHandler)
        {
            // Only the Ok slot is filled. Yes, No and Cancel stay empty.
            GUI::ShowMessageBox(_strType, _strTitle, _strMessage, _strOkText, Base::CString(), Base::CString(),
                                Base::CString(), _pHandler);
        }
    }

    // Each declaration names only types registered before it, either in this section or in the
    // window section. CForm, CInputBox and CPopupForm are not registered here; the window section
    // registers every widget type.
    void RegisterGuiManagerSection(CScriptApiRegistry& _registry)
    {
        using GUI::CGuiManager;
        using GUI::CGuiModule;
        // Scripts hold CGuiModule@ handles to native modules. AddForm and RemoveForm work on the
        // same form list that DestroyComponent takes a form out of before destroying it.
        _registry.ReferenceType<CGuiModule>("CGuiModule")
            .Method("void AddForm(CForm@ _pForm)", &CGuiModule::AddForm)
            .Method("void RemoveForm(CForm@ _pForm)", &CGuiModule::RemoveForm)
            .Method("void Clear(bool _bDestroyForms)", &CGuiModule::Clear)
            .Method("void ActivateInputHandle()", &CGuiModule::ActivateInputHandle)
            .Method("void DeactivateInputHandle()", &CGuiModule::DeactivateInputHandle)
            .Method("bool DoesHandleInputs()const", &CGuiModule::DoesHandleInputs)
            .Method("void Hide()", &CGuiModule::Hide)
            .Method("void Show()", &CGuiModule::Show)
            .Method("bool IsVisible()const", &CGuiModule::IsVisible)
            .Method("CForm@ GetForm(const CString&in _strFormName)", &CGuiModule::GetForm);

        // The type is kept in a variable so that the two handler types can be registered before
        // its methods. The FadeIn, FadeOut and style-event declarations name those handler types.
        CScriptApiType<CGuiManager> manager = _registry.ReferenceType<CGuiManager>("CGuiManager");
        // Both handler types take no arguments. One is for the style-loaded event, the other for
        // fade ends.
        _registry.EventHandler<void()>("void StyleLoadedEvent ()", "CStyleLoadedEventHandler");
        _registry.EventHandler<void()>("void FadeEvent ()", "CFadeEventHandler");
        // GetSystemModule also returns a CGuiModule@, so scripts handle the system module the same
        // way as the modules they create. IsStyleAvailable and the style-loaded event let a script
        // find out about a style change.
        manager.Method("CGuiModule@ CreateModule(const CString&in _strModuleName)", &CGuiManager::CreateModule)
            .Method("void DestroyModule(CGuiModule@ _pModule)", &CGuiManager::DestroyModule)
            .Method("void ChangeStyleFromFile(const CFileName&in _styleFileName)", &CGuiManager::ChangeStyleFromFile)
            .Method("bool IsStyleAvailable()const", &CGuiManager::IsStyleAvailable)
            .Method("CGuiModule@ GetModule(const CString&in _strModuleName)", &CGuiManager::GetModule)
            .Method("CGuiModule@ GetSystemModule()", &CGuiManager::GetSystemModule)
            .Method("void FadeIn(const CColor&in _fadeColor, float _fTimeToFade, CFadeEventHandler@+ "
                    "_fadeInEndedEventHandler, CFadeEventHandler@+ _fadeOutEndedEventHandler)",
                    &CGuiManager::FadeIn)
            .Method("void FadeOut(float _fTimeToFade, CFadeEventHandler@+ _fadeOutEndedEventHandler)",
                    &CGuiManager::FadeOut)
            .Method("void ChangeCursorFromFile(const CFileName&in _materialOrSkinFileName)",
                    &CGuiManager::ChangeCursorFromFile)
            .Method("void RegisterToEventStyleLoaded(CStyleLoadedEventHandler@+ _eventStyleLoadedHandler)",
                    &CGuiManager::RegisterToEventStyleLoaded)
            .Method("void UnregisterFromEventStyleLoaded(CStyleLoadedEventHandler@+ _eventStyleLoadedHandler)",
                    &CGuiManager::UnregisterFromEventStyleLoaded)
            .Method("float GetDoubleClickTime()const", &CGuiManager::GetDoubleClickTime);

        // This is the entry point scripts use to reach modules, fades, styles and the cursor.
        _registry.Function("CGuiManager@ GetGuiManager()", &GUI::GetGuiManager);

        // The script names map onto the native InputBox::Result values. The handler below takes
        // that native type directly, so a result needs no translation.
        RegisterEnumWithValues(_registry, "InputBoxResult",
                               {{"Ok", GUI::InputBox::Result::Ok}, {"Cancel", GUI::InputBox::Result::Cancel}});
        // The native signature has to match the script declaration: a result value, then the
        // entered text.
        _registry.EventHandler<void(GUI::InputBox::Result::Type, const Base::CString&)>(
            "void InputBoxEvent(InputBoxResult _result, const CString&in _strTextInputed)", "CInputBoxEventHandler");
        // Both overloads share the script name ShowInputBox and are told apart by argument count.
        // With six arguments there is no cancel text, and ShowInputBoxOk passes it empty.
        _registry.Function("CInputBox@ ShowInputBox(const CString&in _strType, const CString&in _strTitle, "
                           "const CString&in _strMessage, const CString&in _strDefaultValue, "
                           "const CString&in _strOkText, CInputBoxEventHandler@+ _inputBoxClosedEventHandler)",
                           &ShowInputBoxOk);
        // The seven-argument form carries a cancel text.
        _registry.Function("CInputBox@ ShowInputBox(const CString&in _strType, const CString&in _strTitle, "
                           "const CString&in _strMessage, const CString&in _strDefaultValue, "
                           "const CString&in _strOkText, const CString&in _strCancelText, "
                           "CInputBoxEventHandler@+ _inputBoxClosedEventHandler)",
                           &ShowInputBoxOkCancel);

        // All three message box forms share these four results. They map onto the native
        // MessageBox::Result values.
        RegisterEnumWithValues(_registry, "MessageBoxResult",
                               {{"Ok", GUI::MessageBox::Result::Ok},
                                {"Cancel", GUI::MessageBox::Result::Cancel},
                                {"Yes", GUI::MessageBox::Result::Yes},
                                {"No", GUI::MessageBox::Result::No}});
        // The handler gets only the result value. Unlike the input box handler, it gets no text.
        _registry.EventHandler<void(GUI::MessageBox::Result::Type)>(
            "void MessageBoxEvent(MessageBoxResult _messageBoxResult)", "CMessageBoxEventHandler");
        // The three overloads are told apart by argument count. A call such as
        // ShowMessageBox(type, title, msg, okText, handler) has five arguments and reaches
        // ShowMessageBoxOk. Six arguments reach the yes/no form, and seven the yes/no/cancel form.
        _registry.Function("void ShowMessageBox(const CString&in _strType, const CString&in _strTitle, "
                           "const CString&in _strMessage, const CString&in _strYesText, "
                           "const CString&in _strNoText, const CString&in _strCancelText, "
                           "CMessageBoxEventHandler@+ _messageBoxClosedEventHandler)",
                           &ShowMessageBoxYesNoCancel);
        // Six arguments: a Yes text and a No text.
        _registry.Function("void ShowMessageBox(const CString&in _strType, const CString&in _strTitle, "
                           "const CString&in _strMessage, const CString&in _strYesText, "
                           "const CString&in _strNoText, CMessageBoxEventHandler@+ _messageBoxClosedEventHandler)",
                           &ShowMessageBoxYesNo);
        // Five arguments: a single Ok text.
        _registry.Function("void ShowMessageBox(const CString&in _strType, const CString&in _strTitle, "
                           "const CString&in _strMessage, const CString&in _strOkText, "
                           "CMessageBoxEventHandler@+ _messageBoxClosedEventHandler)",
                           &ShowMessageBoxOk);

        // Bound directly to GUI::ShowPopup with no wrapper, so the script declaration gives the
        // native parameters in the same order.
        _registry.Function("CPopupForm@ ShowPopup(const CString&in _strType, const CString&in _strFormName, "
                           "const CString&in _strText, const CMaterial&in _image, float _fTimeShown)",
                           &GUI::ShowPopup);
    }
}
