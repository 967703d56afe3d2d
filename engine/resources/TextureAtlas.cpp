/*
 * Wraps one C2DBinPacker bin sized to the texture. The constructor fixes the bin's size and count,
 * so the bin never grows. AddImage inserts under a running id and reads the placement back, and
 * Reset clears the bin unless the atlas is locked.
 */
#include "engine/resources/TextureAtlas.h"

#include "base/Assert.h"
#include "maths/2DBin.h"

namespace Engine
{
    namespace
    {
        // Spacing from the edges and between neighbours.
        constexpr std::int32_t s_iSpacingMode = 3;

        // Reports an invalid handle and gives (0, 0).
        Maths::C2DSize<std::uint32_t> TextureSize(const CTypedResourceHandle<CTexture>& _hTexture)
        {
            // Called twice by the constructor, so an invalid handle is reported twice; the zero
            // size leaves an atlas that takes no image.
            if (!Base::Verify(_hTexture.Get() != nullptr, "_hTexture.IsValidHandle()",
                              "A texture atlas needs a valid texture"))
                return Maths::C2DSize<std::uint32_t>(0, 0);
            const CTextureDesc& desc = _hTexture->GetSize();
            return Maths::C2DSize<std::uint32_t>(desc.m_uWidth, desc.m_uHeight);
        }
    }

    CTextureAtlas::CTextureAtlas(const CTypedResourceHandle<CTexture>& _hTexture)
        : m_hTexture(_hTexture), m_Packer(TextureSize(_hTexture))
    {
        m_Packer.SetMaxBinSize(TextureSize(_hTexture));
        // With the maximum size, this keeps the packer to the single bin that AddImage and
        // GetImageCount read as bin 0.
        m_Packer.SetMaxBinCount(1);
        m_Packer.SetSpacing(s_iSpacingMode, 1, 1);
    }

    // Returns false when the texture has no room left; ends the program for
    // an image larger than the texture.
    bool CTextureAtlas::AddImage(Maths::CRect<std::uint32_t>& _rect)
    {
        if (!m_Packer.Insert(m_iNextImageId, _rect.GetSize()))
            return false;
        m_Packer.GetBin(0)->GetPlacement(m_iNextImageId, &_rect);
        // The id advances only on success, so a failed insert leaves it free for the next try.
        ++m_iNextImageId;
        return true;
    }

    void CTextureAtlas::SetSpacing(std::uint32_t _uSpacingX, std::uint32_t _uSpacingY)
    {
        m_Packer.SetSpacing(s_iSpacingMode, _uSpacingX, _uSpacingY);
    }

    Maths::C2DVector<std::uint32_t> CTextureAtlas::GetSpacing() const
    {
        return Maths::C2DVector<std::uint32_t>(m_Packer.GetSpacingX(), m_Packer.GetSpacingY());
    }

    void CTextureAtlas::Reset()
    {
        // Clear leaves m_iNextImageId alone, so ids keep counting after a reset.
        if (!m_bLocked)
            m_Packer.Clear();
    }

    std::uint32_t CTextureAtlas::GetImageCount() const
    {
        const Base::C2DBin* pBin = m_Packer.GetBin(0);
        return pBin ? pBin->GetPlacementCount() : 0;
    }
}
