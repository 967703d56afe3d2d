/*
 * Fills a cut-scene resource from AHS text. The parser and its tree live only during Load; keys
 * are matched by their CRC anywhere below the root, files named by values are loaded through the
 * loader's resource manager, and each child of "Scenes" becomes one CRtcScene added in child
 * order. Optional keys that are absent leave the resource's fields unchanged, except the size,
 * which falls back to the window size.
 */
#include "engine/resources/AhsRtcLoader.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "base/StreamReader.h"
#include "engine/animation/Animation.h"
#include "engine/animation/CompositeControllerData.h"
#include "engine/animation/RtcData.h"
#include "engine/application/Application.h"
#include "engine/render/Material.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "maths/Rect.h"
#include "maths/Size2D.h"

namespace Engine
{
    namespace
    {
        // The size of the main window, for cut-scenes that give none.
        Maths::C2DSize<float> GetWindowSize()
        {
            const CApplication* pApplication = CApplication::GetInstance();
            // With no application instance the default-constructed size is returned, and the
            // loader uses it for the rectangle's width and height.
            if (!pApplication)
                return Maths::C2DSize<float>();
            return Maths::C2DSize<float>(static_cast<float>(pApplication->GetWidth()),
                                         static_cast<float>(pApplication->GetHeight()));
        }
    }

    // See the header for what is reported and what ends the program. The
    // missing "Scenes" and "Animation" are logged with the file's name before
    // the fatal report.
    void CAhsRtcLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize)
    {
        // Function-local statics, so each key is built once, on the first load, and its CRC is
        // reused by every later call.
        static const CAhsKey s_CompositeController("CompositeController");
        static const CAhsKey s_Size("Size");
        static const CAhsKey s_AutoPlay("AutoPlay");
        static const CAhsKey s_Scenes("Scenes");
        static const CAhsKey s_Animation("Animation");
        static const CAhsKey s_Background("Background");
        static const CAhsKey s_Loop("Loop");
        static const CAhsKey s_CleanAtEnd("CleanAtEnd");

        // Returning here skips parsing entirely, so the stream is not read.
        CRtcData* pRtc = GetDataResource<CRtcData>(_handle);
        if (!pRtc)
            return;
        CAhsParser parser;
        parser.Parse(_reader, _uSize);
        const CAhsNode* pRoot = parser.GetRoot();
        CResourceManager& manager = GetLoaderResourceManager();

        if (const CAhsNode* pNode = pRoot->FindDescendant(s_CompositeController.GetCRC()))
            pRtc->SetCompositeController(manager.LoadResource(pNode->GetValueAsFileName()));

        const CAhsNode* pSizeNode = pRoot->FindDescendant(s_Size.GetCRC());
        // The size comes from the file when given; otherwise from the window, never from the
        // rectangle already stored.
        const Maths::C2DSize<float> size = pSizeNode ? pSizeNode->GetValueAsSize() : GetWindowSize();
        // Only right and bottom change and the top-left corner stays: with left 10, top 20 and
        // size 640 by 480, right becomes 650 and bottom 500.
        Maths::CRect<float> rect = pRtc->GetRect();
        rect.right = rect.left + size.width;
        rect.bottom = rect.top + size.height;
        pRtc->SetRect(rect);

        if (const CAhsNode* pNode = pRoot->FindDescendant(s_AutoPlay.GetCRC()))
            pRtc->SetAutoPlay(Base::ConvertToBool(pNode->GetValue()));

        const CAhsNode* pScenesNode = pRoot->FindDescendant(s_Scenes.GetCRC());
        // The report comes first so that the log names the file before VerifyFatal ends the
        // program; the fatal check also keeps the loop below from using a null node.
        if (!pScenesNode)
            ReportMissingKey(*pRtc, s_Scenes.GetName());
        Base::VerifyFatal(pScenesNode != nullptr, "pScenesNode", "Ahs RTC needs a scene node");

        // A "Scenes" node without children gives a cut-scene with no scenes and no report.
        for (const CAhsNode* pSceneNode = pScenesNode->GetFirstChild(); pSceneNode;
             pSceneNode = pSceneNode->GetNextSibling())
        {
            // A fresh scene for each child, so a key absent from one scene keeps the CRtcScene
            // default rather than the previous scene's value.
            CRtcScene scene;
            // The search starts at the scene node, so only keys inside this scene's block count
            // for it.
            const CAhsNode* pNode = pSceneNode->FindDescendant(s_Animation.GetCRC());
            if (!pNode)
                ReportMissingKey(*pRtc, "Scenes/" + pSceneNode->GetName() + "/" + s_Animation.GetName());
            Base::VerifyFatal(pNode != nullptr, "pNode", "Ahs RTC scene needs an Animation Node");
            scene.m_hAnimation = manager.LoadResource(pNode->GetValueAsFileName());

            if (const CAhsNode* pBackground = pSceneNode->FindDescendant(s_Background.GetCRC()))
                scene.m_hBackground = manager.LoadResource(pBackground->GetValueAsFileName());
            if (const CAhsNode* pLoop = pSceneNode->FindDescendant(s_Loop.GetCRC()))
                scene.m_bLoop = Base::ConvertToBool(pLoop->GetValue());
            if (const CAhsNode* pCleanAtEnd = pSceneNode->FindDescendant(s_CleanAtEnd.GetCRC()))
                scene.m_bCleanAtEnd = Base::ConvertToBool(pCleanAtEnd->GetValue());
            pRtc->AddScene(scene);
        }
    }

    void CAhsRtcLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<CRtcData>(_strName);
    }
}
