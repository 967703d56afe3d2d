// Fuzz target: the GUI creation-instruction loader ("ahskvcci" files),
// loaded into a started GUI manager on the null renderer; one instance of
// every type the file registered is built and shown for a frame, until the
// instances hold as many windows as one instance may make.
#include "fuzz/FuzzSupport.h"

#include "base/CRCString.h"
#include "engine/resources/ResourceHandle.h"
#include "gui/core/ComponentCreationInstructionSet.h"
#include "gui/core/ComponentFactory.h"
#include "gui/core/GuiManager.h"
#include "gui/core/Window.h"

#include <cstddef>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::CGui::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] {
        Fuzz::CGui gui;
        // The set withdraws its types when it goes, before the GUI does.
        Engine::CResourceHandle hSet;
        Fuzz::LoadFromMemory(gui.Resources(), "ahskvcci", hSet, _pData, _uSize);
        const Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet> hTypedSet(hSet);

        // Each instance is bounded by the factory; so are the instances
        // together: a file of many types that name one large type would
        // otherwise cost the product of the two, which the game pays only
        // when its scripts ask for every type.
        std::size_t uWindows = 0;
        for (const Base::CCRCString& type : hTypedSet->GetTypes())
        {
            if (uWindows >= GUI::CComponentFactory::MaxWindows)
                break;
            GUI::CWindow* pWindow = gui.Manager().GetComponentFactory()->CreateComponent(type, Base::CCRCString("Fuzz"));
            uWindows += Fuzz::CountWindows(pWindow);
            gui.Show(pWindow);
        }
        gui.ShowFrame();
    });
    return 0;
}
