/*
 * Gives each vertex member type its size in bytes and builds a declaration's member list and
 * stride from those sizes. The constructor passes each member through AddMember, so the stride is
 * the sum of the members' sizes.
 */
#include "engine/render/VertexDeclaration.h"

#include "base/Assert.h"

namespace Engine
{
    // Reports an unknown type and gives 0.
    std::uint32_t GetVertexMemberSize(std::uint32_t _uType)
    {
        switch (_uType)
        {
        case VertexMemberType::Float1:
            return 4;
        case VertexMemberType::Float2:
            return 8;
        case VertexMemberType::Float3:
            return 12;
        case VertexMemberType::Float4:
            return 16;
        case VertexMemberType::PackedColor:
        // A packed colour and a Dword both take 4 bytes, the same as Float1.
        case VertexMemberType::Dword:
            return 4;
        default:
            Base::Verify(false, "0", "Unknown vertexmembertype");
            return 0;
        }
    }

    CVertexDeclaration::CVertexDeclaration(const VertexMemberList& _members)
    {
        for (const CVertexMember& member : _members)
            AddMember(member);
    }

    void CVertexDeclaration::AddMember(const CVertexMember& _member)
    {
        m_Members.push_back(_member);
        // The stride is stored in 8 bits, so the sum is cast to that width. Example: Float3 then
        // PackedColor gives 12 + 4 = 16; a member of an unknown type adds 0.
        m_uStride = static_cast<std::uint8_t>(m_uStride + GetVertexMemberSize(_member.m_uType));
    }
}
