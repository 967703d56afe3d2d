/*
 * Implements the functions scripts use to create and destroy GUI windows. Each built-in widget
 * class gets a Create function, which asks the manager's component factory for a window tree of
 * the requested type and checks the class of its root. DestroyComponent takes a form out of its
 * module before the factory destroys the window.
 */
#include "scriptapi/ScriptGuiFunctions.h"

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/core/ComponentFactory.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/widgets/Form.h"

namespace GUI
{
    template <class T>
    T* CreateTypedComponent(const Base::CString& _strType, const Base::CString& _strName)
    {
        CGuiManager* pManager = GetGuiManager();
        // With no manager or no factory the result is null, and no hashed string is built.
        CComponentFactory* pFactory = pManager ? pManager->GetComponentFactory() : nullptr;
        if (!pFactory)
            return nullptr;
        // The type string goes in twice, hashed for the lookup and as plain text. CastOrDestroy
        // turns a root of the wrong class into null.
        return CComponentFactory::CastOrDestroy<T>(
            pFactory->CreateComponent(Base::CCRCString(_strType), Base::CCRCString(_strName), _strType));
    }

// Each expansion explicitly instantiates the template for the class and defines the matching
// Create function declared in the header.
#define HM_GUI_DEFINE_CREATE(Keyword, Class)                                                      \
    template Class* CreateTypedComponent<Class>(const Base::CString&, const Base::CString&);      \
    Class* Create##Keyword(const Base::CString& _strType, const Base::CString& _strName)          \
    {                                                                                             \
        return CreateTypedComponent<Class>(_strType, _strName);                                   \
    }
    HM_GUI_BUILT_IN_TYPES(HM_GUI_DEFINE_CREATE)
#undef HM_GUI_DEFINE_CREATE

    void DestroyComponent(CWindow* _pWindow)
    {
        if (!_pWindow)
            return;
        // The static_cast below relies on this check passing for CForm.
        if (_pWindow->IsTypeOf(Base::CTypeInfo<CForm>::GetID()))
        {
            CForm* pForm = static_cast<CForm*>(_pWindow);
            if (CGuiModule* pModule = pForm->GetModule())
                pModule->RemoveForm(pForm);
        }
        // The removal from the module has to come first, while the form still exists.
        CComponentFactory::DestroyComponent(_pWindow);
    }
}
