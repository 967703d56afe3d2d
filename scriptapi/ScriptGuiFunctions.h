#pragma once

#include "base/String.h"
#include "gui/core/BuiltInTypes.h"
#include "gui/core/Window.h"

// The global functions through which scripts make and destroy windows.
namespace GUI
{
    // Builds a window tree of the creation type and names its root. Null
    // for an unknown type; a root of another class is reported as a bad
    // cast and destroyed with its tree, giving null as well.
    template <class T>
    T* CreateTypedComponent(const Base::CString& _strType, const Base::CString& _strName);

    // One creation function per widget class: CreateImage ... CreateMultiChoice.
#define HM_GUI_DECLARE_CREATE(Keyword, Class) \
    Class* Create##Keyword(const Base::CString& _strType, const Base::CString& _strName);
    HM_GUI_BUILT_IN_TYPES(HM_GUI_DECLARE_CREATE)
#undef HM_GUI_DECLARE_CREATE

    // Destroys the window with its subtree; null is ignored. A form still
    // listed by a module leaves it first, so the module never keeps a
    // deleted form.
    void DestroyComponent(CWindow* _pWindow);
    // The copy of DestroyComponent that each script overload is bound to.
    template <class T>
    void DestroyTypedComponent(T* _pWindow)
    {
        DestroyComponent(_pWindow);
    }
}
