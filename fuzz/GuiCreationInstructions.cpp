// Fuzz target: the GUI creation-instruction loader ("ahskvcci" files),
// loaded into a started GUI manager on the null renderer; one instance of
// every type the file registered is built and shown for a frame.
#include "fuzz/FuzzSupport.h"

#include "base/CRCString.h"
#include "engine/resources/ResourceHandle.h"
#include "gui/core/ComponentCreationInstructionSet.h"
#include "gui/core/ComponentFactory.h"
#include "gui/core/GuiManager.h"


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

        for (const Base::CCRCString& type : hTypedSet->GetTypes())
            gui.Show(gui.Manager().GetComponentFactory()->CreateComponent(type, Base::CCRCString("Fuzz")));
        gui.ShowFrame();
    });
    return 0;
}
