#pragma once

#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/render/Texture.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/2DBinPacker.h"
#include "maths/Rect.h"
#include "maths/Vector2D.h"

#include <cstdint>

namespace Engine
{
    // A texture and a packer of images into it: one bin of the texture's
    // size that never grows, a 1-pixel gap around every image. The renderer
    // packs the regions of its render textures into atlases and repacks the
    // unlocked ones from empty every frame.
    class CTextureAtlas : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CTextureAtlas, Base::IUncopyable)
    public:
        // Packs into the texture's size; an invalid handle is reported and
        // gives an atlas of size 0 that takes no image.
        explicit CTextureAtlas(const CTypedResourceHandle<CTexture>& _hTexture);
        ~CTextureAtlas() override = default;

        const CTypedResourceHandle<CTexture>& GetTexture() const { return m_hTexture; }

        // Places an image of the rectangle's size under the next image id
        // and writes where it went into the rectangle. Returns false, with
        // the rectangle and the next id unchanged, when the texture has no
        // room left. An image larger than the texture is reported and ends
        // the program.
        bool AddImage(Maths::CRect<std::uint32_t>& _rect);

        // The gap kept around images placed afterwards, from the texture's
        // edges and between neighbours.
        void SetSpacing(std::uint32_t _uSpacingX, std::uint32_t _uSpacingY);
        Maths::C2DVector<std::uint32_t> GetSpacing() const;

        // A locked atlas keeps its images through Reset.
        void SetLocked(bool _bLocked) { m_bLocked = _bLocked; }
        bool IsLocked() const { return m_bLocked; }

        // Removes every image unless the atlas is locked; the next image id
        // goes on counting.
        void Reset();

        // The number of images placed; 0 before the first.
        std::uint32_t GetImageCount() const;

    private:
        CTypedResourceHandle<CTexture> m_hTexture;
        Base::C2DBinPacker m_Packer;
        std::int32_t m_iNextImageId = 0;
        bool m_bLocked = false;
    };
}
