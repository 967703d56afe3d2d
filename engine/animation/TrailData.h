#pragma once

#include "base/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Size2D.h"

#include <cstdint>

namespace Engine
{
    // A trail's data ("ahstrail"): a chain of samples drawn with one
    // material. Only loaded: nothing creates or draws a trail.
    class CTrailData : public IResource
    {
        BASE_DECLARE_TYPE(CTrailData, IResource)
    public:
        // Every number 0, no material.
        CTrailData() = default;
        ~CTrailData() override = default;

        // An empty trail, for the resource manager's GetOrCreateResource.
        static CTrailData* Create() { return new CTrailData(); }

        // Seconds.
        float GetSampleLifeTime() const { return m_fSampleLifeTime; }
        void SetSampleLifeTime(float _fSeconds) { m_fSampleLifeTime = _fSeconds; }
        const CTypedResourceHandle<CMaterial>& GetSampleMaterial() const { return m_hSampleMaterial; }
        void SetSampleMaterial(const CTypedResourceHandle<CMaterial>& _hMaterial) { m_hSampleMaterial = _hMaterial; }
        std::uint32_t GetMaxSampleCount() const { return m_uMaxSampleCount; }
        void SetMaxSampleCount(std::uint32_t _uCount) { m_uMaxSampleCount = _uCount; }
        const Maths::C2DSize<float>& GetSampleSize() const { return m_SampleSize; }
        void SetSampleSize(const Maths::C2DSize<float>& _size) { m_SampleSize = _size; }

    private:
        float m_fSampleLifeTime = 0.0f;
        CTypedResourceHandle<CMaterial> m_hSampleMaterial;
        std::uint32_t m_uMaxSampleCount = 0;
        Maths::C2DSize<float> m_SampleSize;
    };
}
