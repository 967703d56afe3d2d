#pragma once

#include "base/Assert.h"
#include "base/Node.h"
#include "base/String.h"
#include "base/TypeInfo.h"

#include <cstddef>
#include <vector>

namespace Base
{
    // A ready-made tree node that carries one value of T and creates and
    // destroys nodes of its own kind. The carried value is never deleted by
    // the node, also when it is a pointer.
    template <class T>
    class CDataNode : public CNode<CDataNode<T>>
    {
        BASE_DECLARE_TYPE(CDataNode, CNode<CDataNode<T>>)
    public:
        CDataNode() = default;
        ~CDataNode() override = default;

        // The value a node of this tree holds for a text (a name tree builds
        // its names from the text); only used with a T made from text.
        static T MakeValue(const CString& _strText) { return T(_strText); }

        T& GetData() { return m_Data; }
        const T& GetData() const { return m_Data; }

        // Create a node with a default value and link it first or last.
        virtual CDataNode* NewChildOnFront();
        virtual CDataNode* NewChildOnEnd();

        // Destroys the child's subtree bottom-up, unlinks the child and
        // deletes it. A null child is ignored; a node that is not a child of
        // this one is reported and left alone (its own tree still links it).
        virtual void DestroyChild(CDataNode* _pChild);

        // Destroys every child with its subtree.
        virtual void DestroyAllChildren();

        // Gives the destination the shape of the tree below this node,
        // breadth first: the destination's existing children are reused
        // position by position, missing ones are added at the end and extra
        // ones are left as they are. With _bCopyData every visited
        // destination node, the destination itself included, takes the
        // source's value (pointers are shared, not duplicated). Copying a
        // tree into a node of itself is refused.
        void CopyTo(CDataNode& _destination, bool _bCopyData) const;

        // The same breadth-first copy into a tree of another kind of node,
        // with a step for each visited pair (the destination itself first):
        // _step(source, destination) fills the destination node and returns
        // whether to go on below it. A destination child the step refuses is
        // destroyed again when the copy made it, and its source subtree is
        // not visited. TDestination's NewChildOnEnd must make TDestination
        // nodes.
        template <class TDestination, class TStep>
        void CopyTo(TDestination& _destination, TStep&& _step) const;

        // For trees that carry object pointers: updates the node's object
        // (when it has one), then every child's subtree from the first to the
        // last, depth first. The objects' results are not used.
        void Update(float _fDt);

        // For trees that carry named object pointers: the first node below
        // this one, depth first (a child, then its subtree, then the next
        // child), whose object bears exactly that name; null when none does.
        // Nodes without an object never match, but their subtrees are searched.
        template <class TName>
        CDataNode* FindChild(const TName& _name) const;

    private:
        T m_Data{};
    };

    template <class T>
    template <class TDestination, class TStep>
    void CDataNode<T>::CopyTo(TDestination& _destination, TStep&& _step) const
    {
        if (!_step(*this, _destination))
            return;
        std::vector<const CDataNode*> vecSources{this};
        std::vector<TDestination*> vecDestinations{&_destination};
        for (std::size_t i = 0; i < vecSources.size(); ++i)
        {
            TDestination* pParent = vecDestinations[i];
            auto* pDestinationChild = static_cast<TDestination*>(pParent->GetFirstChild());
            for (const CDataNode* pSourceChild = vecSources[i]->GetFirstChild(); pSourceChild;
                 pSourceChild = pSourceChild->GetNextSibling())
            {
                const bool bMade = !pDestinationChild;
                if (bMade)
                    pDestinationChild = static_cast<TDestination*>(pParent->NewChildOnEnd());
                auto* pNext = static_cast<TDestination*>(pDestinationChild->GetNextSibling());
                if (!_step(*pSourceChild, *pDestinationChild))
                {
                    if (bMade)
                        pParent->DestroyChild(pDestinationChild);
                    pDestinationChild = pNext;
                    continue;
                }
                vecSources.push_back(pSourceChild);
                vecDestinations.push_back(pDestinationChild);
                pDestinationChild = pNext;
            }
        }
    }

    template <class T>
    void CDataNode<T>::Update(float _fDt)
    {
        // An explicit stack: a deep tree must not exhaust the call stack.
        std::vector<CDataNode*> vecStack{this};
        while (!vecStack.empty())
        {
            CDataNode* pNode = vecStack.back();
            vecStack.pop_back();
            if (pNode->m_Data)
                pNode->m_Data->Update(_fDt);
            for (CDataNode* pChild = pNode->GetLastChild(); pChild; pChild = pChild->GetPreviousSibling())
                vecStack.push_back(pChild);
        }
    }

    template <class T>
    template <class TName>
    CDataNode<T>* CDataNode<T>::FindChild(const TName& _name) const
    {
        std::vector<CDataNode*> vecStack;
        for (CDataNode* pChild = this->GetLastChild(); pChild; pChild = pChild->GetPreviousSibling())
            vecStack.push_back(pChild);
        while (!vecStack.empty())
        {
            CDataNode* pNode = vecStack.back();
            vecStack.pop_back();
            if (pNode->m_Data && pNode->m_Data->GetName() == _name)
                return pNode;
            for (CDataNode* pChild = pNode->GetLastChild(); pChild; pChild = pChild->GetPreviousSibling())
                vecStack.push_back(pChild);
        }
        return nullptr;
    }

    template <class T>
    CDataNode<T>* CDataNode<T>::NewChildOnFront()
    {
        CDataNode* pChild = new CDataNode();
        this->AddChildOnFront(pChild);
        return pChild;
    }

    template <class T>
    CDataNode<T>* CDataNode<T>::NewChildOnEnd()
    {
        CDataNode* pChild = new CDataNode();
        this->AddChildOnEnd(pChild);
        return pChild;
    }

    template <class T>
    void CDataNode<T>::DestroyChild(CDataNode* _pChild)
    {
        if (!_pChild)
            return;
        if (_pChild->GetParent() != this)
        {
            // Deleting a node that another tree still links would leave that
            // tree pointing at freed memory; RemoveChild reports the misuse.
            this->RemoveChild(_pChild);
            return;
        }
        _pChild->DestroyAllChildren();
        this->RemoveChild(_pChild);
        delete _pChild;
    }

    template <class T>
    void CDataNode<T>::DestroyAllChildren()
    {
        while (CDataNode* pChild = this->GetFirstChild())
            DestroyChild(pChild);
    }

    template <class T>
    void CDataNode<T>::CopyTo(CDataNode& _destination, bool _bCopyData) const
    {
        // A destination inside the source would grow while it is walked.
        for (const CDataNode* pNode = &_destination; pNode; pNode = pNode->GetParent())
        {
            if (!Verify(pNode != this, "!IsAncestorOf(_destination)", "Cannot copy a tree into itself"))
                return;
        }
        std::vector<const CDataNode*> vecSources{this};
        std::vector<CDataNode*> vecDestinations{&_destination};
        if (_bCopyData)
            _destination.m_Data = m_Data;
        for (std::size_t i = 0; i < vecSources.size(); ++i)
        {
            CDataNode* pDestinationChild = vecDestinations[i]->GetFirstChild();
            for (const CDataNode* pSourceChild = vecSources[i]->GetFirstChild(); pSourceChild;
                 pSourceChild = pSourceChild->GetNextSibling())
            {
                if (!pDestinationChild)
                    pDestinationChild = vecDestinations[i]->NewChildOnEnd();
                if (_bCopyData)
                    pDestinationChild->m_Data = pSourceChild->m_Data;
                vecSources.push_back(pSourceChild);
                vecDestinations.push_back(pDestinationChild);
                pDestinationChild = pDestinationChild->GetNextSibling();
            }
        }
    }
}
