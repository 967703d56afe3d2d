#pragma once

#include "base/TypeInfo.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    // What one vertex member holds.
    namespace VertexMemberType
    {
        enum Type : std::uint32_t
        {
            Float1 = 0,
            Float2 = 1,
            Float3 = 2,
            Float4 = 3,
            // A packed 32-bit ARGB colour.
            PackedColor = 4,
            // Another 4-byte value.
            Dword = 5
        };
    }

    // What one vertex member is used for.
    namespace VertexUsage
    {
        enum Type : std::uint32_t
        {
            Position = 0,
            Normal = 1,
            TexCoord = 2,
            Color = 3,
            BlendWeight = 4,
            TexCoord1 = 5
        };
    }

    // One member of a vertex layout: where it lies in the vertex, what it
    // holds and what it is for.
    struct CVertexMember
    {
        std::uint32_t m_uOffset = 0;
        std::uint32_t m_uType = VertexMemberType::Float1;
        std::uint32_t m_uUsage = VertexUsage::Position;

        CVertexMember() = default;
        CVertexMember(std::uint32_t _uOffset, std::uint32_t _uType, std::uint32_t _uUsage)
            : m_uOffset(_uOffset), m_uType(_uType), m_uUsage(_uUsage)
        {
        }

        bool operator==(const CVertexMember& _other) const
        {
            return m_uOffset == _other.m_uOffset && m_uType == _other.m_uType && m_uUsage == _other.m_uUsage;
        }
        bool operator!=(const CVertexMember& _other) const { return !(*this == _other); }
    };

    using VertexMemberList = std::vector<CVertexMember>;

    // The bytes a member of the type takes. An unknown type is reported
    // (not fatal) and takes 0 bytes.
    std::uint32_t GetVertexMemberSize(std::uint32_t _uType);

    // A vertex layout as the renderer uses it. Back-ends derive their own
    // declarations, which add the device object, from it.
    class CVertexDeclaration
    {
        BASE_DECLARE_ROOT_TYPE(CVertexDeclaration)
    public:
        CVertexDeclaration() = default;
        // Keeps the members as they are (their offsets are not recomputed)
        // and sums their sizes into the stride.
        explicit CVertexDeclaration(const VertexMemberList& _members);
        virtual ~CVertexDeclaration() = default;
        CVertexDeclaration(const CVertexDeclaration&) = delete;
        CVertexDeclaration& operator=(const CVertexDeclaration&) = delete;

        // Appends the member and adds its size to the stride.
        void AddMember(const CVertexMember& _member);

        std::uint8_t GetStride() const { return m_uStride; }
        const VertexMemberList& GetMembers() const { return m_Members; }

    private:
        VertexMemberList m_Members;
        std::uint8_t m_uStride = 0;
    };
}
