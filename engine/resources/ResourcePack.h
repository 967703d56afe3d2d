#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceSaver.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    class CAhsNode;

    // A resource that holds handles to other resources, so that loading
    // the pack loads and keeps them all. Packs live inside other data files
    // as an AHS subtree: one child per entry, whose value is the entry's
    // file name.
    class CResourcePack : public IResource
    {
        BASE_DECLARE_TYPE(CResourcePack, IResource)
    public:
        // The resource factory: an empty pack.
        static CResourcePack* Create() { return new CResourcePack(); }

        CResourcePack() = default;
        // Releases every handle.
        ~CResourcePack() override = default;

        // Appends the handle, valid or not; the pack holds a reference.
        void AddHandle(const CResourceHandle& _handle) { m_Handles.push_back(_handle); }
        std::uint32_t GetHandleCount() const { return static_cast<std::uint32_t>(m_Handles.size()); }
        // Index below the count.
        const CResourceHandle& GetHandle(std::uint32_t _uIndex) const { return m_Handles[_uIndex]; }

    private:
        std::vector<CResourceHandle> m_Handles;
    };

    // Requests the file named by each child of the node, first to last,
    // through the application's resource manager and appends the handle to
    // the pack, valid or not. A child whose value is not a valid file name
    // ends the program; an empty value gives an invalid handle.
    void LoadResourcePack(const CTypedResourceHandle<CResourcePack>& _hPack, const CAhsNode* _pNode);
    // Appends to the node one child "Resource" per handle, in order, whose
    // value is the full file name of the handle's resource; an invalid
    // handle writes an empty value, which loads back as an invalid handle.
    // An empty pack writes nothing.
    void SaveResourcePack(const CTypedResourceHandle<CResourcePack>& _hPack, CAhsNode* _pNode);

    // A whole AHS file whose root is a pack subtree. No extension is
    // registered for it: packs occur inside other data files.
    class CResourcePackLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CResourcePackLoader, CResourceLoader)
    public:
        // Parses the text and reads the root as the pack subtree.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The pack of the name, created when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };

    class CResourcePackSaver : public CResourceSaver
    {
        BASE_DECLARE_TYPE(CResourcePackSaver, CResourceSaver)
    public:
        // Writes the pack subtree under the root.
        bool Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer) override;
    };
}
