#pragma once

#include "engine/platform/Mouse.h"
#include "engine/platform/SdlInputManager.h"
#include "engine/render/RenderTarget.h"
#include "engine/resources/ResourceManager.h"
#include "gui/core/ComponentCreationInstructionSet.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/widgets/Form.h"

#include "engine/support/AhsTextFile.h"
#include "support/SourceRoot.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace Test
{
    // The committed AHS text of tests/data/gui, given its file header in the
    // folder.
    inline Base::CFileName GuiDataFile(const CTempDir& _dir, const std::string& _strSource, const std::string& _strName,
                                       const std::string& _strType)
    {
        const std::string strText = ReadWholeFile(SourceRoot() + "/tests/data/gui/" + _strSource);
        EXPECT_FALSE(strText.empty()) << _strSource;
        WriteWholeFile(_dir.File(_strName), AhsTextFile(_strType, strText));
        return Base::CFileName(_dir.File(_strName));
    }

    // Starts the GUI on the target with the component set and style of
    // tests/data/gui/<_strName>.kvcci.ahs and .kviss.ahs, the set listed as
    // "<_strName>CCI" and kept loaded by _hCci.
    inline void StartGuiWithData(GUI::CGuiManager& _gui, Engine::CResourceManager& _manager,
                                 Engine::CRenderTarget* _pTarget, const CTempDir& _dir, const std::string& _strName,
                                 Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet>& _hCci)
    {
        _gui.SetDefaultRenderTarget(_pTarget);
        ASSERT_TRUE(_gui.Init());
        _gui.Activate();

        _hCci = _manager.LoadResource(GuiDataFile(_dir, _strName + ".kvcci.ahs", _strName + ".ahskvcci", "kvcci"));
        ASSERT_TRUE(_hCci.IsValidHandle());
        _manager.RenameResource(_hCci, _strName + "CCI");
        _gui.ChangeStyleFromFile(GuiDataFile(_dir, _strName + ".kviss.ahs", _strName + ".ahskviss", "kviss"));
        ASSERT_TRUE(_gui.IsStyleAvailable());
    }

    // Ends what StartGuiWithData started: every module's forms, the set, the
    // manager.
    inline void StopGui(GUI::CGuiManager& _gui,
                        Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet>& _hCci)
    {
        for (GUI::CGuiModule* pModule : _gui.GetModules())
            pModule->Clear(true);
        _hCci.Release();
        _gui.Shutdown();
    }

    // The mouse of the SDL input manager goes to the application, which
    // offers it to the GUI first, as in the game; no earlier event is left.
    template <class TApplication>
    void RouteClicksToGui(Engine::CSdlInputManager& _input, TApplication& _application, GUI::CGuiManager& _gui)
    {
        _input.GetMouse()->AddListener(&_application);
        _input.Activate();
        _application.SetInterfaceHandler(&_gui);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // A module that takes input, showing the form of the type made from the
    // started set; null (failing the test) when the type makes no form.
    inline GUI::CForm* ShowForm(GUI::CGuiManager& _gui, const char* _szModule, const char* _szType)
    {
        GUI::CGuiModule* pModule = _gui.CreateModule(_szModule);
        pModule->ActivateInputHandle();
        GUI::CForm* pForm = Base::DynamicCast<GUI::CForm>(
            _gui.GetComponentFactory()->CreateComponent(Base::CCRCString(_szType), Base::CCRCString("Main")));
        EXPECT_NE(pForm, nullptr) << _szType;
        if (!pForm)
            return nullptr;
        pModule->AddForm(pForm);
        pForm->Show();
        return pForm;
    }
}
