#pragma once

#include "base/CRCString.h"
#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "gui/core/Window.h"

namespace GUI
{
    class CImage;
    class CText;

    // Image operations that scripts and property lines call on any widget
    // without knowing its class.
    class IHasImage
    {
        BASE_DECLARE_ROOT_TYPE(IHasImage)
    public:
        virtual ~IHasImage() = default;

        virtual void SetImageName(const Base::CFileName& _materialFileName) = 0;
        virtual Base::CFileName GetImageName() const = 0;
        virtual void SetImage(const Engine::CTypedResourceHandle<Engine::CMaterial>& _hImage) = 0;
        virtual Engine::CTypedResourceHandle<Engine::CMaterial> GetImage() const = 0;
        virtual CImage* GetImageComponent() const = 0;
    };

    // Text operations that scripts and property lines call on any widget
    // without knowing its class.
    class IHasText
    {
        BASE_DECLARE_ROOT_TYPE(IHasText)
    public:
        virtual ~IHasText() = default;

        virtual void SetText(const Base::CString& _strText) = 0;
        virtual const Base::CString& GetText() const = 0;
        virtual CText* GetTextComponent() const = 0;
    };

    // A window dressed by two optional children found by name: "Image" (a
    // CImage) and "Text" (a CText). Image and text operations go to them;
    // calling one whose part the creation instructions did not describe is
    // a misuse that ends the program. The type identity answers for
    // IHasImage but, as scripts have always seen it, not for IHasText.
    class CComponent : public CWindow, public IHasImage, public IHasText
    {
        BASE_DECLARE_TYPE(CComponent, CWindow, IHasImage)
    public:
        explicit CComponent(const Base::CCRCString& _name) : CWindow(_name) {}
        ~CComponent() override = default;

        // A later child of a part's name replaces the part; the earlier one
        // stays in the tree as a plain child.
        void OnChildAdded(CWindow* _pChild) override;
        void OnChildRemoving(CWindow* _pChild) override;

        // An invalid file name is ignored, part or not.
        void SetImageName(const Base::CFileName& _materialFileName) override;
        Base::CFileName GetImageName() const override;
        void SetImage(const Engine::CTypedResourceHandle<Engine::CMaterial>& _hImage) override;
        Engine::CTypedResourceHandle<Engine::CMaterial> GetImage() const override;
        CImage* GetImageComponent() const override { return m_pImage; }

        void SetText(const Base::CString& _strText) override;
        const Base::CString& GetText() const override;
        CText* GetTextComponent() const override { return m_pText; }

    protected:
        // Called after a child became a part, and before a part is forgotten.
        virtual void OnImageAdded(CImage* _pImage) { (void)_pImage; }
        virtual void OnTextAdded(CText* _pText) { (void)_pText; }
        virtual void OnImageRemoved(CImage* _pImage) { (void)_pImage; }
        virtual void OnTextRemoved(CText* _pText) { (void)_pText; }

    private:
        CText* m_pText = nullptr;
        CImage* m_pImage = nullptr;
    };
}
