#pragma once

#include "base/CRCString.h"
#include "base/Node.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"

#include <cstddef>
#include <cstdint>

namespace Base
{
    class CColor;
    class CFileName;
}

namespace Engine
{
    class CAhsNodeArena;

    // One entry of an AHS text tree: a name, kept with the CRC of its exact
    // bytes so that lookups compare CRCs, a one-line value text and the
    // entry's children in file order. A node owns its children: destroying it
    // destroys its whole subtree.
    //
    // Lookups, deletion and the parser's writer walk the tree without
    // recursion, so a tree of any depth is safe to search, destroy and hand
    // to the writer (which refuses one deeper than the reader reads).
    class CAhsNode : public Base::CNode<CAhsNode>
    {
        BASE_DECLARE_TYPE(CAhsNode, Base::CNode<CAhsNode>)
    public:
        // Empty name (CRC 0) and empty value.
        CAhsNode();
        CAhsNode(const Base::CString& _strName, const Base::CString& _strValue);
        // The name and the value as runs of bytes.
        CAhsNode(const char* _pName, std::uint32_t _uNameLength, const char* _pValue, std::uint32_t _uValueLength);
        ~CAhsNode() override;

        // A node is made on the heap, or in an arena with new (arena), as the
        // parser makes the nodes of a tree; delete gives either back where it
        // came from.
        static void* operator new(std::size_t _uSize);
        static void* operator new(std::size_t _uSize, CAhsNodeArena& _arena);
        static void operator delete(void* _pNode);
        static void operator delete(void* _pNode, CAhsNodeArena& _arena);

        const Base::CString& GetName() const { return m_strName; }
        const Base::CCRCString& GetNameCRC() const { return m_NameCRC; }
        // Sets the text and its CRC together.
        void SetName(const Base::CString& _strName);

        const Base::CString& GetValue() const { return m_strValue; }

        // The line of the text the parser read the entry from, counted as
        // its reports count them; 0 for a node made in code.
        std::uint32_t GetLine() const { return m_uLine; }
        void SetLine(std::uint32_t _uLine) { m_uLine = _uLine; }

        // The value forms every loader reads back: the text as it is, a file
        // name's full text with back slashes, "%g" floats, "%u" and "%i"
        // integers, "true"/"false", "x y" pairs and "r g b a" colours.
        void SetValue(const Base::CString& _strValue);
        // Without it a literal would convert to bool.
        void SetValue(const char* _szValue);
        void SetValue(const Base::CFileName& _fileName);
        void SetValue(float _fValue);
        void SetValue(std::uint32_t _uValue);
        void SetValue(std::int32_t _iValue);
        void SetValue(bool _bValue);
        void SetValue(const Maths::C2DVector<float>& _vValue);
        void SetValue(const Maths::C2DSize<float>& _sizeValue);
        void SetValue(const Base::CColor& _color);

        // The value as a file name, "/" or "\" separators; a value that is not
        // a valid file name ends the program.
        Base::CFileName GetValueAsFileName() const;
        // The value split at single blanks, the first two pieces read with
        // atof; a missing piece reads as 0.
        Maths::C2DVector<float> GetValueAsVector() const;
        Maths::C2DSize<float> GetValueAsSize() const;

        // Creates a child with that name and an empty value, links it last
        // (or first) and returns it.
        CAhsNode* AddChild(const Base::CString& _strName);
        CAhsNode* AddChildFront(const Base::CString& _strName);

        // The first direct child, in order, whose name CRC is the key; null
        // when there is none.
        CAhsNode* FindChild(const Base::CCRCString& _key) const;

        // The first node below this one (this one excluded) in document order
        // whose name CRC is the key: each child before its subtree, each
        // subtree before the next sibling. Null when there is none.
        CAhsNode* FindDescendant(const Base::CCRCString& _key) const;
        CAhsNode* FindDescendant(const Base::CString& _strName) const;
        // Without it a literal would be ambiguous between the two above.
        CAhsNode* FindDescendant(const char* _szName) const;

        // Destroys the child's subtree, unlinks the child and deletes it. A
        // null child, or a node that is not a child of this one, is reported
        // (not fatal) and left alone.
        void DeleteChild(CAhsNode* _pChild);
        // Destroys every child with its subtree.
        void DeleteChildren();

    private:
        Base::CCRCString m_NameCRC;
        Base::CString m_strName;
        Base::CString m_strValue;
        std::uint32_t m_uLine = 0;
    };
}
