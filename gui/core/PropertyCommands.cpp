/*
 * Defines the context Execute of every property command and registers their factories. Each
 * Execute casts the context's current window to the class its keyword needs and, when that
 * succeeds, passes one setter the value that SetParams read at load. Nothing is parsed here, so
 * applying a template many times costs one cast and one call per line. The Execute lines follow
 * the same keywords as HM_GUI_PROPERTY_COMMANDS, which declares every class's Execute, so a row
 * added to that table also needs a line here.
 */
#include "gui/core/PropertyCommands.h"

#include "base/CommandInterpreter.h"
#include "gui/core/Window.h"
#include "gui/widgets/BackImage.h"
#include "gui/widgets/Component.h"
#include "gui/widgets/Gauge.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/SkinDisplay.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/Text.h"
#include "gui/widgets/TextBox.h"

namespace GUI
{
    // The body of one keyword's Execute: the cast, then the statement, which
    // sees the window as pWindow and the stored value as value.
#define HM_GUI_PROPERTY_EXECUTE(Keyword, WindowClass, Statement)                   \
    bool C##Keyword##PropertyCommand::Execute(CGuiCommandContext& _context)         \
    {                                                                               \
        WindowClass* pWindow = CheckedCast<WindowClass>(_context);                  \
        if (!pWindow)                                                               \
            return false;                                                           \
        const auto& value = GetValue();                                             \
        Statement;                                                                  \
        return true;                                                                \
    }

    // Each setter gets the stored value as its traits settled it at load: an unknown orientation
    // arrives as LeftToRight, an unknown alignment as LeftAligned, and a position missing its y
    // has y 0. Two rows pass a part rather than the value itself: WindowName hands over
    // value.GetName() and WindowAnchors the anchor bits from value.GetValue(). Since the value
    // does not change after load, every window built from the template gets the same one. A failed
    // cast returns before the statement, so the window keeps its old value.
    HM_GUI_PROPERTY_EXECUTE(WindowPosition, CWindow, pWindow->SetPosition(value))
    HM_GUI_PROPERTY_EXECUTE(WindowSize, CWindow, pWindow->SetSize(value))
    HM_GUI_PROPERTY_EXECUTE(WindowDesignSize, CWindow, pWindow->SetDesignSize(value))
    HM_GUI_PROPERTY_EXECUTE(WindowPosX, CWindow, pWindow->SetPosX(value))
    HM_GUI_PROPERTY_EXECUTE(WindowPosY, CWindow, pWindow->SetPosY(value))
    HM_GUI_PROPERTY_EXECUTE(WindowHeight, CWindow, pWindow->SetHeight(value))
    HM_GUI_PROPERTY_EXECUTE(WindowWidth, CWindow, pWindow->SetWidth(value))
    HM_GUI_PROPERTY_EXECUTE(WindowVisible, CWindow, pWindow->SetVisible(value))
    HM_GUI_PROPERTY_EXECUTE(WindowName, CWindow, pWindow->SetName(value.GetName()))
    HM_GUI_PROPERTY_EXECUTE(WindowStyleClassName, CWindow, pWindow->SetStyleClassName(value))
    HM_GUI_PROPERTY_EXECUTE(WindowAnchors, CWindow, pWindow->SetAnchors(value.GetValue()))
    HM_GUI_PROPERTY_EXECUTE(ComponentText, CComponent, pWindow->SetText(value))
    HM_GUI_PROPERTY_EXECUTE(TextText, CText, pWindow->SetText(value))
    HM_GUI_PROPERTY_EXECUTE(TextColor, CText, pWindow->SetColor(value))
    HM_GUI_PROPERTY_EXECUTE(TextTextAlign, CText, pWindow->SetTextAlign(value))
    HM_GUI_PROPERTY_EXECUTE(TextBoxMaxLength, CTextBox, pWindow->SetMaxLength(value))
    HM_GUI_PROPERTY_EXECUTE(ImageStretch, CImage, pWindow->SetStretch(value))
    HM_GUI_PROPERTY_EXECUTE(ImageImageName, CImage, pWindow->SetImageName(value))
    HM_GUI_PROPERTY_EXECUTE(ImageForeColor, CImage, pWindow->SetForeColor(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageTopLeftImageName, CBackImage, pWindow->SetTopLeftImageName(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageTopCenterImageName, CBackImage, pWindow->SetTopCenterImageName(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageTopRightImageName, CBackImage, pWindow->SetTopRightImageName(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageCenterLeftImageName, CBackImage, pWindow->SetCenterLeftImageName(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageCenterImageName, CBackImage, pWindow->SetCenterImageName(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageCenterRightImageName, CBackImage, pWindow->SetCenterRightImageName(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageBottomLeftImageName, CBackImage, pWindow->SetBottomLeftImageName(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageBottomCenterImageName, CBackImage, pWindow->SetBottomCenterImageName(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageBottomRightImageName, CBackImage, pWindow->SetBottomRightImageName(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageTopLeftForeColor, CBackImage, pWindow->SetTopLeftForeColor(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageTopCenterForeColor, CBackImage, pWindow->SetTopCenterForeColor(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageTopRightForeColor, CBackImage, pWindow->SetTopRightForeColor(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageCenterLeftForeColor, CBackImage, pWindow->SetCenterLeftForeColor(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageCenterForeColor, CBackImage, pWindow->SetCenterForeColor(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageCenterRightForeColor, CBackImage, pWindow->SetCenterRightForeColor(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageBottomLeftForeColor, CBackImage, pWindow->SetBottomLeftForeColor(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageBottomCenterForeColor, CBackImage, pWindow->SetBottomCenterForeColor(value))
    HM_GUI_PROPERTY_EXECUTE(BackImageBottomRightForeColor, CBackImage, pWindow->SetBottomRightForeColor(value))
    HM_GUI_PROPERTY_EXECUTE(GaugeValue, CGauge, pWindow->SetValue(value))
    HM_GUI_PROPERTY_EXECUTE(GaugeMinValue, CGauge, pWindow->SetMinValue(value))
    HM_GUI_PROPERTY_EXECUTE(GaugeMaxValue, CGauge, pWindow->SetMaxValue(value))
    HM_GUI_PROPERTY_EXECUTE(GaugeStep, CGauge, pWindow->SetStep(value))
    HM_GUI_PROPERTY_EXECUTE(GaugeOrientation, CGauge, pWindow->SetOrientation(value))
    HM_GUI_PROPERTY_EXECUTE(SliderValue, CSlider, pWindow->SetValue(value))
    HM_GUI_PROPERTY_EXECUTE(SliderMinValue, CSlider, pWindow->SetMinValue(value))
    HM_GUI_PROPERTY_EXECUTE(SliderMaxValue, CSlider, pWindow->SetMaxValue(value))
    HM_GUI_PROPERTY_EXECUTE(SliderStep, CSlider, pWindow->SetStep(value))
    HM_GUI_PROPERTY_EXECUTE(SliderMinOffset, CSlider, pWindow->SetMinOffset(value))
    HM_GUI_PROPERTY_EXECUTE(SliderMaxOffset, CSlider, pWindow->SetMaxOffset(value))
    HM_GUI_PROPERTY_EXECUTE(SliderOrientation, CSlider, pWindow->SetOrientation(value))
    HM_GUI_PROPERTY_EXECUTE(SkinDisplaySkinName, CSkinDisplay, pWindow->SetSkinName(value))
    HM_GUI_PROPERTY_EXECUTE(SkinDisplayAnimationName, CSkinDisplay, pWindow->SetAnimationName(value))
    HM_GUI_PROPERTY_EXECUTE(ScrollBarScrollStep, CScrollBar, pWindow->SetScrollStep(value))

#undef HM_GUI_PROPERTY_EXECUTE

    void RegisterPropertyCommandFactories()
    {
// Only the keyword column is used here; the class and value type matter only to the declarations
// and the Execute lines. The factory's default constructor names it by the keyword's own spelling,
// so the template word WindowPosX finds the factory built from the row WindowPosX.
#define HM_GUI_REGISTER_PROPERTY_FACTORY(Keyword, WindowClass, ValueType) \
    Base::CCommandInterpreter::AddCommandFactory(new C##Keyword##PropertyCommandFactory());
        // One AddCommandFactory call per table row, 52 in all, each given a newly allocated
        // factory. This has to run before templates using these keywords are read, since the
        // factories exist only after it.
        HM_GUI_PROPERTY_COMMANDS(HM_GUI_REGISTER_PROPERTY_FACTORY)
#undef HM_GUI_REGISTER_PROPERTY_FACTORY
    }
}
