#include "engine/resources/ResourcePack.h"

#include "base/Assert.h"
#include "base/FileName.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"

namespace Engine
{
    namespace
    {
        // The pack of the handle; null, reported, for an invalid handle. A
        // resource of another class ends the program.
        CResourcePack* PackOf(const CResourceHandle& _handle)
        {
            const CTypedResourceHandle<CResourcePack> hPack(_handle);
            Base::Verify(hPack.Get() != nullptr, "hPack.IsValidHandle()", "A resource pack was used through an invalid handle");
            return hPack.Get();
        }
    }

    // Reports an invalid pack handle or a null node and does nothing; a
    // value that is not a valid file name ends the program.
    void LoadResourcePack(const CTypedResourceHandle<CResourcePack>& _hPack, const CAhsNode* _pNode)
    {
        CResourcePack* pPack = PackOf(_hPack);
        if (!pPack || !Base::Verify(_pNode != nullptr, "_pNode", "A resource pack was read from no node"))
            return;
        CResourceManager& manager = GetLoaderResourceManager();
        for (const CAhsNode* pChild = _pNode->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            pPack->AddHandle(manager.LoadResource(pChild->GetValueAsFileName()));
    }

    // Reports an invalid pack handle or a null node and writes nothing.
    void SaveResourcePack(const CTypedResourceHandle<CResourcePack>& _hPack, CAhsNode* _pNode)
    {
        const CResourcePack* pPack = PackOf(_hPack);
        if (!pPack || !Base::Verify(_pNode != nullptr, "_pNode", "A resource pack was written to no node"))
            return;
        static const Base::CString s_strResource("Resource");
        for (std::uint32_t i = 0; i < pPack->GetHandleCount(); ++i)
        {
            const CResourceHandle& handle = pPack->GetHandle(i);
            CAhsNode* pChild = _pNode->AddChild(s_strResource);
            if (handle.IsValidHandle())
                pChild->SetValue(handle.GetResource()->GetFileName().GetFullFileName());
        }
    }

    // Reports an invalid handle and reads nothing.
    void CResourcePackLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize)
    {
        CAhsParser parser;
        parser.Parse(_reader, _uSize);
        LoadResourcePack(CTypedResourceHandle<CResourcePack>(_handle), parser.GetRoot());
    }

    void CResourcePackLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<CResourcePack>(_strName);
    }

    // Reports an invalid handle and writes an empty root.
    bool CResourcePackSaver::Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer)
    {
        CAhsParser parser;
        SaveResourcePack(CTypedResourceHandle<CResourcePack>(_handle), parser.GetRoot());
        return parser.Write(_writer);
    }
}
