#pragma once

#include "gui/core/ComponentFactory.h"
#include "gui/core/Cursor.h"
#include "gui/core/DefaultStyleManager.h"
#include "gui/core/FocusManager.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/core/SystemModule.h"
#include "gui/widgets/FadeForm.h"
#include "gui/widgets/Form.h"
#include "gui/widgets/Image.h"

#include "gui/GuiFixture.h"
#include "support/LogFile.h"
#include "support/SourceRoot.h"

#include <string>

namespace Test
{
    // The GUI fixture with a started GUI manager drawing on the interface
    // viewport, the log caught from before the start.
    class CGuiManagerFixture : public CGuiFixture
    {
    protected:
        CGuiManagerFixture() : CGuiFixture(false)
        {
            m_Gui.SetDefaultRenderTarget(m_pTarget);
            m_bStarted = m_Gui.Init();
            EXPECT_TRUE(m_bStarted);
            // As the game's start-up does once Init succeeded.
            m_Gui.Activate();
        }
        ~CGuiManagerFixture() override { m_Gui.Shutdown(); }

        GUI::CFadeForm& Fade() { return *m_Gui.GetFadeForm(); }
        float CoverAlpha() { return Fade().GetFadeImage()->GetForeColor().a; }

        // Reads the data files of the source tree ("Data/..." names).
        void UseSourceData() { Manager().SetDataDirectory(Base::CDirName(SourceRoot() + "/Data/")); }

        GUI::CForm* NewForm(const char* _szName, float _fWidth = -1.0f, float _fHeight = -1.0f)
        {
            GUI::CForm* pForm = new GUI::CForm(Base::CCRCString(_szName));
            if (_fWidth != -1.0f)
                pForm->SetSize(Maths::C2DSize<float>(_fWidth, _fHeight));
            return pForm;
        }

        CLogFile m_Log;
        GUI::CGuiManager m_Gui;
        bool m_bStarted = false;
    };

    // Counts its calls.
    struct CCountingHandler : Base::CEventSubscriber<void()>
    {
        void Invoke() override { ++m_iCalls; }
        int m_iCalls = 0;
    };
}
