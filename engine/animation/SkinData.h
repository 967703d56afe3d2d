#pragma once

#include "base/Color.h"
#include "base/TypeInfo.h"
#include "engine/animation/CompositeControllerData.h"
#include "engine/animation/Joint.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Vector2D.h"
#include "maths/Vector3D.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    // One vertex of a skin's mesh, bound rigidly to one joint of the skin
    // data's own skeleton.
    struct CSkinVertex
    {
        Maths::C3DVector m_vPosition;
        Maths::C3DVector m_vNormal;
        // Packed ARGB, alpha in the top byte.
        std::uint32_t m_uColor = 0;
        Maths::C2DVector<float> m_vUV;
        float m_fWeight = 0.0f;
        // Not owned; null when the vertex follows no joint.
        CJoint* m_pJoint = nullptr;
    };

    // Which vertex attributes of a skin mean something.
    namespace SkinLayout
    {
        enum Type : std::uint8_t
        {
            UsesVertexColor = 1,
            UsesUVs = 2,
            UsesNormals = 4
        };
    }

    // The resource of a skin: a textured triangle mesh (vertices, 16-bit
    // indices, three per triangle) whose vertices follow the joints of the
    // skeleton of its base, and the material it is drawn with.
    class CSkinData : public CCompositeControllerData
    {
        BASE_DECLARE_TYPE(CSkinData, CCompositeControllerData)
    public:
        // Not dynamic, no material, no vertices or indices, layout flags 0.
        CSkinData() = default;
        ~CSkinData() override = default;

        // The resource factory.
        static CSkinData* Create();

        // A dynamic skin has parts whose materials are set at run time.
        bool IsDynamic() const { return m_bDynamic; }
        void SetDynamic(bool _bDynamic) { m_bDynamic = _bDynamic; }

        const CTypedResourceHandle<CMaterial>& GetMaterial() const { return m_Material; }
        const CTypedResourceHandle<CMaterial>& GetMaterialHandle() const { return m_Material; }
        void SetMaterial(const CTypedResourceHandle<CMaterial>& _material) { m_Material = _material; }

        const std::vector<CSkinVertex>& GetVertices() const { return m_vecVertices; }
        const std::vector<std::uint16_t>& GetIndices() const { return m_vecIndices; }

        std::uint8_t GetLayoutFlags() const { return m_uLayoutFlags; }
        bool UsesVertexColor() const { return (m_uLayoutFlags & SkinLayout::UsesVertexColor) != 0; }
        bool UsesUVs() const { return (m_uLayoutFlags & SkinLayout::UsesUVs) != 0; }
        bool UsesNormals() const { return (m_uLayoutFlags & SkinLayout::UsesNormals) != 0; }

        // Copies the vertices and sets the layout flag of each argument that
        // is true; a false argument clears nothing.
        void SetVertices(const std::vector<CSkinVertex>& _vecVertices, bool _bUsesVertexColor, bool _bUsesUVs,
                         bool _bUsesNormals);
        void SetIndices(const std::vector<std::uint16_t>& _vecIndices) { m_vecIndices = _vecIndices; }
        // Gives every vertex the packed colour.
        void SetVertexColour(const Base::CColor& _color);

    private:
        bool m_bDynamic = false;
        CTypedResourceHandle<CMaterial> m_Material;
        std::vector<CSkinVertex> m_vecVertices;
        std::vector<std::uint16_t> m_vecIndices;
        std::uint8_t m_uLayoutFlags = 0;
    };
}
