/*
 * Draws a nine-piece frame. Render first draws the children through CWindow::Render. It then
 * builds each piece's rectangle from the window's absolute rectangle and the pixel sizes of the
 * piece materials, and passes each piece to the render target with the part of it left after
 * clipping. Pieces index two parallel arrays, one of material handles and one of colours. A style
 * change rewrites only the colours.
 */
#include "gui/widgets/BackImage.h"

#include "engine/render/RenderTarget.h"
#include "gui/core/StyleClass.h"
#include "gui/widgets/Image.h"

#include <algorithm>

namespace GUI
{
    CBackImage::CBackImage(const Base::CCRCString& _name) : CWindow(_name)
    {
        for (Base::CColor& color : m_Colors)
            color = Base::CColor(1.0f, 1.0f, 1.0f, 1.0f);
    }

    void CBackImage::OnStyleChanged()
    {
        const CStyleClass* pClass = GetCurrentStyleClass();
        // Without a resolved variant, the colours keep their values, including any set per piece.
        if (!pClass)
            return;
        // Colours set per piece are overwritten by the class's single fore colour at every style
        // change.
        for (Base::CColor& color : m_Colors)
            color = pClass->GetForeColor();
    }

    void CBackImage::Render(Engine::CRenderTarget*& _pTarget)
    {
        if (!IsVisible())
            return;
        CWindow::Render(_pTarget);
        if (!_pTarget)
            return;
        for (const auto& hImage : m_hImages)
            if (!CImage::IsDrawable(hImage))
                return;
        Maths::CRect<float> clipped;
        // A window that its ancestors clip away entirely draws no piece.
        if (!ComputeClippedRect(clipped))
            return;

        float fWidth[PieceCount];
        float fHeight[PieceCount];
        for (std::uint32_t u = 0; u < PieceCount; ++u)
        {
            const Maths::C2DSize<std::uint32_t> size = m_hImages[u]->GetPixelSize();
            fWidth[u] = static_cast<float>(size.width);
            fHeight[u] = static_cast<float>(size.height);
        }
        const Maths::CRect<float> rect = GetAbsoluteRect();
        const float L = rect.left;
        const float T = rect.top;
        const float R = rect.right;
        const float B = rect.bottom;
        // Each edge takes its stretched extent from its neighbours' sizes, and its own pixel size
        // sets only the other axis. For example, take a 200×100 window at (0, 0) with every piece
        // 16×16: TopCenter spans x 16 to 184 and y 0 to 16, and Center spans 16 to 184 by 16 to
        // 84.
        const Maths::CRect<float> pieces[PieceCount] = {
            {L, T, L + fWidth[TopLeft], T + fHeight[TopLeft]},
            {L + fWidth[TopLeft], T, R - fWidth[TopRight], T + fHeight[TopCenter]},
            {R - fWidth[TopRight], T, R, T + fHeight[TopRight]},
            {L, T + fHeight[TopLeft], L + fWidth[CenterLeft], B - fHeight[BottomLeft]},
            {L + fWidth[CenterLeft], T + fHeight[TopCenter], R - fWidth[CenterRight], B - fHeight[BottomCenter]},
            {R - fWidth[CenterRight], T + fHeight[TopRight], R, B - fHeight[BottomRight]},
            {L, B - fHeight[BottomLeft], L + fWidth[BottomLeft], B},
            {L + fWidth[BottomLeft], B - fHeight[BottomCenter], R - fWidth[BottomRight], B},
            {R - fWidth[BottomRight], B - fHeight[BottomRight], R, B},
        };
        for (std::uint32_t u = 0; u < PieceCount; ++u)
        {
            const Maths::CRect<float>& piece = pieces[u];
            // The part is the piece cut edge by edge to the clipped rectangle, using max for the
            // left and top and min for the right and bottom. The uncut piece is passed along with
            // it.
            const Maths::CRect<float> part(std::max(piece.left, clipped.left), std::max(piece.top, clipped.top),
                                           std::min(piece.right, clipped.right),
                                           std::min(piece.bottom, clipped.bottom));
            _pTarget->DrawPartialQuad(piece, part, m_hImages[u], m_Colors[u]);
        }
    }

    void CBackImage::SetPieceImageName(Piece _ePiece, const Base::CFileName& _fileName)
    {
        // Every setter ignores an out-of-range piece, PieceCount included. The getters then return
        // an empty file name, an empty handle or a default colour instead.
        if (_ePiece < PieceCount)
            m_hImages[_ePiece] = CImage::LoadMaterial(_fileName);
    }

    Base::CFileName CBackImage::GetPieceImageName(Piece _ePiece) const
    {
        return _ePiece < PieceCount ? CImage::FileNameOf(m_hImages[_ePiece]) : Base::CFileName();
    }

    void CBackImage::SetPieceImage(Piece _ePiece, const Engine::CTypedResourceHandle<Engine::CMaterial>& _hImage)
    {
        if (_ePiece < PieceCount)
            m_hImages[_ePiece] = _hImage;
    }

    const Engine::CTypedResourceHandle<Engine::CMaterial>& CBackImage::GetPieceImage(Piece _ePiece) const
    {
        // These are function-local statics, so the reference returned for an out-of-range piece
        // stays valid after the call.
        static const Engine::CTypedResourceHandle<Engine::CMaterial> s_hNone;
        return _ePiece < PieceCount ? m_hImages[_ePiece] : s_hNone;
    }

    void CBackImage::SetPieceForeColor(Piece _ePiece, const Base::CColor& _color)
    {
        if (_ePiece < PieceCount)
            m_Colors[_ePiece] = _color;
    }

    const Base::CColor& CBackImage::GetPieceForeColor(Piece _ePiece) const
    {
        static const Base::CColor s_None;
        return _ePiece < PieceCount ? m_Colors[_ePiece] : s_None;
    }
}
