#pragma once

#include "base/TypeInfo.h"
#include "engine/render/Texture.h"
#include "engine/resources/NameTables.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"

#include <cstdint>

namespace Engine
{
    // What every drawing operation takes: one texture, the rectangle of it
    // that is used, in 0..1 texture coordinates, and the MaterialFlag bits
    // (Additive, NoFilter).
    class CMaterial : public IResource
    {
        BASE_DECLARE_TYPE(CMaterial, IResource)
    public:
        // No texture, flags 0, both UV corners (0, 0).
        CMaterial() = default;
        ~CMaterial() override = default;

        // The resource factory.
        static CMaterial* Create();

        const CTypedResourceHandle<CTexture>& GetTexture() const { return m_Texture; }
        // Stores the handle, valid or not, and declares the material ready:
        // its users learn of it before the loader has finished.
        void SetTexture(const CTypedResourceHandle<CTexture>& _texture);

        std::uint32_t GetFlags() const { return m_uFlags; }
        void SetFlags(std::uint32_t _uFlags) { m_uFlags = _uFlags; }
        const Maths::C2DVector<float>& GetUVMin() const { return m_vUVMin; }
        void SetUVMin(const Maths::C2DVector<float>& _vUVMin) { m_vUVMin = _vUVMin; }
        const Maths::C2DVector<float>& GetUVMax() const { return m_vUVMax; }
        void SetUVMax(const Maths::C2DVector<float>& _vUVMax) { m_vUVMax = _vUVMax; }

        // A valid, ready texture and a UV rectangle of positive width and
        // height.
        bool IsDrawable() const;
        // The texture pixels the UV rectangle covers, each side rounded half
        // away from zero; (0, 0) when the material is not drawable.
        Maths::C2DSize<std::uint32_t> GetPixelSize() const;

    private:
        CTypedResourceHandle<CTexture> m_Texture;
        std::uint32_t m_uFlags = 0;
        Maths::C2DVector<float> m_vUVMin;
        Maths::C2DVector<float> m_vUVMax;
    };
}
