/*
 * Builds a skin resource: the factory makes an empty one, setting vertices copies them and merges
 * layout flags, and the colour pass writes one packed colour into every vertex.
 */
#include "engine/animation/SkinData.h"

namespace Engine
{
    CSkinData* CSkinData::Create()
    {
        return new CSkinData();
    }

    void CSkinData::SetVertices(const std::vector<CSkinVertex>& _vecVertices, bool _bUsesVertexColor, bool _bUsesUVs,
                                bool _bUsesNormals)
    {
        // Flags only accumulate across calls, so setting vertices again with false arguments keeps
        // flags set earlier.
        if (_bUsesVertexColor)
            m_uLayoutFlags |= SkinLayout::UsesVertexColor;
        if (_bUsesUVs)
            m_uLayoutFlags |= SkinLayout::UsesUVs;
        if (_bUsesNormals)
            m_uLayoutFlags |= SkinLayout::UsesNormals;
        m_vecVertices = _vecVertices;
    }

    void CSkinData::SetVertexColour(const Base::CColor& _color)
    {
        const std::uint32_t uColor = _color.ToARGB();
        for (CSkinVertex& vertex : m_vecVertices)
            vertex.m_uColor = uColor;
    }
}
