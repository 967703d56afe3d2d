/*
 * Reads and writes trough data in the ahs format, for the plain, water and food kinds. The loaders
 * form a chain: each kind's LoadExtra first calls the trough's, which first calls the game
 * object's. Each level then casts the same handle to its own class before reading its keys.
 * Loading only sets the keys present in the file, so absent ones keep the data's defaults. The
 * savers follow the same chain. They always write the numbers, areas and grabbing position, and
 * write file references only when they are set. Areas are stored as a node with Min and Max vector
 * children.
 */
#include "veve/actors/TroughData.h"

#include "base/Convert.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameDataSupport.h"
#include "veve/levels/VeveDataFiles.h"

namespace Orx
{
    namespace
    {
        // Min gives the left and top edges, Max the right and bottom. A missing child leaves its
        // edges at 0, so Min (2, 3) alone reads as left 2, top 3, right 0, bottom 0.
        Maths::CRect<float> ReadArea(const Engine::CAhsNode& _node)
        {
            static const Engine::CAhsKey s_Min("Min");
            static const Engine::CAhsKey s_Max("Max");
            Maths::CRect<float> area(0.0f, 0.0f, 0.0f, 0.0f);
            if (const Engine::CAhsNode* pMin = _node.FindChild(s_Min.GetCRC()))
            {
                const Maths::C2DVector<float> vMin = pMin->GetValueAsVector();
                area.left = vMin.x;
                area.top = vMin.y;
            }
            if (const Engine::CAhsNode* pMax = _node.FindChild(s_Max.GetCRC()))
            {
                const Maths::C2DVector<float> vMax = pMax->GetValueAsVector();
                area.right = vMax.x;
                area.bottom = vMax.y;
            }
            return area;
        }

        void WriteArea(Engine::CAhsNode& _root, const char* _szKey, const Maths::CRect<float>& _area)
        {
            Engine::CAhsNode* pArea = _root.AddChild(_szKey);
            // Both children are always written, so ReadArea gets back every edge.
            pArea->AddChild("Min")->SetValue(Maths::C2DVector<float>(_area.left, _area.top));
            pArea->AddChild("Max")->SetValue(Maths::C2DVector<float>(_area.right, _area.bottom));
        }
    }

    void CAhsTroughLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CTroughData>(_strName);
    }

    void CAhsTroughLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        static const Engine::CAhsKey s_Capacity("Capacity");
        static const Engine::CAhsKey s_ContentArea("ContentArea");
        static const Engine::CAhsKey s_AlertArea("AlertArea");
        static const Engine::CAhsKey s_AlertMaterial("AlertMaterial");
        static const Engine::CAhsKey s_AlertSound("AlertSound");
        static const Engine::CAhsKey s_Patch("Patch");
        static const Engine::CAhsKey s_GrabbingPosition("GrabbingPosition");
        static const Engine::CAhsKey s_QuantityMaterials("QuantityMaterials");

        // The game object keys come first; a failed cast below then stops only the trough keys.
        Game::CAhsGameObjectLoader::LoadExtra(_handle, _pRoot);
        CTroughData* pData = Engine::GetDataResource<CTroughData>(_handle);
        if (!pData || !_pRoot)
            return;
        CTroughData& data = *pData;

        // A trough starts with its capacity as its quantity, so Capacity 0 gives one that is
        // always empty and always full.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Capacity.GetCRC()))
            data.m_uCapacity = Base::ConvertToUInt(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_ContentArea.GetCRC()))
            data.m_ContentArea = ReadArea(*pNode);
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_AlertArea.GetCRC()))
            data.m_AlertArea = ReadArea(*pNode);
        // Files are requested through this data, and AssignDataFile is given the key's name along
        // with them.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_AlertMaterial.GetCRC()))
            Game::AssignDataFile(data.m_hAlertMaterial, RequestFile(data, *pNode), data, pNode->GetName());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_AlertSound.GetCRC()))
            Game::AssignDataFile(data.m_hAlertSound, RequestFile(data, *pNode), data, pNode->GetName());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Patch.GetCRC()))
            Game::AssignDataFile(data.m_hPatch, RequestFile(data, *pNode), data, pNode->GetName());
        // GetGrabbingPoint adds this offset to the world position.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_GrabbingPosition.GetCRC()))
            data.m_vGrabbingPosition = pNode->GetValueAsVector();
        // The whole list is replaced by what the node holds.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_QuantityMaterials.GetCRC()))
            data.m_QuantityMaterials = ReadMaterialList(data, *pNode);
    }

    void CAhsWaterTroughLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        // The resource is created as the water class so that the cast in LoadExtra, after the
        // shared keys, finds its class.
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CWaterTroughData>(_strName);
    }

    void CAhsWaterTroughLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        static const Engine::CAhsKey s_RefillToolName("RefillToolName");

        // The shared trough keys, and the base keys before them, are read first.
        CAhsTroughLoader::LoadExtra(_handle, _pRoot);
        CWaterTroughData* pData = Engine::GetDataResource<CWaterTroughData>(_handle);
        if (!pData || !_pRoot)
            return;
        // The tool name is taken as plain text; no file is requested for it.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_RefillToolName.GetCRC()))
            pData->m_strRefillToolName = pNode->GetValue();
    }

    void CAhsFoodTroughLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CFoodTroughData>(_strName);
    }

    void CAhsFoodTroughLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        static const Engine::CAhsKey s_RefillingProduct("RefillingProduct");

        CAhsTroughLoader::LoadExtra(_handle, _pRoot);
        CFoodTroughData* pData = Engine::GetDataResource<CFoodTroughData>(_handle);
        if (!pData || !_pRoot)
            return;
        // Unlike the tool, the refilling product is a data file, requested and assigned like the
        // trough's handles.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_RefillingProduct.GetCRC()))
            Game::AssignDataFile(pData->m_hRefillingProduct, RequestFile(*pData, *pNode), *pData, pNode->GetName());
    }

    void CAhsTroughSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        Game::CAhsGameObjectSaver::SaveExtra(_handle, _pRoot);
        const CTroughData* pData = Game::GetGameData<CTroughData>(_handle);
        if (!pData || !_pRoot)
            return;
        const CTroughData& data = *pData;

        // Capacity, both areas and the grabbing position are written even at their defaults.
        _pRoot->AddChild("Capacity")->SetValue(data.m_uCapacity);
        WriteArea(*_pRoot, "ContentArea", data.m_ContentArea);
        WriteArea(*_pRoot, "AlertArea", data.m_AlertArea);
        if (data.m_hAlertMaterial.IsValidHandle())
            _pRoot->AddChild("AlertMaterial")->SetValue(Engine::GetResourceName(data.m_hAlertMaterial));
        if (data.m_hAlertSound.IsValidHandle())
            _pRoot->AddChild("AlertSound")->SetValue(Engine::GetResourceName(data.m_hAlertSound));
        if (data.m_hPatch.IsValidHandle())
            _pRoot->AddChild("Patch")->SetValue(Engine::GetResourceName(data.m_hPatch));
        _pRoot->AddChild("GrabbingPosition")->SetValue(data.m_vGrabbingPosition);
        // An empty list writes no key, and loading then keeps the data's default list.
        if (!data.m_QuantityMaterials.empty())
            WriteMaterials(*_pRoot->AddChild("QuantityMaterials"), data.m_QuantityMaterials);
    }

    void CAhsWaterTroughSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        // The trough keys are written first, then this kind's key, in the same order the loader
        // reads them.
        CAhsTroughSaver::SaveExtra(_handle, _pRoot);
        const CWaterTroughData* pData = Game::GetGameData<CWaterTroughData>(_handle);
        if (!pData || !_pRoot)
            return;
        // The tool name is written even when it is empty.
        _pRoot->AddChild("RefillToolName")->SetValue(pData->m_strRefillToolName);
    }

    void CAhsFoodTroughSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        CAhsTroughSaver::SaveExtra(_handle, _pRoot);
        const CFoodTroughData* pData = Game::GetGameData<CFoodTroughData>(_handle);
        if (!pData || !_pRoot)
            return;
        // The refilling product is written through FullFileNameOf on every save.
        _pRoot->AddChild("RefillingProduct")->SetValue(FullFileNameOf(pData->m_hRefillingProduct));
    }
}
