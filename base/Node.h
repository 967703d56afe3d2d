#pragma once

#include "base/Assert.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"

#include <cstdint>

namespace Base
{
    // The link part of an intrusive, doubly linked tree. T derives from
    // CNode<T>, so every link points at the full class. A node does not own
    // its children: destroying a node neither unlinks it nor deletes them; the
    // owner of the tree does both.
    //
    // Misuse of the add and remove operations is reported (not fatal) and the
    // tree is then left exactly as it was.
    template <class T>
    class CNode : public IUncopyable
    {
        BASE_DECLARE_TYPE(CNode, IUncopyable)
    public:
        CNode() = default;
        ~CNode() override = default;

        // Hooks for classes built on the node. OnChildAdded and
        // OnParentChanged run after the links are final; OnChildRemoving runs
        // while the child is still linked.
        virtual void OnChildAdded(T* _pChild) { (void)_pChild; }
        virtual void OnChildRemoving(T* _pChild) { (void)_pChild; }
        virtual void OnParentChanged(T* _pPreviousParent) { (void)_pPreviousParent; }

        // Links the child as first or last child. On a null child, a child
        // that already has a parent, or the node itself: reports, leaves the
        // tree unchanged and returns false.
        bool AddChildOnFront(T* _pChild);
        bool AddChildOnEnd(T* _pChild);

        // Unlinks the child. On a null child, a child of another node or the
        // node itself: reports, leaves the tree unchanged and returns false.
        bool RemoveChild(T* _pChild);

        T* GetParent() const { return m_pParent; }
        T* GetFirstChild() const { return m_pFirstChild; }
        T* GetLastChild() const { return m_pLastChild; }
        T* GetNextSibling() const { return m_pNextSibling; }
        T* GetPreviousSibling() const { return m_pPreviousSibling; }
        std::uint32_t GetChildCount() const { return m_ChildCount; }

        // The child at that position from the first child. An index not below
        // the child count is reported and gives null.
        T* GetChild(std::uint32_t _index) const;

        // Whether no node of the subtree lies more than _uMaxDepth levels
        // below this one. The walk follows the links, so a tree of any depth
        // is safe, and stops at the first node too deep.
        bool IsWithinDepth(std::uint32_t _uMaxDepth) const;

    private:
        static CNode* Link(T* _pNode) { return _pNode; }
        T* Self() { return static_cast<T*>(this); }

        // Runs the checks shared by both ends of AddChild.
        bool CheckAdd(T* _pChild) const;

        T* m_pParent = nullptr;
        T* m_pNextSibling = nullptr;
        T* m_pPreviousSibling = nullptr;
        T* m_pFirstChild = nullptr;
        T* m_pLastChild = nullptr;
        std::uint32_t m_ChildCount = 0;
    };

    template <class T>
    bool CNode<T>::CheckAdd(T* _pChild) const
    {
        if (!Verify(_pChild != nullptr, "_pChild != NULL", "Can't add NULL child"))
            return false;
        const CNode* pChild = Link(_pChild);
        bool bValid = Verify(pChild->m_pParent != this, "_pChild->m_pParent != this",
                             "Add a child that already belong to hierarchy");
        bValid &= Verify(pChild->m_pParent == nullptr, "_pChild->m_pParent == NULL",
                         "Add a child that already belong to another hierarchy");
        bValid &= Verify(pChild != this, "_pChild != this", "Can't add itself");
        return bValid;
    }

    template <class T>
    bool CNode<T>::IsWithinDepth(std::uint32_t _uMaxDepth) const
    {
        const CNode* pNode = this;
        std::uint32_t uDepth = 0;
        for (;;)
        {
            if (pNode->m_pFirstChild)
            {
                if (uDepth >= _uMaxDepth)
                    return false;
                pNode = Link(pNode->m_pFirstChild);
                ++uDepth;
                continue;
            }
            while (pNode != this && !pNode->m_pNextSibling)
            {
                pNode = Link(pNode->m_pParent);
                --uDepth;
            }
            if (pNode == this)
                return true;
            pNode = Link(pNode->m_pNextSibling);
        }
    }

    template <class T>
    bool CNode<T>::AddChildOnEnd(T* _pChild)
    {
        // CheckAdd already refuses null; testing it here too lets the
        // optimiser see that no null child is linked.
        if (!CheckAdd(_pChild) || !_pChild)
            return false;
        CNode* pChild = Link(_pChild);

        pChild->m_pPreviousSibling = m_pLastChild;
        if (m_pLastChild)
            Link(m_pLastChild)->m_pNextSibling = _pChild;
        else
            m_pFirstChild = _pChild;
        m_pLastChild = _pChild;

        T* pPreviousParent = pChild->m_pParent;
        pChild->m_pNextSibling = nullptr;
        pChild->m_pParent = Self();
        pChild->OnParentChanged(pPreviousParent);
        ++m_ChildCount;
        OnChildAdded(_pChild);
        return true;
    }

    template <class T>
    bool CNode<T>::AddChildOnFront(T* _pChild)
    {
        // CheckAdd already refuses null; testing it here too lets the
        // optimiser see that no null child is linked.
        if (!CheckAdd(_pChild) || !_pChild)
            return false;
        CNode* pChild = Link(_pChild);

        pChild->m_pNextSibling = m_pFirstChild;
        pChild->m_pPreviousSibling = nullptr;
        if (m_pFirstChild)
            Link(m_pFirstChild)->m_pPreviousSibling = _pChild;
        m_pFirstChild = _pChild;

        T* pPreviousParent = pChild->m_pParent;
        pChild->m_pParent = Self();
        pChild->OnParentChanged(pPreviousParent);
        if (!m_pLastChild)
            m_pLastChild = _pChild;
        ++m_ChildCount;
        OnChildAdded(_pChild);
        return true;
    }

    template <class T>
    bool CNode<T>::RemoveChild(T* _pChild)
    {
        if (!Verify(_pChild != nullptr, "_pChild != NULL", "Can't remove NULL child"))
            return false;
        CNode* pChild = Link(_pChild);
        bool bValid = Verify(pChild->m_pParent == this, "_pChild->m_pParent == this",
                             "Removing a child that does not belong to current hierarchy");
        bValid &= Verify(pChild != this, "_pChild != this", "Can't remove itself");
        if (!bValid)
            return false;

        OnChildRemoving(_pChild);

        T* pNext = pChild->m_pNextSibling;
        T* pPrevious = pChild->m_pPreviousSibling;
        if (m_pFirstChild == _pChild)
        {
            m_pFirstChild = pNext;
            if (pNext)
                Link(pNext)->m_pPreviousSibling = nullptr;
            if (m_pLastChild == _pChild)
                m_pLastChild = m_pFirstChild;
        }
        else
        {
            Link(pPrevious)->m_pNextSibling = pNext;
            if (m_pLastChild == _pChild)
                m_pLastChild = pPrevious;
            else
                Link(pNext)->m_pPreviousSibling = pPrevious;
        }

        T* pPreviousParent = pChild->m_pParent;
        pChild->m_pNextSibling = nullptr;
        pChild->m_pPreviousSibling = nullptr;
        pChild->m_pParent = nullptr;
        pChild->OnParentChanged(pPreviousParent);
        --m_ChildCount;
        return true;
    }

    template <class T>
    T* CNode<T>::GetChild(std::uint32_t _index) const
    {
        if (!Verify(_index < m_ChildCount, "_index < m_ChildCount", "Index out of bounds"))
            return nullptr;
        T* pChild = m_pFirstChild;
        for (std::uint32_t i = 0; i < _index; ++i)
            pChild = Link(pChild)->m_pNextSibling;
        return pChild;
    }
}
