#include "engine/animation/Joint.h"

#include "base/Assert.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Engine
{
    namespace
    {
        // Calls _visit on the joint and then on every descendant, depth
        // first, following the links instead of recursing.
        template <class TVisit>
        void VisitSubtree(CJoint* _pRoot, TVisit _visit)
        {
            CJoint* pJoint = _pRoot;
            while (pJoint)
            {
                _visit(pJoint);
                if (CJoint* pFirstChild = pJoint->GetFirstChild())
                {
                    pJoint = pFirstChild;
                    continue;
                }
                while (pJoint != _pRoot && !pJoint->GetNextSibling())
                    pJoint = pJoint->GetParent();
                if (pJoint == _pRoot)
                    return;
                pJoint = pJoint->GetNextSibling();
            }
        }

        // Whether component _index of the "/"-separated name is exactly the
        // text; a component past the last one is the empty text.
        bool ComponentEquals(const Base::CString& _strName, std::uint32_t _index, const Base::CString& _strText)
        {
            std::size_t start = 0;
            for (std::uint32_t i = 0; i < _index; ++i)
            {
                const std::size_t separator = _strName.find('/', start);
                if (separator == std::string::npos)
                    return _strText.empty();
                start = separator + 1;
            }
            std::size_t end = _strName.find('/', start);
            if (end == std::string::npos)
                end = _strName.size();
            return _strName.compare(start, end - start, _strText) == 0;
        }

        // Whether the component that the leaf search compares for a group of
        // siblings (the last one of the first sibling's name) is the text.
        bool LeafEquals(const CJoint& _joint, std::uint32_t _uComponents, const Base::CString& _strText)
        {
            if (_uComponents == 0)
                return _strText.empty();
            return ComponentEquals(_joint.GetName().GetString(), _uComponents - 1, _strText);
        }
    }

    void CJoint::OnChildAdded(CJoint* _pChild)
    {
        _pChild->InvalidateWorldMatrices();
        _pChild->InvalidateWorldColors();
    }

    Maths::CMatrix& CJoint::EditLocalMatrix()
    {
        InvalidateWorldMatrices();
        m_bWorldMatrixValid = false;
        return m_mLocalMatrix;
    }

    void CJoint::ComputeWorldMatrix() const
    {
        if (const CJoint* pParent = GetParent())
            m_mWorldMatrix = m_mLocalMatrix * pParent->m_mWorldMatrix;
        else
            m_mWorldMatrix = m_mLocalMatrix;
        m_bWorldMatrixValid = true;
    }

    const Maths::CMatrix& CJoint::GetWorldMatrix() const
    {
        if (m_bWorldMatrixValid)
            return m_mWorldMatrix;
        const CJoint* pParent = GetParent();
        if (!pParent || pParent->m_bWorldMatrixValid)
        {
            ComputeWorldMatrix();
            return m_mWorldMatrix;
        }
        // The stale chain of ancestors, computed from the top down. The
        // list is kept between calls so that a deep chain allocates once.
        thread_local std::vector<const CJoint*> s_vecChain;
        s_vecChain.clear();
        for (const CJoint* pJoint = this; pJoint && !pJoint->m_bWorldMatrixValid; pJoint = pJoint->GetParent())
            s_vecChain.push_back(pJoint);
        for (std::size_t i = s_vecChain.size(); i > 0; --i)
            s_vecChain[i - 1]->ComputeWorldMatrix();
        return m_mWorldMatrix;
    }

    const Base::CColor& CJoint::GetWorldColor() const
    {
        if (m_bWorldColorValid)
            return m_WorldColor;
        Base::CColor color = m_Color;
        for (const CJoint* pAncestor = GetParent(); pAncestor; pAncestor = pAncestor->GetParent())
        {
            color.r *= pAncestor->m_Color.r;
            color.g *= pAncestor->m_Color.g;
            color.b *= pAncestor->m_Color.b;
            color.a *= pAncestor->m_Color.a;
        }
        m_WorldColor = color;
        m_bWorldColorValid = true;
        return m_WorldColor;
    }

    void CJoint::InvalidateWorldMatrices()
    {
        VisitSubtree(this, [](CJoint* _pJoint) {
            if (_pJoint->GetParent())
            {
                _pJoint->m_bWorldMatrixValid = false;
                return;
            }
            _pJoint->m_mWorldMatrix = _pJoint->m_mLocalMatrix;
            _pJoint->m_bWorldMatrixValid = true;
        });
    }

    void CJoint::InvalidateWorldColors()
    {
        VisitSubtree(this, [](CJoint* _pJoint) {
            if (_pJoint->GetParent())
            {
                _pJoint->m_bWorldColorValid = false;
                return;
            }
            _pJoint->m_WorldColor = _pJoint->m_Color;
            _pJoint->m_bWorldColorValid = true;
        });
    }

    void CJoint::SetPosition(const Maths::C3DVector& _vPosition)
    {
        m_vPosition = _vPosition;
        m_mLocalMatrix.m12 = _vPosition.x;
        m_mLocalMatrix.m13 = _vPosition.y;
        m_mLocalMatrix.m14 = _vPosition.z;
        InvalidateWorldMatrices();
    }

    void CJoint::Translate(const Maths::C3DVector& _vOffset)
    {
        m_vPosition.x += _vOffset.x;
        m_vPosition.y += _vOffset.y;
        m_vPosition.z += _vOffset.z;
        m_mLocalMatrix.m12 += _vOffset.x;
        m_mLocalMatrix.m13 += _vOffset.y;
        m_mLocalMatrix.m14 += _vOffset.z;
        InvalidateWorldMatrices();
    }

    void CJoint::SetTransform(const Maths::CMatrix& _mTransform)
    {
        m_mLocalMatrix = _mTransform;
        m_vPosition = Maths::C3DVector(_mTransform.m12, _mTransform.m13, _mTransform.m14);
        InvalidateWorldMatrices();
    }

    void CJoint::SetColor(const Base::CColor& _color)
    {
        if (_color == m_Color)
            return;
        m_Color = _color;
        InvalidateWorldColors();
    }

    // Null when no descendant bears the name.
    CJoint* CJoint::FindDescendant(const Base::CHierarchicalName& _name) const
    {
        CJoint* pJoint = GetFirstChild();
        while (pJoint)
        {
            if (pJoint->m_Name == _name)
                return pJoint;
            if (CJoint* pFirstChild = pJoint->GetFirstChild())
            {
                pJoint = pFirstChild;
                continue;
            }
            // Climb until a joint with a next sibling, stopping at this one.
            while (pJoint != this && !pJoint->GetNextSibling())
                pJoint = pJoint->GetParent();
            if (pJoint == this)
                return nullptr;
            pJoint = pJoint->GetNextSibling();
        }
        return nullptr;
    }

    // Null when no descendant's compared component is the text.
    CJoint* CJoint::FindDescendantByLeafName(const Base::CString& _strLeafName) const
    {
        CJoint* pJoint = GetFirstChild();
        if (!pJoint)
            return nullptr;
        std::uint32_t uComponents = pJoint->m_Name.GetComponentCount();
        while (pJoint)
        {
            if (LeafEquals(*pJoint, uComponents, _strLeafName))
                return pJoint;
            if (CJoint* pFirstChild = pJoint->GetFirstChild())
            {
                pJoint = pFirstChild;
                uComponents = pJoint->m_Name.GetComponentCount();
                continue;
            }
            bool bClimbed = false;
            while (pJoint != this && !pJoint->GetNextSibling())
            {
                pJoint = pJoint->GetParent();
                bClimbed = true;
            }
            if (pJoint == this)
                return nullptr;
            pJoint = pJoint->GetNextSibling();
            if (bClimbed)
                uComponents = pJoint->GetParent()->GetFirstChild()->m_Name.GetComponentCount();
        }
        return nullptr;
    }

    // Null when no descendant bears the name.
    IAnimable* CJoint::FindAnimable(const Base::CString& _strName)
    {
        return FindDescendant(Base::CHierarchicalName(_strName));
    }

    CJoint* CJoint::CreateChild()
    {
        CJoint* pChild = new CJoint();
        AddChildOnEnd(pChild);
        return pChild;
    }

    CJoint* CJoint::CreateChildFront()
    {
        CJoint* pChild = new CJoint();
        AddChildOnFront(pChild);
        return pChild;
    }

    // Reports a joint of another parent through the node's checked remove
    // and deletes nothing then.
    void CJoint::DeleteChild(CJoint* _pChild)
    {
        if (!_pChild)
            return;
        if (_pChild->GetParent() != this)
        {
            RemoveChild(_pChild);
            return;
        }
        _pChild->DeleteChildren();
        RemoveChild(_pChild);
        delete _pChild;
    }

    void CJoint::DeleteChildren()
    {
        // Leaves first, walking down and up the links, so that a deep tree
        // does not recurse once per level.
        CJoint* pJoint = GetFirstChild();
        while (pJoint)
        {
            if (CJoint* pFirstChild = pJoint->GetFirstChild())
            {
                pJoint = pFirstChild;
                continue;
            }
            CJoint* pParent = pJoint->GetParent();
            pParent->RemoveChild(pJoint);
            delete pJoint;
            pJoint = pParent == this ? GetFirstChild() : pParent;
        }
    }

    void CJoint::CopyJointTree(CJoint* _pDestination) const
    {
        if (!_pDestination)
            return;
        std::vector<const CJoint*> vecSources(1, this);
        std::vector<CJoint*> vecDestinations(1, _pDestination);
        _pDestination->SetName(m_Name);
        _pDestination->SetTransform(m_mLocalMatrix);
        for (std::size_t i = 0; i < vecSources.size(); ++i)
        {
            CJoint* pDestination = vecDestinations[i]->GetFirstChild();
            for (const CJoint* pSource = vecSources[i]->GetFirstChild(); pSource; pSource = pSource->GetNextSibling())
            {
                if (!pDestination)
                    pDestination = vecDestinations[i]->CreateChild();
                pDestination->SetName(pSource->m_Name);
                pDestination->SetTransform(pSource->m_mLocalMatrix);
                vecSources.push_back(pSource);
                vecDestinations.push_back(pDestination);
                pDestination = pDestination->GetNextSibling();
            }
        }
    }

    CJointNameIndex::CJointNameIndex(const CJoint& _root)
    {
        for (CJoint* pChild = _root.GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            VisitSubtree(pChild, [this](CJoint* _pJoint) {
                const Base::CString& strName = _pJoint->GetName().GetString();
                m_vecEntries.push_back({m_strNames.size(), strName.size(), _pJoint});
                m_strNames += strName;
            });
        }
        std::stable_sort(m_vecEntries.begin(), m_vecEntries.end(),
                         [this](const CEntry& _a, const CEntry& _b) { return NameOf(_a) < NameOf(_b); });
    }

    std::string_view CJointNameIndex::NameOf(const CEntry& _entry) const
    {
        return std::string_view(m_strNames).substr(_entry.m_uStart, _entry.m_uLength);
    }

    // Null when no descendant bears the name.
    CJoint* CJointNameIndex::Find(const Base::CHierarchicalName& _name) const
    {
        const std::string_view name(_name.GetString());
        const auto it =
            std::lower_bound(m_vecEntries.begin(), m_vecEntries.end(), name,
                             [this](const CEntry& _entry, std::string_view _key) { return NameOf(_entry) < _key; });
        return it != m_vecEntries.end() && NameOf(*it) == name ? it->m_pJoint : nullptr;
    }
}
