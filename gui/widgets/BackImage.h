#pragma once

#include "base/Color.h"
#include "base/FileName.h"
#include "base/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "gui/core/Window.h"

#include <cstdint>

namespace GUI
{
    // A nine-piece frame: corners at their pixel size, edges stretched
    // along one axis, the centre both ways. Drawn over its children, and
    // only once all nine materials are ready. A style class gives all nine
    // pieces its fore colour, never their images.
    class CBackImage : public CWindow
    {
        BASE_DECLARE_TYPE(CBackImage, CWindow)
    public:
        enum Piece : std::uint32_t
        {
            TopLeft,
            TopCenter,
            TopRight,
            CenterLeft,
            Center,
            CenterRight,
            BottomLeft,
            BottomCenter,
            BottomRight,
            PieceCount
        };

        // No images, every colour white.
        explicit CBackImage(const Base::CCRCString& _name);
        ~CBackImage() override = default;

        void OnStyleChanged() override;
        void Render(Engine::CRenderTarget*& _pTarget) override;

        // The piece's material loaded as CImage::SetImageName does.
        void SetPieceImageName(Piece _ePiece, const Base::CFileName& _fileName);
        Base::CFileName GetPieceImageName(Piece _ePiece) const;
        void SetPieceImage(Piece _ePiece, const Engine::CTypedResourceHandle<Engine::CMaterial>& _hImage);
        const Engine::CTypedResourceHandle<Engine::CMaterial>& GetPieceImage(Piece _ePiece) const;
        void SetPieceForeColor(Piece _ePiece, const Base::CColor& _color);
        const Base::CColor& GetPieceForeColor(Piece _ePiece) const;

#define HM_BACK_IMAGE_PIECE(Name)                                                                               \
    void Set##Name##ImageName(const Base::CFileName& _fileName) { SetPieceImageName(Name, _fileName); }         \
    Base::CFileName Get##Name##ImageName() const { return GetPieceImageName(Name); }                            \
    void Set##Name##ForeColor(const Base::CColor& _color) { SetPieceForeColor(Name, _color); }                  \
    const Base::CColor& Get##Name##ForeColor() const { return GetPieceForeColor(Name); }
        HM_BACK_IMAGE_PIECE(TopLeft)
        HM_BACK_IMAGE_PIECE(TopCenter)
        HM_BACK_IMAGE_PIECE(TopRight)
        HM_BACK_IMAGE_PIECE(CenterLeft)
        HM_BACK_IMAGE_PIECE(Center)
        HM_BACK_IMAGE_PIECE(CenterRight)
        HM_BACK_IMAGE_PIECE(BottomLeft)
        HM_BACK_IMAGE_PIECE(BottomCenter)
        HM_BACK_IMAGE_PIECE(BottomRight)
#undef HM_BACK_IMAGE_PIECE

    private:
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hImages[PieceCount];
        Base::CColor m_Colors[PieceCount];
    };
}
