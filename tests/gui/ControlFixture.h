#pragma once

#include "engine/platform/Mouse.h"
#include "gui/core/ComponentCreationInstructionSet.h"
#include "gui/widgets/Form.h"

#include "gui/GuiManagerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Test
{
    // A full-screen form that notes every mouse event none of its children
    // took, so that a test sees whether a control consumed it.
    class CFallThroughForm : public GUI::CForm
    {
    public:
        explicit CFallThroughForm(const char* _szName) : GUI::CForm(Base::CCRCString(_szName)) {}

        std::vector<std::string> m_FellThrough;

    protected:
        bool OnMouseButtonPressedHook(const Engine::CMouse&, Engine::MouseButton::Type) override
        {
            m_FellThrough.push_back("press");
            return false;
        }
        bool OnMouseButtonReleasedHook(const Engine::CMouse&, Engine::MouseButton::Type) override
        {
            m_FellThrough.push_back("release");
            return false;
        }
        bool OnMouseWheelHook(const Engine::CMouse&, float) override
        {
            m_FellThrough.push_back("wheel");
            return false;
        }
    };

    // A started GUI with its cover faded out, a module that takes input and
    // one shown full-screen form; controls are built from creation
    // instructions the test writes and placed on the form. The mouse goes
    // through the GUI manager's entry points.
    class CControlFixture : public CGuiManagerFixture
    {
    protected:
        CControlFixture()
        {
            m_Gui.FadeOut(0.0f, nullptr);
            m_pModule = m_Gui.CreateModule("Controls");
            m_pModule->ActivateInputHandle();
            m_pForm = new CFallThroughForm("Board");
            m_pForm->SetSize(FSize(1024.0f, 768.0f));
            m_pModule->AddForm(m_pForm);
            m_pForm->Show();
        }
        ~CControlFixture() override
        {
            for (GUI::CGuiModule* pModule : m_Gui.GetModules())
                pModule->Clear(true);
            m_hCci.Release();
        }

        // Loads the instructions ("Type ..." blocks inside ROOT).
        void LoadTypes(const std::string& _strTypes)
        {
            m_hCci.Release();
            m_hCci = Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet>(
                Manager().LoadResource(WriteData("Controls" + std::to_string(++m_iFiles) + ".ahskvcci", "kvcci",
                                                 "ROOT\r\n{\r\n" + _strTypes + "}\r\n")));
            ASSERT_TRUE(m_hCci.IsValidHandle());
        }

        GUI::CWindow* Create(const char* _szType, const char* _szName = "")
        {
            return m_Gui.GetComponentFactory()->CreateComponent(Base::CCRCString(_szType),
                                                                Base::CCRCString(_szName));
        }
        // Created, of the class, and placed on the form.
        template <class T>
        T* Place(const char* _szType, const char* _szName = "", GUI::CWindow* _pParent = nullptr)
        {
            T* pControl = Base::DynamicCast<T>(Create(_szType, _szName));
            EXPECT_NE(pControl, nullptr) << _szType;
            if (pControl)
                (_pParent ? _pParent : static_cast<GUI::CWindow*>(m_pForm))->AddChildOnEnd(pControl);
            return pControl;
        }

        // The four mouse events at a point; their result is the GUI's.
        bool Move(float _fX, float _fY)
        {
            const FVector vPrevious = m_Mouse.GetPosition();
            m_Mouse.SetPosition(FVector(_fX, _fY));
            return m_Gui.OnMouseMoved(&m_Mouse, FVector(_fX - vPrevious.x, _fY - vPrevious.y));
        }
        bool Press(float _fX, float _fY, Engine::MouseButton::Type _eButton = Engine::MouseButton::LeftButton)
        {
            m_Mouse.SetPosition(FVector(_fX, _fY));
            return m_Gui.OnMouseButtonPressed(&m_Mouse, _eButton);
        }
        bool Release(float _fX, float _fY, Engine::MouseButton::Type _eButton = Engine::MouseButton::LeftButton)
        {
            m_Mouse.SetPosition(FVector(_fX, _fY));
            return m_Gui.OnMouseButtonReleased(&m_Mouse, _eButton);
        }
        bool Wheel(float _fX, float _fY, float _fDelta)
        {
            m_Mouse.SetPosition(FVector(_fX, _fY));
            return m_Gui.OnMouseWheel(&m_Mouse, _fDelta);
        }
        // A move onto the point, a left press and a left release there.
        void Click(float _fX, float _fY)
        {
            Move(_fX, _fY);
            Press(_fX, _fY);
            Release(_fX, _fY);
        }
        // Whether the last event reached the form: no control took it.
        std::vector<std::string> TakeFellThrough()
        {
            std::vector<std::string> result;
            result.swap(m_pForm->m_FellThrough);
            return result;
        }

        GUI::CGuiModule* m_pModule = nullptr;
        CFallThroughForm* m_pForm = nullptr;
        Engine::CMouse m_Mouse;
        Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet> m_hCci;
        int m_iFiles = 0;
    };

    // Records each raise of an event with one pointer argument.
    template <class T>
    struct CRecorder : Base::CEventSubscriber<void(T*)>
    {
        CRecorder(std::vector<std::string>& _log, const std::string& _strName) : m_Log(_log), m_strName(_strName) {}
        void Invoke(T* _pSender) override
        {
            m_Log.push_back(m_strName);
            m_pLast = _pSender;
        }
        std::vector<std::string>& m_Log;
        std::string m_strName;
        T* m_pLast = nullptr;
    };
}
