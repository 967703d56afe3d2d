#pragma once

#include "base/Color.h"
#include "base/FileName.h"
#include "base/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "gui/core/Window.h"

namespace GUI
{
    // Draws one material over its whole rectangle, tinted by its fore
    // colour, showing only what its ancestors leave visible. A style class
    // gives it its image and fore colour, over anything set before.
    class CImage : public CWindow
    {
        BASE_DECLARE_TYPE(CImage, CWindow)
    public:
        // No image, white, stretch on.
        explicit CImage(const Base::CCRCString& _name);
        ~CImage() override = default;

        void OnStyleChanged() override;
        // The visible part of the material, then the children.
        void Render(Engine::CRenderTarget*& _pTarget) override;

        void SetImage(const Engine::CTypedResourceHandle<Engine::CMaterial>& _hImage) { m_hImage = _hImage; }
        Engine::CTypedResourceHandle<Engine::CMaterial> GetImage() const { return m_hImage; }
        // The material the resource manager gives for the file; a resource of
        // another class ends the program ("Invalid handle implicit cast").
        // Without a resource manager the image becomes empty.
        void SetImageName(const Base::CFileName& _imageFileName);
        // The file of the image's resource; empty without an image.
        Base::CFileName GetImageName() const;
        void SetForeColor(const Base::CColor& _color) { m_ForeColor = _color; }
        const Base::CColor& GetForeColor() const { return m_ForeColor; }
        // Stored only; drawing always fills the rectangle.
        void SetStretch(bool _bStretch) { m_bStretch = _bStretch; }
        bool GetStretch() const { return m_bStretch; }

        // The material for the file through the application's resource
        // manager, checked as SetImageName says.
        static Engine::CTypedResourceHandle<Engine::CMaterial> LoadMaterial(const Base::CFileName& _fileName);
        // The file of the handle's resource; empty for an invalid handle.
        static Base::CFileName FileNameOf(const Engine::CResourceHandle& _handle);
        // Valid, ready and drawable.
        static bool IsDrawable(const Engine::CTypedResourceHandle<Engine::CMaterial>& _hMaterial);

    private:
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hImage;
        Base::CColor m_ForeColor{1.0f, 1.0f, 1.0f, 1.0f};
        bool m_bStretch = true;
    };
}
