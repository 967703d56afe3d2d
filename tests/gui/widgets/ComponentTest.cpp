/*
 * Checks how a component finds its image and text parts among its children and how it reacts when
 * a part is missing or of the wrong class. Components either come from templates loaded with
 * LoadTypes and placed by the fixture, or are built by hand with children added directly.
 * CHookedComponent logs the added and removed hooks, so the tests can see which children count as
 * parts. Misuse is checked with EXPECT_DEATH, which runs the call in a child process and matches
 * its message.
 */
#include "gui/ControlFixture.h"

#include "gui/widgets/Component.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Logs the part hooks.
    class CHookedComponent : public GUI::CComponent
    {
    public:
        // Holds a reference to the caller's log, which must outlive the component.
        explicit CHookedComponent(std::vector<std::string>& _log) : GUI::CComponent(Base::CCRCString("Hooked")), m_Log(_log) {}

    protected:
        void OnImageAdded(GUI::CImage*) override { m_Log.push_back("image added"); }
        void OnTextAdded(GUI::CText*) override { m_Log.push_back("text added"); }
        void OnImageRemoved(GUI::CImage*) override { m_Log.push_back("image removed"); }
        void OnTextRemoved(GUI::CText*) override { m_Log.push_back("text removed"); }

    private:
        std::vector<std::string>& m_Log;
    };

    class ComponentTest : public ::Test::CControlFixture
    {
    };

    TEST_F(ComponentTest, APartlessImageIsAFatalMisuseButAnInvalidNameIsIgnored)
    {
        LoadTypes("\tType OnlyText Component\r\n\t{\r\n\t\tChild Text Text\r\n\t\t{\r\n"
                  "\t\t\tTextText Hello\r\n\t\t}\r\n\t}\r\n");
        GUI::CComponent* pComponent = Place<GUI::CComponent>("OnlyText", "Label");
        ASSERT_NE(pComponent, nullptr);
        EXPECT_EQ(pComponent->GetImageComponent(), nullptr);
        ASSERT_NE(pComponent->GetTextComponent(), nullptr);
        EXPECT_EQ(std::string(pComponent->GetText()), "Hello");

        // An empty file name on an imageless component is ignored; only a real name, below, is
        // fatal.
        pComponent->SetImageName(Base::CFileName());
        EXPECT_DEATH(pComponent->SetImageName(Base::CFileName("Data/Picture.ahsmat")),
                     "you should not call SetImageName on this component as cci does not describe an image for it");
        EXPECT_DEATH(pComponent->GetImage(), "you should not call GetImage on this component");
    }

    TEST_F(ComponentTest, TheTextGoesToThePartAndATextlessComponentRefusesIt)
    {
        LoadTypes("\tType Captioned Component\r\n\t{\r\n\t\tChild Text Text\r\n\t}\r\n"
                  "\tType Bare Component\r\n");
        GUI::CComponent* pCaptioned = Place<GUI::CComponent>("Captioned");
        ASSERT_NE(pCaptioned, nullptr);
        // The keyword through a template that builds on the captioned one.
        LoadTypes("\tType Captioned Component\r\n\t{\r\n\t\tChild Text Text\r\n\t}\r\n"
                  "\tType Ready Captioned\r\n\t{\r\n\t\tComponentText Ready\r\n\t}\r\n"
                  "\tType Bare Component\r\n");
        // The text given by the derived Ready template reaches the Text part that it inherits from
        // Captioned.
        pCaptioned = Place<GUI::CComponent>("Ready");
        ASSERT_NE(pCaptioned, nullptr);
        EXPECT_EQ(std::string(pCaptioned->GetTextComponent()->GetText()), "Ready");
        // CComponent converts to IHasText statically, and a call through that interface still
        // lands in the text part.
        GUI::IHasText* pHasText = pCaptioned;
        pHasText->SetText("Steady");
        EXPECT_EQ(std::string(pCaptioned->GetText()), "Steady");

        GUI::CComponent* pBare = Place<GUI::CComponent>("Bare");
        ASSERT_NE(pBare, nullptr);
        EXPECT_DEATH(pBare->SetText("x"),
                     "you should not call SetText on this component as cci does not describe a text for it");
    }

    TEST_F(ComponentTest, PartsFollowTheChildrenOfTheirName)
    {
        std::vector<std::string> log;
        CHookedComponent component(log);
        GUI::CImage* pFirst = new GUI::CImage(Base::CCRCString("Image"));
        GUI::CImage* pSecond = new GUI::CImage(Base::CCRCString("Image"));
        GUI::CText* pText = new GUI::CText(Base::CCRCString("Text"));
        GUI::CText* pOther = new GUI::CText(Base::CCRCString("Caption"));
        component.AddChildOnEnd(pFirst);
        component.AddChildOnEnd(pSecond);
        component.AddChildOnEnd(pText);
        component.AddChildOnEnd(pOther);
        // Two children are named Image and the later one wins. Each new child with a part's name
        // replaces the part and raises the added hook again.
        EXPECT_EQ(component.GetImageComponent(), pSecond);
        EXPECT_EQ(component.GetTextComponent(), pText);
        // The child named Caption is no part and raises no hook.
        EXPECT_EQ(log, (std::vector<std::string>{"image added", "image added", "text added"}));

        log.clear();
        component.DestroyChild(pText);
        component.DestroyChild(pOther);
        // pFirst is no longer the image part, so destroying it raises no hook and leaves pSecond
        // in place.
        component.DestroyChild(pFirst);
        EXPECT_EQ(component.GetTextComponent(), nullptr);
        EXPECT_EQ(component.GetImageComponent(), pSecond);
        component.DestroyChild(pSecond);
        EXPECT_EQ(component.GetImageComponent(), nullptr);
        EXPECT_EQ(log, (std::vector<std::string>{"text removed", "image removed"}));
    }

    TEST_F(ComponentTest, TheTypeIdentityAnswersForTheImageInterfaceOnly)
    {
        GUI::CComponent component(Base::CCRCString("Plain"));
        GUI::CWindow* pWindow = &component;
        // Although CComponent derives from IHasText, Base::DynamicCast through the type identity
        // finds only IHasImage and the class itself.
        EXPECT_EQ(Base::DynamicCast<GUI::IHasText>(pWindow), nullptr);
        EXPECT_EQ(Base::DynamicCast<GUI::IHasImage>(pWindow), static_cast<GUI::IHasImage*>(&component));
        EXPECT_EQ(Base::DynamicCast<GUI::CComponent>(pWindow), &component);
    }

    TEST_F(ComponentTest, APartOfTheWrongClassIsAFatalBadCast)
    {
        GUI::CComponent component(Base::CCRCString("Plain"));
        // The part is chosen by its child name, Image, and then cast to the image class; a text
        // under that name fails the cast fatally.
        EXPECT_DEATH(component.AddChildOnEnd(new GUI::CText(Base::CCRCString("Image"))),
                     "Bad cast, object type is not this one");
    }
}
