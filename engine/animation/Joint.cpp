#include "engine/animation/Joint.h"

#include "base/Assert.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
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

        // Component _index of the "/"-separated name; a component past the
        // last one is the empty text.
        std::string_view Component(const Base::CString& _strName, std::uint32_t _index)
        {
            std::size_t start = 0;
            for (std::uint32_t i = 0; i < _index; ++i)
            {
                const std::size_t separator = _strName.find('/', start);
                if (separator == std::string::npos)
                    return std::string_view();
                start = separator + 1;
            }
            std::size_t end = _strName.find('/', start);
            if (end == std::string::npos)
                end = _strName.size();
            return std::string_view(_strName).substr(start, end - start);
        }

        // The text the leaf search compares for a joint, in a group of
        // siblings whose first one's name has _uComponents components: the
        // last of those components in the joint's own name.
        std::string_view LeafText(const CJoint& _joint, std::uint32_t _uComponents)
        {
            return _uComponents == 0 ? std::string_view() : Component(_joint.GetName().GetString(), _uComponents - 1);
        }

        // The leaf search's walk over the descendants of _root (depth
        // first, children in order): _visit gets each joint with the
        // component count of the first one of its siblings. The first joint
        // _visit accepts is the result; null when it accepts none.
        template <class TVisit>
        CJoint* WalkLeafGroups(const CJoint& _root, TVisit _visit)
        {
            CJoint* pJoint = _root.GetFirstChild();
            // The count of each group from the root's children down to the
            // joint's, each counted once however many subtrees its members
            // have.
            std::vector<std::uint32_t> vecComponents;
            if (pJoint)
                vecComponents.push_back(pJoint->GetName().GetComponentCount());
            while (pJoint)
            {
                if (_visit(*pJoint, vecComponents.back()))
                    return pJoint;
                if (CJoint* pFirstChild = pJoint->GetFirstChild())
                {
                    pJoint = pFirstChild;
                    vecComponents.push_back(pJoint->GetName().GetComponentCount());
                    continue;
                }
                while (pJoint != &_root && !pJoint->GetNextSibling())
                {
                    pJoint = pJoint->GetParent();
                    vecComponents.pop_back();
                }
                if (pJoint == &_root)
                    return nullptr;
                pJoint = pJoint->GetNextSibling();
            }
            return nullptr;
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
        return WalkLeafGroups(*this, [&_strLeafName](const CJoint& _joint, std::uint32_t _uComponents) {
            return LeafText(_joint, _uComponents) == _strLeafName;
        });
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

    CJointNameIndex::CJointNameIndex(const CJoint& _root, Key _key)
    {
        // Room for every descendant's entry and text, all made once: a leaf
        // text is part of the full name.
        std::size_t uJoints = 0;
        std::size_t uNameBytes = 0;
        const auto forEachDescendant = [&_root](auto _visit) {
            for (CJoint* pChild = _root.GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
                VisitSubtree(pChild, _visit);
        };
        forEachDescendant([&uJoints, &uNameBytes](CJoint* _pJoint) {
            ++uJoints;
            uNameBytes += _pJoint->GetName().GetString().size();
        });
        m_vecEntries.reserve(uJoints);
        m_strNames.reserve(uNameBytes);

        const auto add = [this](std::string_view _text, CJoint& _joint) {
            m_vecEntries.push_back({m_strNames.size(), _text.size(), &_joint});
            m_strNames += _text;
        };
        if (_key == Key::FullName)
            forEachDescendant([&add](CJoint* _pJoint) { add(_pJoint->GetName().GetString(), *_pJoint); });
        else
        {
            WalkLeafGroups(_root, [&add](CJoint& _joint, std::uint32_t _uComponents) {
                add(LeafText(_joint, _uComponents), _joint);
                return false;
            });
        }
        std::stable_sort(m_vecEntries.begin(), m_vecEntries.end(),
                         [this](const CEntry& _a, const CEntry& _b) { return TextOf(_a) < TextOf(_b); });
    }

    std::string_view CJointNameIndex::TextOf(const CEntry& _entry) const
    {
        return std::string_view(m_strNames.data() + _entry.m_uStart, _entry.m_uLength);
    }

    // Null when no descendant's text is the given one.
    CJoint* CJointNameIndex::Find(std::string_view _text) const
    {
        const auto it =
            std::lower_bound(m_vecEntries.begin(), m_vecEntries.end(), _text,
                             [this](const CEntry& _entry, std::string_view _key) { return TextOf(_entry) < _key; });
        return it != m_vecEntries.end() && TextOf(*it) == _text ? it->m_pJoint : nullptr;
    }
}
