// Fuzz target: the GUI creation-instruction loader ("ahskvcci" files),
// loaded into a started GUI manager on the null renderer; one instance of
// every type the file registered is built and shown for a frame, until the
// instances have done as much work as one instance may do.
#include "fuzz/FuzzSupport.h"

#include "base/CRCString.h"
#include "engine/resources/ResourceHandle.h"
#include "gui/core/ComponentCreationInstructionSet.h"
#include "gui/core/ComponentFactory.h"
#include "gui/core/GuiManager.h"
#include "gui/core/Window.h"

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
    // returns what the instances did together.
    GUI::CComponentFactory::CInstanceWork BuildGuiTypes(const std::uint8_t* _pData, std::size_t _uSize)
    {
        using CFactory = GUI::CComponentFactory;
        CFactory::CInstanceWork work;
        Run([&] {
            CGui gui;
            // The set withdraws its types when it goes, before the GUI does.
            Engine::CResourceHandle hSet;
            LoadFromMemory(gui.Resources(), "ahskvcci", hSet, _pData, _uSize);
            const Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet> hTypedSet(hSet);

            // Each instance is bounded by the factory; so are the instances
            // together: a file of many types that name one large type would
            // otherwise cost the product of the two, which the game pays only
            // when its scripts ask for every type.
            CFactory& factory = *gui.Manager().GetComponentFactory();
            for (const Base::CCRCString& type : hTypedSet->GetTypes())
            {
                if (work.m_uWindows >= CFactory::MaxWindows || work.m_uLines >= CFactory::MaxLines ||
                    work.m_uTextBytes >= CFactory::MaxTextBytes)
                    break;
                gui.Show(factory.CreateComponent(type, Base::CCRCString("Fuzz")));
                work.m_uWindows += factory.GetInstanceWork().m_uWindows;
                work.m_uLines += factory.GetInstanceWork().m_uLines;
                work.m_uTextBytes += factory.GetInstanceWork().m_uTextBytes;
            }
            gui.ShowFrame();
        });
        return work;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::BuildGuiTypes(_pData, _uSize);
    return 0;
}
