#pragma once

#include "base/Assert.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"

#include <type_traits>

namespace Engine
{
    class CResourceManager;
    template <class T>
    class CTypedResourceHandle;

    // What a typed handle of T holds: T itself, or, for a tag class that
    // only names a handle type (it declares HandledResource), the resource
    // class the tag stands for.
    template <class T, class = void>
    struct CHandledResource
    {
        using Type = T;
    };
    template <class T>
    struct CHandledResource<T, std::void_t<typename T::HandledResource>>
    {
        using Type = typename T::HandledResource;
    };

    // A counted reference to one resource of a manager: a position in the
    // manager's resource list. A valid handle owns exactly one unit of its
    // resource's count; when the last one lets go, the manager deletes the
    // resource at once.
    class CResourceHandle
    {
        BASE_DECLARE_ROOT_TYPE(CResourceHandle)
    public:
        // Names nothing.
        CResourceHandle() = default;
        // Holds the resource at the position of the manager's list; the
        // list's end gives an invalid handle without a reference.
        CResourceHandle(CResourceManager* _pManager, ResourceList::iterator _oIter);
        CResourceHandle(const CResourceHandle& _other);
        // Takes the new reference before dropping the old one, so assigning
        // a handle to itself keeps its resource.
        CResourceHandle& operator=(const CResourceHandle& _other);
        virtual ~CResourceHandle();

        // Drops the reference; the resource is deleted when it was the last.
        // Nothing happens for an invalid handle.
        void Release();

        // Holds a reference and the resource's count is not 0.
        bool IsValidHandle() const;
        // Only for valid handles: an invalid one ends the program.
        IResource* GetResource() const;

        // Equal only when both are valid and name the same resource; two
        // invalid handles are not equal.
        bool operator==(const CResourceHandle& _other) const;
        bool operator!=(const CResourceHandle& _other) const { return !(*this == _other); }

        // The shared invalid handle, for getters that have no resource.
        static const CResourceHandle& GetInvalid();

        // The explicit cast. The resource must be of NewType: another class
        // is reported ("Invalid handle explicit cast") and ends the program,
        // as does an invalid handle.
        template <class NewType>
        CTypedResourceHandle<NewType> StaticCast() const;

    protected:
        friend class CResourceManager;

        ResourceList::iterator m_oIter{};
        CResourceManager* m_pManager = nullptr;
        bool m_bValid = false;

    private:
        void AddReference();
        // Drops the reference of a valid position; when the count reaches 0
        // the manager deletes the resource.
        static void DropReference(CResourceManager* _pManager, ResourceList::iterator _oIter);
    };

    // A handle typed by the resource class, with the resource's T* cached
    // (null whenever the handle is invalid). T may be a tag class: the handle
    // then holds the resource class the tag names (see CHandledResource).
    template <class T>
    class CTypedResourceHandle : public CResourceHandle
    {
        BASE_DECLARE_TYPE(CTypedResourceHandle, CResourceHandle)
    public:
        using ResourceType = typename CHandledResource<T>::Type;

        CTypedResourceHandle() = default;
        // A copy keeps the source's pointer: a handle made by CastUnchecked
        // on a resource of another class stays null, never mistyped.
        CTypedResourceHandle(const CTypedResourceHandle& _other)
            : CResourceHandle(_other), m_pResource(_other.m_pResource)
        {
        }
        CTypedResourceHandle& operator=(const CTypedResourceHandle& _other)
        {
            ResourceType* pResource = _other.m_pResource;
            CResourceHandle::operator=(_other);
            m_pResource = pResource;
            return *this;
        }
        // The implicit cast: a valid handle of a resource of another class
        // is reported ("Invalid handle implicit cast") and ends the program;
        // an invalid one gives an invalid typed handle.
        CTypedResourceHandle(const CResourceHandle& _handle) : CResourceHandle(CheckedSource(_handle)) { Cache(); }
        CTypedResourceHandle& operator=(const CResourceHandle& _handle)
        {
            CResourceHandle::operator=(CheckedSource(_handle));
            Cache();
            return *this;
        }
        ~CTypedResourceHandle() override = default;

        // The conversion without the report, for loaders on the handle that
        // their own CreateResource made. A resource of another class is not
        // reported, but its pointer is left null rather than mistyped.
        static CTypedResourceHandle CastUnchecked(const CResourceHandle& _handle)
        {
            CTypedResourceHandle result;
            result.CResourceHandle::operator=(_handle);
            result.m_pResource =
                result.IsValidHandle() ? Base::DynamicCast<ResourceType>(result.CResourceHandle::GetResource()) : nullptr;
            return result;
        }

        // Null when the handle is invalid.
        ResourceType* Get() const { return m_pResource; }
        ResourceType* operator->() const { return m_pResource; }
        ResourceType& operator*() const { return *m_pResource; }

    private:
        template <class U>
        friend class CTypedResourceHandle;
        friend class CResourceHandle;

        // Ends the program when the handle is valid and its resource is not a T.
        static const CResourceHandle& CheckedSource(const CResourceHandle& _handle)
        {
            Base::VerifyFatal(!_handle.IsValidHandle() ||
                                  _handle.GetResource()->IsTypeOf(Base::CTypeInfo<ResourceType>::GetID()),
                              "!_handle.IsValidHandle() || "
                              "(*_handle.m_oIter)->IsTypeOf(Base::CTypeInfo<T>::GetID())",
                              "Invalid handle implicit cast");
            return _handle;
        }

        void Cache()
        {
            m_pResource = IsValidHandle() ? static_cast<ResourceType*>(CResourceHandle::GetResource()) : nullptr;
        }

        ResourceType* m_pResource = nullptr;
    };

    template <class NewType>
    CTypedResourceHandle<NewType> CResourceHandle::StaticCast() const
    {
        Base::VerifyFatal(GetResource()->IsTypeOf(
                              Base::CTypeInfo<typename CHandledResource<NewType>::Type>::GetID()),
                          "(*m_oIter)->IsTypeOf(Base::CTypeInfo<NewType>::GetID())", "Invalid handle explicit cast");
        CTypedResourceHandle<NewType> result;
        result.CResourceHandle::operator=(*this);
        result.Cache();
        return result;
    }

    // A copy of the resource's name; empty for an invalid handle.
    Base::CString GetResourceName(const CResourceHandle& _handle);
}
