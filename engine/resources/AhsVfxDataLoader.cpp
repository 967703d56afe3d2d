/*
 * Reads a visual effect's settings from an ahs tree into a CVfxData. Two referenced files, the
 * composite controller and the animation, are requested through the resource manager by file name.
 * Four launch options are converted from text. Each key is optional and is set only when found
 * somewhere below the root.
 */
#include "engine/resources/AhsVfxDataLoader.h"

#include "base/Convert.h"
#include "base/StreamReader.h"
#include "engine/animation/Animation.h"
#include "engine/animation/CompositeControllerData.h"
#include "engine/animation/VfxData.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"

namespace Engine
{
    // See the header for what is reported and what ends the program.
    void CAhsVfxDataLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize)
    {
        static const CAhsKey s_CompositeController("CompositeController");
        static const CAhsKey s_Animation("Animation");
        static const CAhsKey s_Loop("Loop");
        static const CAhsKey s_AutoLaunch("AutoLaunch");
        static const CAhsKey s_RandomLaunch("RandomLaunch");
        static const CAhsKey s_RandomSpeed("RandomSpeed");

        // Null when the handle's resource is not a CVfxData; nothing is parsed then.
        CVfxData* pVfx = GetDataResource<CVfxData>(_handle);
        if (!pVfx)
            return;
        CAhsParser parser;
        parser.Parse(_reader, _uSize);
        const CAhsNode* pRoot = parser.GetRoot();
        // Fetched once and used for both file keys.
        CResourceManager& manager = GetLoaderResourceManager();

        if (const CAhsNode* pNode = pRoot->FindDescendant(s_CompositeController.GetCRC()))
            pVfx->SetCompositeController(manager.LoadResource(pNode->GetValueAsFileName()));
        if (const CAhsNode* pNode = pRoot->FindDescendant(s_Animation.GetCRC()))
            pVfx->SetAnimation(manager.LoadResource(pNode->GetValueAsFileName()));
        if (const CAhsNode* pNode = pRoot->FindDescendant(s_Loop.GetCRC()))
            pVfx->SetLoop(Base::ConvertToBool(pNode->GetValue()));
        if (const CAhsNode* pNode = pRoot->FindDescendant(s_AutoLaunch.GetCRC()))
            pVfx->SetAutoLaunch(Base::ConvertToBool(pNode->GetValue()));
        if (const CAhsNode* pNode = pRoot->FindDescendant(s_RandomLaunch.GetCRC()))
            pVfx->SetRandomLaunch(Base::ConvertToBool(pNode->GetValue()));
        if (const CAhsNode* pNode = pRoot->FindDescendant(s_RandomSpeed.GetCRC()))
            pVfx->SetRandomSpeed(Base::ConvertToFloat(pNode->GetValue()));
    }

    void CAhsVfxDataLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        // Returns the effect of that name if it exists, otherwise a new one.
        _handle = GetLoaderResourceManager().GetOrCreateResource<CVfxData>(_strName);
    }
}
