/*
 * Defines the AHS tree node: setters that turn values into text, child creation, lookups that
 * compare name CRCs, and subtree deletion. Lookups and deletion walk the parent, child and sibling
 * links in a loop rather than by recursion. The class's own new and delete put a header before
 * each node that records the arena the block came from, or null for the heap. Delete reads that
 * header to give the block back to the same place.
 */
#include "engine/resources/AhsNode.h"

#include "base/Color.h"
#include "base/Convert.h"
#include "base/FileName.h"
#include "engine/resources/AhsNodeArena.h"
#include "maths/PairText.h"

#include <new>

namespace Engine
{
    namespace
    {
        // Every node is preceded by the arena it came from, null for the
        // heap; the room keeps the node aligned as new aligns.
        constexpr std::size_t s_uNodeHeader = alignof(std::max_align_t);
        // The header must be big enough to hold the arena pointer that delete reads back.
        static_assert(sizeof(CAhsNodeArena*) <= s_uNodeHeader, "the header holds the arena");

        // Reads or writes the arena pointer at the start of a block; the block must begin with the
        // header that one of the new operators wrote.
        CAhsNodeArena*& ArenaOf(void* _pBlock)
        {
            return *static_cast<CAhsNodeArena**>(_pBlock);
        }
    }

    CAhsNode::CAhsNode() = default;

    CAhsNode::CAhsNode(const Base::CString& _strName, const Base::CString& _strValue)
        : m_NameCRC(_strName), m_strName(_strName), m_strValue(_strValue)
    {
    }

    CAhsNode::CAhsNode(const char* _pName, std::uint32_t _uNameLength, const char* _pValue,
                       std::uint32_t _uValueLength)
        : m_NameCRC(_pName, _uNameLength), m_strName(_pName, _uNameLength),
          m_strValue(_pValue, _uValueLength)
    {
    }

    // Not inlined: the compiler would see the block's start, not the node,
    // reach delete, and warn of a mismatch.
    __attribute__((noinline)) void* CAhsNode::operator new(std::size_t _uSize)
    {
        // With a 16-byte header and a 100-byte node, 116 bytes are requested and the node starts
        // 16 bytes into the block.
        void* pBlock = ::operator new(s_uNodeHeader + _uSize);
        // Null marks a heap block, so delete hands it to the global delete.
        ArenaOf(pBlock) = nullptr;
        return static_cast<char*>(pBlock) + s_uNodeHeader;
    }

    __attribute__((noinline)) void* CAhsNode::operator new(std::size_t _uSize, CAhsNodeArena& _arena)
    {
        // Arena blocks have one fixed size, so a node that cannot fit after its header is refused
        // before any block is taken.
        if (s_uNodeHeader + _uSize > CAhsNodeArena::s_uBlockSize)
            throw std::bad_alloc();
        void* pBlock = _arena.Allocate();
        ArenaOf(pBlock) = &_arena;
        return static_cast<char*>(pBlock) + s_uNodeHeader;
    }

    void CAhsNode::operator delete(void* _pNode)
    {
        if (!_pNode)
            return;
        // Steps back from the node to the start of its block, where the header lies.
        void* pBlock = static_cast<char*>(_pNode) - s_uNodeHeader;
        if (CAhsNodeArena* pArena = ArenaOf(pBlock))
            pArena->Free(pBlock);
        else
            ::operator delete(pBlock);
    }

    // This form runs only when a constructor throws inside new (arena); the header already names
    // the arena, so the plain delete does the work.
    void CAhsNode::operator delete(void* _pNode, CAhsNodeArena& _arena)
    {
        (void)_arena;
        operator delete(_pNode);
    }

    CAhsNode::~CAhsNode()
    {
        // Leaves are deleted before their parents, so a child's own destructor finds no children
        // left.
        DeleteChildren();
    }

    void CAhsNode::SetName(const Base::CString& _strName)
    {
        m_strName = _strName;
        // The CRC is recomputed so that FindChild and FindDescendant match the new name and not
        // the old one.
        m_NameCRC = Base::CCRCString(_strName);
    }

    void CAhsNode::SetValue(const Base::CString& _strValue)
    {
        m_strValue = _strValue;
    }

    void CAhsNode::SetValue(const char* _szValue)
    {
        m_strValue = Base::CString(_szValue);
    }

    void CAhsNode::SetValue(const Base::CFileName& _fileName)
    {
        m_strValue = _fileName.GetFullFileName();
    }

    void CAhsNode::SetValue(float _fValue)
    {
        m_strValue = Base::ConvertToString(_fValue);
    }

    void CAhsNode::SetValue(std::uint32_t _uValue)
    {
        m_strValue = Base::ConvertToString(_uValue);
    }

    void CAhsNode::SetValue(std::int32_t _iValue)
    {
        m_strValue = Base::ConvertToString(_iValue);
    }

    void CAhsNode::SetValue(bool _bValue)
    {
        m_strValue = Base::ConvertToString(_bValue);
    }

    void CAhsNode::SetValue(const Maths::C2DVector<float>& _vValue)
    {
        m_strValue = Base::ToString(_vValue);
    }

    void CAhsNode::SetValue(const Maths::C2DSize<float>& _sizeValue)
    {
        m_strValue = Base::ToString(_sizeValue);
    }

    void CAhsNode::SetValue(const Base::CColor& _color)
    {
        m_strValue = Base::CColor::ToString(_color);
    }

    // Ends the program when the value is not a valid file name.
    Base::CFileName CAhsNode::GetValueAsFileName() const
    {
        return Base::CFileName(m_strValue);
    }

    Maths::C2DVector<float> CAhsNode::GetValueAsVector() const
    {
        return Base::FromString<Maths::C2DVector<float>>(m_strValue);
    }

    Maths::C2DSize<float> CAhsNode::GetValueAsSize() const
    {
        return Base::FromString<Maths::C2DSize<float>>(m_strValue);
    }

    CAhsNode* CAhsNode::AddChild(const Base::CString& _strName)
    {
        // Plain new puts the child on the heap even when the tree was built in an arena; delete
        // handles blocks of either kind.
        CAhsNode* pChild = new CAhsNode(_strName, Base::CString::Empty());
        AddChildOnEnd(pChild);
        return pChild;
    }

    CAhsNode* CAhsNode::AddChildFront(const Base::CString& _strName)
    {
        CAhsNode* pChild = new CAhsNode(_strName, Base::CString::Empty());
        AddChildOnFront(pChild);
        return pChild;
    }

    // Null when no direct child has that name.
    CAhsNode* CAhsNode::FindChild(const Base::CCRCString& _key) const
    {
        // Only the CRCs are compared, so two names with the same CRC match the same key.
        const std::uint32_t uKey = _key.GetValue();
        for (CAhsNode* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            if (pChild->m_NameCRC.GetValue() == uKey)
                return pChild;
        return nullptr;
    }

    // Null when no node below this one has that name.
    CAhsNode* CAhsNode::FindDescendant(const Base::CCRCString& _key) const
    {
        const std::uint32_t uKey = _key.GetValue();
        // Visits nodes depth first in document order. With children A (which has a child B) and C,
        // the order is A, B, C: B has no child and no sibling, so the walk climbs to A and moves
        // on to C.
        CAhsNode* pNode = GetFirstChild();
        while (pNode)
        {
            if (pNode->m_NameCRC.GetValue() == uKey)
                return pNode;
            if (CAhsNode* pFirstChild = pNode->GetFirstChild())
            {
                pNode = pFirstChild;
                continue;
            }
            // Climb until a node with a next sibling, stopping at this node.
            while (pNode != this && !pNode->GetNextSibling())
                pNode = pNode->GetParent();
            // Back at this node, every descendant has been visited.
            if (pNode == this)
                return nullptr;
            pNode = pNode->GetNextSibling();
        }
        return nullptr;
    }

    CAhsNode* CAhsNode::FindDescendant(const Base::CString& _strName) const
    {
        return FindDescendant(Base::CCRCString(_strName));
    }

    CAhsNode* CAhsNode::FindDescendant(const char* _szName) const
    {
        return FindDescendant(Base::CCRCString(_szName));
    }

    // Reports a null child and a node of another parent through the
    // node's checked remove, and deletes nothing then.
    void CAhsNode::DeleteChild(CAhsNode* _pChild)
    {
        if (!_pChild || _pChild->GetParent() != this)
        {
            RemoveChild(_pChild);
            return;
        }
        // The child's subtree is emptied first, without recursion, so deleting the child itself
        // does no more work.
        _pChild->DeleteChildren();
        RemoveChild(_pChild);
        delete _pChild;
    }

    void CAhsNode::DeleteChildren()
    {
        // Leaves first, walking down and up the links, so that a deep tree
        // does not recurse once per level.
        CAhsNode* pNode = GetFirstChild();
        while (pNode)
        {
            if (CAhsNode* pFirstChild = pNode->GetFirstChild())
            {
                pNode = pFirstChild;
                continue;
            }
            CAhsNode* pParent = pNode->GetParent();
            // The node is unlinked before it is deleted, so its parent never points to freed
            // memory.
            pParent->RemoveChild(pNode);
            delete pNode;
            // Under this node, the next node to visit is the new first child. Otherwise the walk
            // returns to the parent, which is deleted in turn once it has no children left.
            pNode = pParent == this ? GetFirstChild() : pParent;
        }
    }
}
