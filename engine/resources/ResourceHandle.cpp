/*
 * Keeps a resource's reference count in step with the handles that name it. Construction and
 * copying add a reference when the handle is valid. Assignment adds the new reference before
 * dropping the old one, and destruction goes through Release. When dropping a reference leaves the
 * count at zero, the list position goes to the manager's ReleaseResource, so the last handle to
 * let go removes the resource.
 */
#include "engine/resources/ResourceHandle.h"

#include "engine/resources/ResourceManager.h"

namespace Engine
{
    CResourceHandle::CResourceHandle(CResourceManager* _pManager, ResourceList::iterator _oIter)
        : m_oIter(_oIter), m_pManager(_pManager)
    {
        // A null manager is treated like the end position, giving a handle with no reference.
        m_bValid = _pManager && _oIter != _pManager->GetResourceList().end();
        if (m_bValid)
            AddReference();
    }

    CResourceHandle::CResourceHandle(const CResourceHandle& _other)
        : m_oIter(_other.m_oIter), m_pManager(_other.m_pManager), m_bValid(_other.m_bValid)
    {
        if (m_bValid)
            AddReference();
    }

    CResourceHandle& CResourceHandle::operator=(const CResourceHandle& _other)
    {
        // The old position is saved because the members are overwritten before the old reference
        // is dropped; on self-assignment the count goes up by one and back down, never reaching
        // zero.
        const ResourceList::iterator oOldIter = m_oIter;
        CResourceManager* const pOldManager = m_pManager;
        const bool bOldValid = m_bValid;

        m_oIter = _other.m_oIter;
        m_pManager = _other.m_pManager;
        m_bValid = _other.m_bValid;
        if (m_bValid)
            AddReference();
        if (bOldValid)
            DropReference(pOldManager, oOldIter);
        return *this;
    }

    CResourceHandle::~CResourceHandle()
    {
        Release();
    }

    void CResourceHandle::Release()
    {
        if (!m_bValid)
            return;
        // Invalid first: deleting the resource may release further handles.
        m_bValid = false;
        DropReference(m_pManager, m_oIter);
        m_pManager = nullptr;
        // A released handle keeps no position into the list, whose node may already be erased.
        m_oIter = ResourceList::iterator();
    }

    bool CResourceHandle::IsValidHandle() const
    {
        return m_bValid && (*m_oIter)->IsReferenced();
    }

    // Ends the program for an invalid handle.
    IResource* CResourceHandle::GetResource() const
    {
        Base::VerifyFatal(m_bValid, "m_bValid", "Cannot dereference an invalid resource handle");
        return *m_oIter;
    }

    bool CResourceHandle::operator==(const CResourceHandle& _other) const
    {
        return m_bValid && _other.m_bValid && m_pManager == _other.m_pManager && m_oIter == _other.m_oIter;
    }

    const CResourceHandle& CResourceHandle::GetInvalid()
    {
        static const CResourceHandle s_Invalid;
        return s_Invalid;
    }

    void CResourceHandle::AddReference()
    {
        (*m_oIter)->AddRef();
    }

    void CResourceHandle::DropReference(CResourceManager* _pManager, ResourceList::iterator _oIter)
    {
        IResource* pResource = *_oIter;
        pResource->ReleaseRef();
        if (!pResource->IsReferenced())
            _pManager->ReleaseResource(_oIter);
    }

    Base::CString GetResourceName(const CResourceHandle& _handle)
    {
        return _handle.IsValidHandle() ? _handle.GetResource()->GetName() : Base::CString();
    }
}
