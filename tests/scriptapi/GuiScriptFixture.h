#pragma once

#include "base/Exception.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/SdlInputManager.h"
#include "engine/resources/Program.h"
#include "engine/resources/Script.h"
#include "scriptapi/ScriptApi.h"
#include "scripting/AngelScriptCompiler.h"
#include "scripting/AngelScriptProgram.h"

#include "engine/platform/SdlClick.h"
#include "engine/support/AppTestSupport.h"
#include "gui/ControlFixture.h"
#include "scripting/ScriptingTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

namespace Test
{
    // The GUI of the control fixture (a started manager, a module that
    // takes input, a full-screen form and the mouse) with an AngelScript
    // compiler whose engine knows the GUI's script interface. Scripts run
    // "void main()" and leave what they saw in global variables.
    class CGuiScriptFixture : public CControlFixture
    {
    protected:
        CGuiScriptFixture()
        {
            AddScriptLoaders(Manager());
            // The scripts' own modules take the clicks.
            m_pModule->Hide();
            m_pCompiler = new Scripting::CAngelScriptCompiler();
            EXPECT_TRUE(m_pCompiler->Init());
            RegisterInterface();
            // Clicks come through the platform's event queue, as a player's do.
            m_pInput = new Engine::CSdlInputManager(s_uWindowID);
            m_pInput->GetMouse()->AddListener(&m_Application);
            m_pInput->Activate();
            m_Application.SetInterfaceHandler(&m_Gui);
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
        ~CGuiScriptFixture() override
        {
            PrintLogOnFailure(m_Capture);
            m_Application.SetInterfaceHandler(nullptr);
            delete m_pInput;
            // Forms first: a script's handlers may still be subscribed to them.
            for (GUI::CGuiModule* pModule : m_Gui.GetModules())
                pModule->Clear(true);
            DeleteCompiler(m_pCompiler, m_vecPrograms);
            RemoveScriptLoaders(Manager());
        }

        AngelScript::asIScriptEngine* ScriptEngine() { return m_pCompiler->GetEngine(); }

        // Compiles the text into a program of its own; a failed build throws.
        Scripting::CAngelScriptProgram* Compile(const std::string& _strText)
        {
            const std::string strName = "gui" + std::to_string(m_vecPrograms.size());
            WriteWholeFile(m_Dir.File(strName + ".kvass"), _strText);
            Engine::CTypedResourceHandle<Engine::CScript> hSource(
                Manager().LoadResource(Base::CFileName(m_Dir.File(strName + ".kvass"))));
            Engine::CProgram* pProgram = m_pCompiler->Compile(strName, hSource);
            m_vecPrograms.push_back(pProgram);
            return static_cast<Scripting::CAngelScriptProgram*>(pProgram);
        }
        // Compiles the text and runs its "void main()"; false when the build
        // or the run failed.
        bool Run(const std::string& _strText)
        {
            try
            {
                m_pProgram = Compile(_strText);
            }
            catch (const Base::CException&)
            {
                return false;
            }
            return m_pProgram && m_pProgram->IsCompiled() && m_pProgram->Execute(nullptr, false, false);
        }
        bool Compiles(const std::string& _strText)
        {
            try
            {
                return Compile(_strText)->IsCompiled();
            }
            catch (const Base::CException&)
            {
                return false;
            }
        }
        // Runs a further function of the last program run.
        bool Call(const char* _szDeclaration)
        {
            AngelScript::asIScriptFunction* pFunction = m_pProgram->GetModule()->GetFunctionByDecl(_szDeclaration);
            EXPECT_NE(pFunction, nullptr) << _szDeclaration;
            if (!pFunction)
                return false;
            AngelScript::asIScriptContext* pContext = ScriptEngine()->CreateContext();
            pContext->Prepare(pFunction);
            const bool bFinished = pContext->Execute() == AngelScript::asEXECUTION_FINISHED;
            pContext->Release();
            return bFinished;
        }

        // A global variable of the last program run.
        template <class T>
        T& Global(const char* _szName)
        {
            AngelScript::asIScriptModule* pModule = m_pProgram->GetModule();
            const int iIndex = pModule->GetGlobalVarIndexByName(_szName);
            EXPECT_GE(iIndex, 0) << _szName;
            static T s_none{};
            if (iIndex < 0)
                return s_none;
            return *static_cast<T*>(pModule->GetAddressOfGlobalVar(static_cast<AngelScript::asUINT>(iIndex)));
        }
        // The object a global handle of the last program run points to.
        template <class T>
        T* Handle(const char* _szName)
        {
            return Global<T*>(_szName);
        }

        // A move from the corner onto the middle of the window, a left press
        // and a left release there, each pushed to SDL and read by a frame
        // of input.
        void ClickOn(GUI::CWindow* _pWindow)
        {
            const Maths::CRect<float> rect = _pWindow->GetAbsoluteRect();
            const int iX = static_cast<int>((rect.left + rect.right) * 0.5f);
            const int iY = static_cast<int>((rect.top + rect.bottom) * 0.5f);
            // From the corner, so that the pointer always moves onto it.
            for (const int iStep : {0, 1})
            {
                SDL_Event event = ::Test::MakeMouseEvent(SDL_MOUSEMOTION, s_uWindowID, iX * iStep, iY * iStep);
                PushFrame(event);
            }
            for (const std::uint32_t uType : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
            {
                SDL_Event event = ::Test::MakeMouseEvent(uType, s_uWindowID, iX, iY);
                PushFrame(event);
            }
        }
        void PushFrame(SDL_Event& _event)
        {
            ASSERT_EQ(SDL_PushEvent(&_event), 1) << SDL_GetError();
            m_pInput->Update(0.016f);
        }

        static constexpr std::uint32_t s_uWindowID = 42;
        Engine::CSdlInputManager* m_pInput = nullptr;
        CLogCapture m_Capture;
        Scripting::CAngelScriptCompiler* m_pCompiler = nullptr;
        Scripting::ScriptApiRecord m_Record;
        // Where the GUI's registrations start and end in the record.
        std::size_t m_uGuiStart = 0;
        std::size_t m_uGuiEnd = 0;
        Scripting::CAngelScriptProgram* m_pProgram = nullptr;
        std::vector<Engine::CProgram*> m_vecPrograms;

    private:
        // The whole interface, and where the GUI's sections lie in the
        // record: from the enum "Anchors" to the function "ShowPopup".
        void RegisterInterface()
        {
            RegisterScriptApi(m_pCompiler, &m_Record);
            for (std::size_t i = 0; i < m_Record.size(); ++i)
            {
                const Scripting::CScriptApiEntry& entry = m_Record[i];
                if (entry.m_strKind == "enum" && entry.m_strType == "Anchors")
                    m_uGuiStart = i;
                if (entry.m_strKind == "function" && entry.m_strDeclaration.find("ShowPopup(") != std::string::npos)
                    m_uGuiEnd = i + 1;
            }
            EXPECT_LT(m_uGuiStart, m_uGuiEnd);
        }
    };
}
