/*
 * Reads and writes a factory machine's data file: the loader fills a CFactoryData from its node
 * tree after the shared actor keys, and the saver writes the same keys back. ReadMaterialList,
 * ReadOutputProduct, WriteMaterials and WriteOutputProduct hold the formats of material lists and
 * of the output product, so that loading and saving agree on them. Loading looks up each key by
 * the CRC of its name, so the order of keys in a file does not matter. Saving writes them in one
 * fixed order.
 */
#include "veve/actors/FactoryData.h"

#include "base/Convert.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameDataSupport.h"
#include "veve/levels/VeveDataFiles.h"

namespace Orx
{
    MaterialList ReadMaterialList(const Engine::IResource& _data, const Engine::CAhsNode& _node)
    {
        // Every child is taken, whatever its name, in file order, and none is dropped, so an
        // entry's position in the list stays its fill level.
        MaterialList materials;
        for (const Engine::CAhsNode* pChild = _node.GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            Engine::CTypedResourceHandle<Engine::CMaterial> hMaterial;
            Game::AssignDataFile(hMaterial, RequestFile(_data, *pChild), _data, pChild->GetName());
            materials.push_back(hMaterial);
        }
        return materials;
    }

    void ReadOutputProduct(const Engine::IResource& _data, const Engine::CAhsNode& _node,
                           Engine::CTypedResourceHandle<CProductData>& _hProduct,
                           Engine::CTypedResourceHandle<Engine::CSound>& _hSound, MaterialList& _materials)
    {
        // Keys are built once, on first call, and lookups go by their CRC.
        static const Engine::CAhsKey s_Sound("Sound");
        static const Engine::CAhsKey s_Materials("Materials");

        // The node's own value names the product file; Sound and Materials are optional children
        // under it.
        Game::AssignDataFile(_hProduct, RequestFile(_data, _node), _data, _node.GetName());
        if (const Engine::CAhsNode* pNode = _node.FindChild(s_Sound.GetCRC()))
            Game::AssignDataFile(_hSound, RequestFile(_data, *pNode), _data, pNode->GetName());
        if (const Engine::CAhsNode* pNode = _node.FindChild(s_Materials.GetCRC()))
        {
            // Appended, not assigned: entries already in _materials stay in front of the ones read
            // here.
            const MaterialList materials = ReadMaterialList(_data, *pNode);
            _materials.insert(_materials.end(), materials.begin(), materials.end());
        }
    }

    void WriteMaterials(Engine::CAhsNode& _node, const MaterialList& _materials)
    {
        // Each entry becomes one child named "Material"; ReadMaterialList ignores child names, so
        // these read back in the same order.
        for (const Engine::CTypedResourceHandle<Engine::CMaterial>& hMaterial : _materials)
            _node.AddChild("Material")->SetValue(Engine::GetResourceName(hMaterial));
    }

    void WriteOutputProduct(Engine::CAhsNode& _root, const Engine::CTypedResourceHandle<CProductData>& _hProduct,
                            const Engine::CTypedResourceHandle<Engine::CSound>& _hSound,
                            const MaterialList& _materials)
    {
        // The node is added even for an invalid product, so the key is always present; it then
        // gets no value and no Sound or Materials, whatever _hSound and _materials hold.
        Engine::CAhsNode* pOutput = _root.AddChild("OutputProduct");
        if (!_hProduct.IsValidHandle())
            return;
        pOutput->SetValue(FullFileNameOf(_hProduct));
        // Sound is written only for a valid handle, while Materials is always written, possibly
        // with no children.
        if (_hSound.IsValidHandle())
            pOutput->AddChild("Sound")->SetValue(Engine::GetResourceName(_hSound));
        WriteMaterials(*pOutput->AddChild("Materials"), _materials);
    }

    void CAhsFactoryLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        // Returns the resource already registered under this name, or a new CFactoryData
        // registered under it.
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CFactoryData>(_strName);
    }

    void CAhsFactoryLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        static const Engine::CAhsKey s_CycleLength("CycleLength");
        static const Engine::CAhsKey s_EntropyProduced("EntropyProduced");
        static const Engine::CAhsKey s_InputProducts("InputProducts");
        static const Engine::CAhsKey s_Resource("Resource");
        static const Engine::CAhsKey s_Quantity("Quantity");
        static const Engine::CAhsKey s_Materials("Materials");
        static const Engine::CAhsKey s_OutputProduct("OutputProduct");
        static const Engine::CAhsKey s_Sign("Sign");
        static const Engine::CAhsKey s_MaterialOK("MaterialOK");
        static const Engine::CAhsKey s_MinCycleCount("MinCycleCount");
        static const Engine::CAhsKey s_MaxBonusCycleCount("MaxBonusCycleCount");
        static const Engine::CAhsKey s_OutputSize("OutputSize");
        static const Engine::CAhsKey s_NeedsMarvin("NeedsMarvin");
        static const Engine::CAhsKey s_CanBeUpgraded("CanBeUpgraded");
        static const Engine::CAhsKey s_Breakable("Breakable");
        static const Engine::CAhsKey s_RepairToolName("RepairToolName");

        // The shared actor keys load first; data of another class or a missing root then ends the
        // load with only those.
        Game::CAhsGameActorLoader::LoadExtra(_handle, _pRoot);
        CFactoryData* pData = Engine::GetDataResource<CFactoryData>(_handle);
        if (!pData || !_pRoot)
            return;
        CFactoryData& data = *pData;

        // Each scalar key is optional: when absent, the member keeps the value it has, which is
        // the class default on a fresh resource.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_CycleLength.GetCRC()))
            data.m_fCycleLength = Base::ConvertToFloat(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_EntropyProduced.GetCRC()))
            data.m_fEntropyProduced = Base::ConvertToFloat(pNode->GetValue());

        // The machine addresses slot i in all three lists: an entry that
        // cannot fill all three is left out whole.
        if (const Engine::CAhsNode* pInputs = _pRoot->FindChild(s_InputProducts.GetCRC()))
        {
            // 1-based position among all entries, counted before the check, so skipped entries
            // still take a number: if the third entry lacks Quantity, the report reads "input
            // entry 3 has no 'Quantity' and is left out".
            std::uint32_t uPosition = 0;
            for (const Engine::CAhsNode* pEntry = pInputs->GetFirstChild(); pEntry; pEntry = pEntry->GetNextSibling())
            {
                ++uPosition;
                const Engine::CAhsNode* pResource = pEntry->FindChild(s_Resource.GetCRC());
                const Engine::CAhsNode* pQuantity = pEntry->FindChild(s_Quantity.GetCRC());
                if (!pResource || !pQuantity)
                {
                    // The message names Resource whenever that is missing, even when Quantity is
                    // missing too.
                    Engine::ReportDataError(data, "input entry " + Base::ConvertToString(uPosition) + " has no '" +
                                                      (pResource ? "Quantity" : "Resource") + "' and is left out");
                    continue;
                }
                Engine::CTypedResourceHandle<CProductData> hProduct;
                // Product, quantity and materials are pushed together, only after the check, so
                // the three lists grow in step.
                Game::AssignDataFile(hProduct, RequestFile(data, *pResource), data, pResource->GetName());
                data.m_InputProducts.push_back(hProduct);
                data.m_Quantities.push_back(Base::ConvertToUInt(pQuantity->GetValue()));
                const Engine::CAhsNode* pMaterials = pEntry->FindChild(s_Materials.GetCRC());
                // An entry without Materials still gets an empty list, so slot i stays aligned
                // across the three lists.
                data.m_InputMaterials.push_back(pMaterials ? ReadMaterialList(data, *pMaterials) : MaterialList());
            }
        }

        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_OutputProduct.GetCRC()))
            ReadOutputProduct(data, *pNode, data.m_hOutputProduct, data.m_hSound, data.m_OutputMaterials);

        if (const Engine::CAhsNode* pSign = _pRoot->FindChild(s_Sign.GetCRC()))
        {
            // MaterialOK is taken apart from the rest. Every other child of Sign, in order,
            // becomes the picture for one more missing product. The pointer comparison skips only
            // the child that FindChild returned.
            const Engine::CAhsNode* pOK = pSign->FindChild(s_MaterialOK.GetCRC());
            if (pOK)
                Game::AssignDataFile(data.m_hMaterialOK, RequestFile(data, *pOK), data, pOK->GetName());
            for (const Engine::CAhsNode* pChild = pSign->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            {
                if (pChild == pOK)
                    continue;
                Engine::CTypedResourceHandle<Engine::CMaterial> hMaterial;
                Game::AssignDataFile(hMaterial, RequestFile(data, *pChild), data, pChild->GetName());
                data.m_SignMaterials.push_back(hMaterial);
            }
        }

        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_MinCycleCount.GetCRC()))
            data.m_uMinCycleCount = Base::ConvertToUInt(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_MaxBonusCycleCount.GetCRC()))
            data.m_uMaxBonusCycleCount = Base::ConvertToUInt(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_OutputSize.GetCRC()))
            data.m_uOutputSize = Base::ConvertToUInt(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_NeedsMarvin.GetCRC()))
            data.m_bNeedsMarvin = Base::ConvertToBool(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_CanBeUpgraded.GetCRC()))
            data.m_bCanBeUpgraded = Base::ConvertToBool(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Breakable.GetCRC()))
            data.m_bBreakable = Base::ConvertToBool(pNode->GetValue());
        // Taken as the raw text, with no conversion.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_RepairToolName.GetCRC()))
            data.m_strRepairToolName = pNode->GetValue();
    }

    void CAhsFactorySaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        // Actor keys are written first. A missing root or data of another class stops the save
        // after them.
        Game::CAhsGameActorSaver::SaveExtra(_handle, _pRoot);
        const CFactoryData* pData = Game::GetGameData<CFactoryData>(_handle);
        if (!pData || !_pRoot)
            return;
        const CFactoryData& data = *pData;

        // Every factory key is written, defaults included, so reading the file back reproduces
        // each value.
        _pRoot->AddChild("CycleLength")->SetValue(data.m_fCycleLength);
        _pRoot->AddChild("EntropyProduced")->SetValue(data.m_fEntropyProduced);
        Engine::CAhsNode* pInputs = _pRoot->AddChild("InputProducts");
        for (std::size_t i = 0; i < data.m_InputProducts.size(); ++i)
        {
            // Each slot becomes a "Product" entry; the loader ignores the entry's name and reads
            // its Resource, Quantity and Materials children.
            Engine::CAhsNode* pEntry = pInputs->AddChild("Product");
            pEntry->AddChild("Resource")->SetValue(FullFileNameOf(data.m_InputProducts[i]));
            // Quantity and Materials are guarded by their lists' lengths. An entry written without
            // Quantity is left out when the file is read back.
            if (i < data.m_Quantities.size())
                pEntry->AddChild("Quantity")->SetValue(data.m_Quantities[i]);
            WriteMaterials(*pEntry->AddChild("Materials"),
                           i < data.m_InputMaterials.size() ? data.m_InputMaterials[i] : MaterialList());
        }
        WriteOutputProduct(*_pRoot, data.m_hOutputProduct, data.m_hSound, data.m_OutputMaterials);
        Engine::CAhsNode* pSign = _pRoot->AddChild("Sign");
        if (data.m_hMaterialOK.IsValidHandle())
            pSign->AddChild("MaterialOK")->SetValue(Engine::GetResourceName(data.m_hMaterialOK));
        // Sign pictures go directly under Sign as "Material" children beside MaterialOK; the
        // loader tells them apart by that key.
        WriteMaterials(*pSign, data.m_SignMaterials);
        _pRoot->AddChild("MinCycleCount")->SetValue(data.m_uMinCycleCount);
        _pRoot->AddChild("MaxBonusCycleCount")->SetValue(data.m_uMaxBonusCycleCount);
        _pRoot->AddChild("OutputSize")->SetValue(data.m_uOutputSize);
        _pRoot->AddChild("NeedsMarvin")->SetValue(data.m_bNeedsMarvin);
        _pRoot->AddChild("CanBeUpgraded")->SetValue(data.m_bCanBeUpgraded);
        _pRoot->AddChild("Breakable")->SetValue(data.m_bBreakable);
        _pRoot->AddChild("RepairToolName")->SetValue(data.m_strRepairToolName);
    }
}
