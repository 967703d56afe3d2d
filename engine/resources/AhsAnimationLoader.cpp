#include "engine/resources/AhsAnimationLoader.h"

#include "base/Assert.h"
#include "base/Color.h"
#include "base/Convert.h"
#include "base/HierarchicalName.h"
#include "base/StreamReader.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/application/Application.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "maths/Matrix.h"

#include <utility>
#include <vector>

namespace Engine
{
    namespace
    {
        // Reads one key. A key without "Color" is reported and ends the
        // program; one without "JointName", "Time" or "Transformation" is
        // logged and gives false.
        bool ReadKey(const CAhsNode& _node, const IResource& _animation, CAnimationKey& _key)
        {
            static const CAhsKey s_JointName("JointName");
            static const CAhsKey s_Time("Time");
            static const CAhsKey s_Transformation("Transformation");
            static const CAhsKey s_Color("Color");

            const CAhsNode* pJointName = _node.FindDescendant(s_JointName.GetCRC());
            const CAhsNode* pTime = _node.FindDescendant(s_Time.GetCRC());
            const CAhsNode* pTransformation = _node.FindDescendant(s_Transformation.GetCRC());
            const CAhsNode* pPropertyNode = _node.FindDescendant(s_Color.GetCRC());
            Base::VerifyFatal(pPropertyNode != nullptr, "pPropertyNode", "Cannot Find Color node in animation");

            bool bComplete = true;
            for (const auto& entry : {std::make_pair(pJointName, &s_JointName), std::make_pair(pTime, &s_Time),
                                      std::make_pair(pTransformation, &s_Transformation)})
            {
                if (!entry.first)
                {
                    ReportMissingKey(_animation, entry.second->GetName() + "' of key '" + _node.GetName());
                    bComplete = false;
                }
            }
            if (!bComplete)
                return false;
            _key.m_JointName = Base::CHierarchicalName(pJointName->GetValue());
            _key.m_fTime = Base::ConvertToFloat(pTime->GetValue());
            _key.m_mTransformation = Maths::CMatrix::FromString(pTransformation->GetValue());
            _key.m_Color = Base::CColor::FromString(pPropertyNode->GetValue());
            return true;
        }

        // The player that names the message types. Without one the program
        // ends: no message could be read.
        CAnimationPlayer& GetPlayer()
        {
            CApplication* pApplication = CApplication::GetInstance();
            CAnimationPlayer* pPlayer = pApplication ? pApplication->GetAnimationPlayer() : nullptr;
            Base::VerifyFatal(pPlayer != nullptr, "pAnimationPlayer",
                              "Animation messages were read without an animation player");
            return *pPlayer;
        }

        // Reads one message and lets the handlers of its type pre-process
        // it. An unknown type name is reported by the player and ends the
        // program, as do the handlers' own checks.
        void ReadMessage(const CAhsNode& _node, CAnimationPlayer& _player, CAnimationMessage& _message)
        {
            static const CAhsKey s_Time("Time");

            std::vector<Base::CString> vecPieces;
            _node.GetValue().Split(vecPieces, " ");
            _message.m_iTypeId = _player.GetMessageTypeId(vecPieces.empty() ? Base::CString() : vecPieces[0]);
            if (vecPieces.size() > 1)
                vecPieces[1].Split(_message.m_ParamArray, ",");
            if (const CAhsNode* pTime = _node.FindDescendant(s_Time.GetCRC()))
                _message.m_fTime = Base::ConvertToFloat(pTime->GetValue());

            for (std::uint32_t i = 0; i < _player.GetHandlerCount(); ++i)
            {
                CAnimationMessageHandler* pHandler = _player.GetHandler(i);
                if (pHandler->GetTypeId() == _message.m_iTypeId)
                    pHandler->PreProcess(_message);
            }
        }
    }

    // A missing "Length" is logged and leaves the length 0; a key without
    // "JointName", "Time" or "Transformation" is logged and left out. A key
    // without "Color", an unknown message name and a message its handler
    // refuses are reported and end the program.
    void CAhsAnimationLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize)
    {
        static const CAhsKey s_Length("Length");
        static const CAhsKey s_Keys("Keys");
        static const CAhsKey s_Messages("Messages");

        CAnimation* pAnimation = GetDataResource<CAnimation>(_handle);
        if (!pAnimation)
            return;
        CAhsParser parser;
        parser.Parse(_reader, _uSize);
        const CAhsNode* pRoot = parser.GetRoot();

        if (const CAhsNode* pLength = pRoot->FindDescendant(s_Length.GetCRC()))
            pAnimation->SetLength(Base::ConvertToFloat(pLength->GetValue()));
        else
            ReportMissingKey(*pAnimation, s_Length.GetName());

        if (const CAhsNode* pKeys = pRoot->FindDescendant(s_Keys.GetCRC()))
        {
            for (const CAhsNode* pKeyNode = pKeys->GetFirstChild(); pKeyNode; pKeyNode = pKeyNode->GetNextSibling())
            {
                // A fresh record per key, so that nothing of one key can pass
                // to the next.
                CAnimationKey key;
                if (ReadKey(*pKeyNode, *pAnimation, key))
                    pAnimation->AddKey(key);
            }
        }

        if (const CAhsNode* pMessages = pRoot->FindDescendant(s_Messages.GetCRC()))
        {
            for (const CAhsNode* pMessageNode = pMessages->GetFirstChild(); pMessageNode;
                 pMessageNode = pMessageNode->GetNextSibling())
            {
                CAnimationMessage message;
                ReadMessage(*pMessageNode, GetPlayer(), message);
                pAnimation->AddMessage(message);
            }
        }
    }

    void CAhsAnimationLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<CAnimation>(_strName);
    }
}
