// Fuzz target: the GUI style loader ("ahskviss" files), the style applied
// to a started GUI manager on the null renderer and shown on one window of
// every built-in type for a frame.
#include "fuzz/FuzzSupport.h"

#include "base/CRCString.h"
#include "base/FileName.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "gui/core/BuiltInTypes.h"
#include "gui/core/ComponentFactory.h"
#include "gui/core/GuiManager.h"
#include "gui/core/Style.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::CGui::Prepare();
    return 0;
}

namespace Fuzz
{
    // The target's work, which the reader-cost benchmark measures too:
    // returns the number of fonts the style took.
    std::size_t ApplyGuiStyle(const std::uint8_t* _pData, std::size_t _uSize)
    {
#define HM_FUZZ_TYPE_NAME(Keyword, Class) #Keyword,
        static const char* const s_szTypes[] = {HM_GUI_BUILT_IN_TYPES(HM_FUZZ_TYPE_NAME)};
#undef HM_FUZZ_TYPE_NAME

        std::size_t uFonts = 0;
        Run([&] {
            CGui gui;
            // Loaded under the name the GUI then asks for, so that the change
            // of style finds it loaded and applies it at once.
            Engine::CResourceHandle hStyle;
            LoadFromMemory(gui.Resources(), "ahskviss", hStyle, _pData, _uSize);
            if (const GUI::CStyle* pStyle = Base::DynamicCast<GUI::CStyle>(hStyle.GetResource()))
                uFonts = pStyle->GetFonts().size();
            const Base::CFileName fileName("fuzz.ahskviss");
            hStyle.GetResource()->SetFileName(fileName);
            hStyle.GetResource()->SetLoaded();
            hStyle.GetResource()->SetReady();
            gui.Manager().ChangeStyleFromFile(fileName);

            for (const char* szType : s_szTypes)
                gui.Show(gui.Manager().GetComponentFactory()->CreateComponent(Base::CCRCString(szType),
                                                                              Base::CCRCString(szType)));
            gui.ShowFrame();
        });
        return uFonts;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::ApplyGuiStyle(_pData, _uSize);
    return 0;
}
