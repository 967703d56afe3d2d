#pragma once

#include "base/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Size2D.h"

namespace Engine
{
    // A patch's data ("ahspatch"): the size of the textured rectangle and
    // the material it is drawn with.
    class CPatchData : public IResource
    {
        BASE_DECLARE_TYPE(CPatchData, IResource)
    public:
        // Size (0, 0), no material.
        CPatchData() = default;
        ~CPatchData() override = default;

        // An empty patch, for the resource manager's GetOrCreateResource.
        static CPatchData* Create() { return new CPatchData(); }

        const Maths::C2DSize<float>& GetSize() const { return m_Size; }
        void SetSize(const Maths::C2DSize<float>& _size) { m_Size = _size; }
        const CTypedResourceHandle<CMaterial>& GetMaterial() const { return m_hMaterial; }
        void SetMaterial(const CTypedResourceHandle<CMaterial>& _hMaterial) { m_hMaterial = _hMaterial; }

    private:
        Maths::C2DSize<float> m_Size;
        CTypedResourceHandle<CMaterial> m_hMaterial;
    };
}
