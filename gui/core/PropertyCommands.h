/*
 * Declares a command class and a factory for each GUI template property keyword from a single
 * X-macro table, so one row adds both. The words of a template line reach SetParams, which reads
 * the value once. At each build, Execute with a context applies that value through the setter of
 * the current window. The .cpp defines each Execute and registers the factories from the same
 * table, so a row added here also needs its Execute line there.
 */
#pragma once

#include "base/Assert.h"
#include "base/Color.h"
#include "base/FileName.h"
#include "base/Property.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/render/Font.h"
#include "gui/core/AnchorType.h"
#include "gui/core/GuiCommand.h"
#include "gui/core/GuiPropertyValues.h"
#include "gui/core/Orientation.h"
#include "gui/core/WindowName.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// The property keywords of GUI templates, in registration order: keyword,
// the window class the current window must be of, the value type.
#define HM_GUI_PROPERTY_COMMANDS(X)                                     \
    X(WindowPosition, CWindow, Maths::C2DVector<float>)                 \
    X(WindowSize, CWindow, Maths::C2DSize<float>)                       \
    X(WindowDesignSize, CWindow, Maths::C2DSize<float>)                 \
    X(WindowPosX, CWindow, float)                                       \
    X(WindowPosY, CWindow, float)                                       \
    X(WindowHeight, CWindow, float)                                     \
    X(WindowWidth, CWindow, float)                                      \
    X(WindowVisible, CWindow, bool)                                     \
    X(WindowName, CWindow, GUI::CWindowName)                            \
    X(WindowStyleClassName, CWindow, Base::CString)                     \
    X(WindowAnchors, CWindow, GUI::CAnchorType)                         \
    X(ComponentText, CComponent, Base::CString)                         \
    X(TextText, CText, Base::CString)                                   \
    X(TextColor, CText, Base::CColor)                                   \
    X(TextTextAlign, CText, Engine::TextAlign::Type)                    \
    X(TextBoxMaxLength, CTextBox, std::uint32_t)                        \
    X(ImageStretch, CImage, bool)                                       \
    X(ImageImageName, CImage, Base::CFileName)                          \
    X(ImageForeColor, CImage, Base::CColor)                             \
    X(BackImageTopLeftImageName, CBackImage, Base::CFileName)           \
    X(BackImageTopCenterImageName, CBackImage, Base::CFileName)         \
    X(BackImageTopRightImageName, CBackImage, Base::CFileName)          \
    X(BackImageCenterLeftImageName, CBackImage, Base::CFileName)        \
    X(BackImageCenterImageName, CBackImage, Base::CFileName)            \
    X(BackImageCenterRightImageName, CBackImage, Base::CFileName)       \
    X(BackImageBottomLeftImageName, CBackImage, Base::CFileName)        \
    X(BackImageBottomCenterImageName, CBackImage, Base::CFileName)      \
    X(BackImageBottomRightImageName, CBackImage, Base::CFileName)       \
    X(BackImageTopLeftForeColor, CBackImage, Base::CColor)              \
    X(BackImageTopCenterForeColor, CBackImage, Base::CColor)            \
    X(BackImageTopRightForeColor, CBackImage, Base::CColor)             \
    X(BackImageCenterLeftForeColor, CBackImage, Base::CColor)           \
    X(BackImageCenterForeColor, CBackImage, Base::CColor)               \
    X(BackImageCenterRightForeColor, CBackImage, Base::CColor)          \
    X(BackImageBottomLeftForeColor, CBackImage, Base::CColor)           \
    X(BackImageBottomCenterForeColor, CBackImage, Base::CColor)         \
    X(BackImageBottomRightForeColor, CBackImage, Base::CColor)          \
    X(GaugeValue, CGauge, float)                                        \
    X(GaugeMinValue, CGauge, float)                                     \
    X(GaugeMaxValue, CGauge, float)                                     \
    X(GaugeStep, CGauge, float)                                         \
    X(GaugeOrientation, CGauge, GUI::Orientation::Type)                 \
    X(SliderValue, CSlider, float)                                      \
    X(SliderMinValue, CSlider, float)                                   \
    X(SliderMaxValue, CSlider, float)                                   \
    X(SliderStep, CSlider, float)                                       \
    X(SliderMinOffset, CSlider, float)                                  \
    X(SliderMaxOffset, CSlider, float)                                  \
    X(SliderOrientation, CSlider, GUI::Orientation::Type)               \
    X(SkinDisplaySkinName, CSkinDisplay, Base::CFileName)               \
    X(SkinDisplayAnimationName, CSkinDisplay, Base::CFileName)          \
    X(ScrollBarScrollStep, CScrollBar, float)

namespace GUI
{
    // The declarations below ignore the window class column, so names are enough here; the casts
    // and setter calls are in the .cpp, which includes the widget headers.
    class CWindow;
    class CComponent;
    class CText;
    class CTextBox;
    class CImage;
    class CBackImage;
    class CGauge;
    class CSlider;
    class CSkinDisplay;
    class CScrollBar;

    // What the property commands share: a value read from the line once, at
    // load, and applied to the current window of every build.
    template <class T>
    class CPropertyCommand : public CGuiCommand
    {
    public:
        // Each keyword's factory builds its command this way in Create, with the keyword the
        // interpreter asked for.
        explicit CPropertyCommand(const Base::CCRCString& _keyword) : CGuiCommand(_keyword) {}
        ~CPropertyCommand() override = default;

        // Joins the words again with one blank between two, which gives the
        // line's value back (blank runs included, but for one final blank),
        // and reads it.
        void SetParams(const std::vector<Base::CString>& _vecParams) override
        {
            // Example: the words "1.5" and "2" give "1.5 2", which the vector traits read as x 1.5
            // and y 2.
            Base::CString strText;
            for (std::size_t i = 0; i < _vecParams.size(); ++i)
            {
                // The blank goes before every word but the first, so the text neither starts nor
                // ends with one. An empty list gives "", which a vector reads as 0 0.
                if (i != 0)
                    strText += ' ';
                strText += _vecParams[i];
            }
            // Parsing happens here, once per loaded line, not at each Execute. A bad value is
            // reported by the type's traits where they report it, for example an unknown
            // orientation, and their fallback is stored.
            m_Value.FromString(strText);
            // Example: "Hello world" for ComponentText counts 11 bytes, while a float or a colour
            // counts 0.
            m_uTextBytes = IsText ? strText.size() : 0;
        }
        // Refused, reported (not fatal): a property needs a window to set.
        bool Execute() override
        {
            // The using declarations here and in each keyword's class keep this overload visible
            // beside Execute(context), which would otherwise hide it.
            Base::Verify(false, "0", "Property command should not be passed to the interpreter directly");
            return false;
        }
        using CGuiCommand::Execute;

        // Each Execute hands this to its setter, through the local named value.
        const T& GetValue() const { return m_Value.GetValue(); }
        // The value's text for a text or a name, which the window keeps a
        // copy of; 0 for the other values.
        std::size_t GetTextBytes() const override { return m_uTextBytes; }

    protected:
        // The typed holder: its FromString does the parsing in SetParams, and GetValue reads it
        // back for Execute.
        Base::CTypedPropertyValue<T> m_Value;

    private:
        // Only strings and file names count as text; every other type, including CWindowName,
        // gives 0 bytes.
        static constexpr bool IsText = std::is_same<T, Base::CString>::value || std::is_same<T, Base::CFileName>::value;
        // Stays 0 until SetParams runs.
        std::size_t m_uTextBytes = 0;
    };

    // One command class and one factory per keyword. Execute on a context
    // casts the current window to the keyword's class (another class is
    // reported and nothing is set; no window sets nothing) and calls its
    // setter with the stored value; true when the setter ran.
#define HM_GUI_DECLARE_PROPERTY_COMMAND(Keyword, WindowClass, ValueType)                         \
    class C##Keyword##PropertyCommand : public CPropertyCommand<ValueType>                        \
    {                                                                                             \
        BASE_DECLARE_TYPE(C##Keyword##PropertyCommand, CGuiCommand)                               \
    public:                                                                                       \
        explicit C##Keyword##PropertyCommand(const Base::CCRCString& _keyword)                    \
            : CPropertyCommand<ValueType>(_keyword)                                               \
        {                                                                                         \
        }                                                                                         \
        using CPropertyCommand<ValueType>::Execute;                                               \
        bool Execute(CGuiCommandContext& _context) override;                                      \
    };                                                                                            \
    class C##Keyword##PropertyCommandFactory : public CGuiCommandFactory                          \
    {                                                                                             \
        BASE_DECLARE_TYPE(C##Keyword##PropertyCommandFactory, CGuiCommandFactory)                 \
    public:                                                                                       \
        C##Keyword##PropertyCommandFactory() : CGuiCommandFactory(Base::CCRCString(#Keyword)) {}  \
        explicit C##Keyword##PropertyCommandFactory(const Base::CCRCString& _keyword)             \
            : CGuiCommandFactory(_keyword)                                                        \
        {                                                                                         \
        }                                                                                         \
        Base::CCommand* Create(const Base::CCRCString& _keyword) override                         \
        {                                                                                         \
            return new C##Keyword##PropertyCommand(_keyword);                                     \
        }                                                                                         \
        void Release(Base::CCommand* _pCommand) override { delete _pCommand; }                    \
    };

    // Expands the table once, giving 52 command and factory pairs. Both factory constructors build
    // the same command class: the one without parameters registers under the keyword's spelling,
    // and the other takes any keyword.
    HM_GUI_PROPERTY_COMMANDS(HM_GUI_DECLARE_PROPERTY_COMMAND)
#undef HM_GUI_DECLARE_PROPERTY_COMMAND

    // Registers the 52 property factories in table order.
    void RegisterPropertyCommandFactories();
}
