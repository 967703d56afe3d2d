#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/render/KVFont.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "gui/core/Style.h"

#include <vector>

namespace GUI
{
    // The GUI's built-in resources, made from data inside the program so
    // that the GUI works before any data file is read: the system font, the
    // default style texture and the materials cut out of it, the default
    // creation instructions and the default style. They are listed with
    // the resource manager under fixed names ("SystemFont",
    // "DefaultMaterial", "DefaultCCI", "DefaultStyle"...).
    class CDefaultStyleManager
    {
        BASE_DECLARE_ROOT_TYPE(CDefaultStyleManager)
    public:
        // Builds every built-in resource at once, deferred loading or not.
        CDefaultStyleManager();
        virtual ~CDefaultStyleManager();
        CDefaultStyleManager(const CDefaultStyleManager&) = delete;
        CDefaultStyleManager& operator=(const CDefaultStyleManager&) = delete;

        // The built-in material of exactly that name (letter case counts);
        // an empty handle when there is none.
        Engine::CTypedResourceHandle<Engine::CMaterial> FindResource(const Base::CString& _strName) const;
        const Engine::CTypedResourceHandle<Engine::CKVFont>& GetSystemFont() const { return m_hSystemFont; }
        const Engine::CTypedResourceHandle<CStyle>& GetBuiltInStyle() const { return m_hDefaultStyle; }
        const std::vector<Engine::CTypedResourceHandle<Engine::CMaterial>>& GetMaterials() const
        {
            return m_Materials;
        }

        // The style every new window starts with: empty until the GUI
        // applies a style. Whoever stores a style here releases it before
        // the resource manager goes.
        static Engine::CTypedResourceHandle<CStyle>& GetDefaultStyle();

    private:
        std::vector<Engine::CTypedResourceHandle<Engine::CMaterial>> m_Materials;
        Engine::CTypedResourceHandle<Engine::CKVFont> m_hSystemFont;
        Engine::CTypedResourceHandle<CStyle> m_hDefaultStyle;
    };
}
