// List widgets through the Direct3D 9 renderer on the software device: a
// list box with its second entry selected, and a tree whose first root is
// expanded so that the second root sits below its children.
#include "gui/GoldenFixture.h"

#include "gui/core/ComponentCreationInstructionSet.h"
#include "gui/widgets/Form.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/ListBoxItem.h"
#include "gui/widgets/TreeView.h"
#include "gui/widgets/TreeViewNode.h"

#include <gtest/gtest.h>

namespace
{
    // Start and Stop frame each test: Start builds the device, GUI, resources, form and widget,
    // and Stop takes them down in order.
    class ListsGoldenTest : public ::Test::CGuiGoldenFixture
    {
    protected:
        // A started GUI of the lists' style over a blue clear colour, with a
        // shown form holding the widget of the template.
        GUI::CWindow* Start(GUI::CGuiManager& _gui, const char* _szType)
        {
            // Called first, since the following lines use Renderer() and its default viewport.
            Make(::Test::s_uGoldenWidth, ::Test::s_uGoldenHeight);
            Renderer().GetDefaultViewport()->SetClearColor(Base::CColor(0.2f, 0.4f, 0.6f, 1.0f));
            _gui.SetDefaultRenderTarget(Renderer().GetDefaultViewport());
            // The render target is set before Init, and the resources are loaded only after Init
            // and Activate.
            EXPECT_TRUE(_gui.Init());
            _gui.Activate();
            // The handle is kept in m_hCci so that Stop can release it before the GUI shuts down.
            m_hCci = Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet>(
                m_pManager->LoadResource(FixtureFile("Lists.kvcci.ahs", "Lists.ahskvcci", "kvcci")));
            EXPECT_TRUE(m_hCci.IsValidHandle());
            m_pManager->RenameResource(m_hCci, "ListsCCI");
            _gui.ChangeStyleFromFile(FixtureFile("Lists.kviss.ahs", "Lists.ahskviss", "kviss"));
            EXPECT_TRUE(_gui.IsStyleAvailable());
            _gui.FadeOut(0.0f, nullptr);
            GUI::CGuiModule* pModule = _gui.CreateModule("Lists");
            auto* pForm = new GUI::CForm(Base::CCRCString("Main"));
            pModule->AddForm(pForm);
            pForm->Show();
            GUI::CWindow* pWidget =
                _gui.GetComponentFactory()->CreateComponent(Base::CCRCString(_szType), Base::CCRCString("Widget"));
            // An unknown or failed type gives null, which is returned as it is, so the caller's
            // ASSERT_NE stops the test.
            if (pWidget)
                pForm->AddChildOnEnd(pWidget);
            return pWidget;
        }
        void Stop(GUI::CGuiManager& _gui)
        {
            // Each module is cleared, then the system module, then the resource handle is
            // released; Shutdown comes last.
            for (GUI::CGuiModule* pModule : _gui.GetModules())
                pModule->Clear(true);
            _gui.GetSystemModule()->Clear(true);
            m_hCci.Release();
            _gui.Shutdown();
        }

        Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet> m_hCci;
    };

    TEST_F(ListsGoldenTest, AListWithASelectedEntry)
    {
        GUI::CGuiManager gui;
        // ASSERT_NE stops the test if the widget is missing or is not a list box.
        auto* pList = Base::DynamicCast<GUI::CListBox>(Start(gui, "GoldenList"));
        ASSERT_NE(pList, nullptr);
        // Set before any AddItem, so that every row is made from the "GoldenRow" type.
        pList->SetItemType(Base::CCRCString("GoldenRow"));
        pList->AddItem(Base::CString("Hay"));
        // The middle entry is kept so it can be selected once all three entries exist.
        GUI::CListBoxItem* pSelected = pList->AddItem(Base::CString("Corn"));
        pList->AddItem(Base::CString("Oats"));
        ASSERT_NE(pSelected, nullptr);
        pList->Select(pSelected);

        DrawFrame(gui);
        ExpectMatchesGolden("ListSelected.png");
        Stop(gui);
    }

    TEST_F(ListsGoldenTest, ATreeWithAnExpandedRoot)
    {
        GUI::CGuiManager gui;
        auto* pTree = Base::DynamicCast<GUI::CTreeView>(Start(gui, "GoldenTree"));
        ASSERT_NE(pTree, nullptr);
        const Base::CCRCString node("GoldenNode");
        GUI::CTreeViewNode* pFarm = pTree->AddNode(node, nullptr);
        ASSERT_NE(pFarm, nullptr);
        pFarm->SetText(Base::CString("Farm"));
        pTree->AddNode(node, pFarm)->SetText(Base::CString("Barn"));
        pTree->AddNode(node, pFarm)->SetText(Base::CString("Field"));
        GUI::CTreeViewNode* pTown = pTree->AddNode(node, nullptr);
        pTown->SetText(Base::CString("Town"));
        // A collapsed root's child: not drawn.
        pTree->AddNode(node, pTown)->SetText(Base::CString("Mill"));
        // Expanded only after all nodes are added, so that Town is placed below Farm's two
        // children.
        pTree->ExpandNode(pFarm);
        // Checked before drawing, so a layout error shows up as a number as well as in the image;
        // 54 is three rows above Town (Farm, Barn, Field), which is 18 each if all rows are the
        // same height.
        EXPECT_EQ(pTown->GetPosY(), 54.0f);

        DrawFrame(gui);
        ExpectMatchesGolden("TreeExpanded.png");
        Stop(gui);
    }
}
