/*
 * Binds a component's optional "Image" and "Text" children as they are added and forgets them as
 * they leave, calling the subclass hooks around each change. The image and text operations forward
 * to those parts after CheckPart confirms the part exists; when it does not, the program ends with
 * the component's origin attached to the report.
 */
#include "gui/widgets/Component.h"

#include "base/Assert.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Text.h"

#include <memory>

namespace GUI
{
    namespace
    {
        // Function-local statics build each name once, on first use, whatever the order of static
        // initialisation.
        const Base::CCRCString& ImageName()
        {
            static const Base::CCRCString s_name("Image");
            return s_name;
        }
        const Base::CCRCString& TextName()
        {
            static const Base::CCRCString s_name("Text");
            return s_name;
        }

        // Ends the program when the component lacks the part, naming the
        // component and the creation-instruction file it was built from:
        // the fault lies in that file, found only when the part is used.
        void CheckPart(const CComponent& _component, bool _bPresent, const char* _szExpression,
                       const char* _szMessage, const char* _szFile = __builtin_FILE(),
                       std::uint32_t _uLine = __builtin_LINE())
        {
            if (_bPresent)
                return;
            // Reached only when the part is missing; the default file and line arguments are
            // filled in where CheckPart is called, so the report points at the calling operation.
            const Base::CString strOrigin = _component.DescribeOrigin();
            // The context lives in this scope, so it is still in place while FailFatal runs; with
            // no known origin none is added.
            std::unique_ptr<Base::CFatalContext> pContext;
            if (!strOrigin.empty())
                pContext.reset(new Base::CFatalContext("using " + strOrigin));
            Base::FailFatal(_szExpression, _szMessage, _szFile, _uLine);
        }
    }

    void CComponent::OnChildAdded(CWindow* _pChild)
    {
        CWindow::OnChildAdded(_pChild);
        if (!_pChild)
            return;
        if (_pChild->GetName() == ImageName())
        {
            m_pImage = Base::DynamicCast<CImage>(_pChild, true);
            // The hook runs after the pointer is set, so the subclass can already reach the part
            // through the getters.
            OnImageAdded(m_pImage);
        }
        else if (_pChild->GetName() == TextName())
        {
            m_pText = Base::DynamicCast<CText>(_pChild, true);
            OnTextAdded(m_pText);
        }
    }

    void CComponent::OnChildRemoving(CWindow* _pChild)
    {
        if (_pChild && _pChild == m_pText)
        {
            // The hook runs while the pointer is still set, so the subclass sees the part it is
            // losing.
            OnTextRemoved(m_pText);
            m_pText = nullptr;
        }
        else if (_pChild && _pChild == m_pImage)
        {
            OnImageRemoved(m_pImage);
            m_pImage = nullptr;
        }
        CWindow::OnChildRemoving(_pChild);
    }

    void CComponent::SetImageName(const Base::CFileName& _materialFileName)
    {
        if (!_materialFileName.IsValid())
            return;
        CheckPart(*this, m_pImage != nullptr, "m_pImage",
                          "you should not call SetImageName on this component as cci does not describe an image for it");
        // Reached only when the part exists, as CheckPart does not return otherwise.
        m_pImage->SetImageName(_materialFileName);
    }

    Base::CFileName CComponent::GetImageName() const
    {
        CheckPart(*this, m_pImage != nullptr, "m_pImage",
                          "you should not call GetImageName on this component as cci does not describe an image for it");
        return m_pImage->GetImageName();
    }

    void CComponent::SetImage(const Engine::CTypedResourceHandle<Engine::CMaterial>& _hImage)
    {
        CheckPart(*this, m_pImage != nullptr, "m_pImage",
                          "you should not call SetImage on this component as cci does not describe an image for it");
        m_pImage->SetImage(_hImage);
    }

    Engine::CTypedResourceHandle<Engine::CMaterial> CComponent::GetImage() const
    {
        CheckPart(*this, m_pImage != nullptr, "m_pImage",
                          "you should not call GetImage on this component as cci does not describe an image for it");
        return m_pImage->GetImage();
    }

    void CComponent::SetText(const Base::CString& _strText)
    {
        CheckPart(*this, m_pText != nullptr, "m_pText",
                          "you should not call SetText on this component as cci does not describe a text for it");
        m_pText->SetText(_strText);
    }

    const Base::CString& CComponent::GetText() const
    {
        CheckPart(*this, m_pText != nullptr, "m_pText",
                          "you should not call GetText on this component as cci does not describe a text for it");
        return m_pText->GetText();
    }
}
