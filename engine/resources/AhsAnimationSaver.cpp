/*
 * Writes a CAnimation as an engine data file. A fresh CAhsParser tree gets "Length" and "KeyCount"
 * on the root and a "Keys" node with one numbered child per key. When the animation has messages,
 * it also gets a "Messages" node with one numbered child per message. The parser then writes the
 * tree to the stream. Message type ids are turned into names through the application's animation
 * player, which is looked up only when there is a message to write.
 */
#include "engine/resources/AhsAnimationSaver.h"

#include "base/Assert.h"
#include "base/Color.h"
#include "base/Convert.h"
#include "base/StreamWriter.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/application/Application.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "maths/Matrix.h"

namespace Engine
{
    namespace
    {
        // The player that names the message types. Without one the program
        // ends: no message could be written.
        const CAnimationPlayer& GetPlayer()
        {
            // The application may be absent, so the player is reached only through a live
            // instance. A missing application or player ends the program in VerifyFatal.
            CApplication* pApplication = CApplication::GetInstance();
            const CAnimationPlayer* pPlayer = pApplication ? pApplication->GetAnimationPlayer() : nullptr;
            Base::VerifyFatal(pPlayer != nullptr, "pAnimationPlayer",
                              "Animation messages were written without an animation player");
            return *pPlayer;
        }

        // The type name, then, when there are parameters, one blank and the
        // parameters joined by ",".
        Base::CString MessageText(const CAnimationMessage& _message, const CAnimationPlayer& _player)
        {
            // For a type named PlaySound with parameters "a" and "b" the text is "PlaySound a,b";
            // with no parameters it is just "PlaySound".
            Base::CString strText = _player.GetMessageTypeName(_message.m_iTypeId);
            if (_message.m_ParamArray.empty())
                return strText;
            Base::CString strParams;
            for (const Base::CString& strParam : _message.m_ParamArray)
                strParams += strParam + ",";
            // Drops the comma left after the last parameter. The loop has run at least once,
            // because the array is not empty here.
            strParams.pop_back();
            return strText + " " + strParams;
        }
    }

    // A message type that the player does not know is reported by the
    // player and ends the program.
    bool CAhsAnimationSaver::Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer)
    {
        static const CAhsKey s_Length("Length");
        static const CAhsKey s_KeyCount("KeyCount");
        static const CAhsKey s_Keys("Keys");
        static const CAhsKey s_Key("Key");
        static const CAhsKey s_Time("Time");
        static const CAhsKey s_JointName("JointName");
        static const CAhsKey s_Transformation("Transformation");
        static const CAhsKey s_Color("Color");
        static const CAhsKey s_Messages("Messages");
        static const CAhsKey s_Message("Message");

        // When the handle gives no animation, nothing is written and true is returned; the Verify
        // in GetDataResource has already reported it.
        const CAnimation* pAnimation = GetDataResource<CAnimation>(_handle);
        if (!pAnimation)
            return true;
        CAhsParser parser;
        CAhsNode* pRoot = parser.GetRoot();
        pRoot->AddChild(s_Length.GetName())->SetValue(pAnimation->GetLength());
        pRoot->AddChild(s_KeyCount.GetName())->SetValue(pAnimation->GetKeyCount());

        CAhsNode* pKeys = pRoot->AddChild(s_Keys.GetName());
        for (std::uint32_t i = 0; i < pAnimation->GetKeyCount(); ++i)
        {
            const CAnimationKey& key = pAnimation->GetKey(i);
            // Children are named by index, "Key0", "Key1" and so on, in the animation's key order.
            CAhsNode* pKey = pKeys->AddChild(s_Key.GetName() + Base::ConvertToString(i));
            pKey->AddChild(s_Time.GetName())->SetValue(key.m_fTime);
            pKey->AddChild(s_JointName.GetName())->SetValue(key.m_JointName.GetString());
            pKey->AddChild(s_Transformation.GetName())->SetValue(Maths::CMatrix::ToString(key.m_mTransformation));
            pKey->AddChild(s_Color.GetName())->SetValue(key.m_Color);
        }

        // Without messages, no "Messages" node is written and GetPlayer is never called, so an
        // animation of keys alone saves even with no application.
        if (pAnimation->GetMessageCount() > 0)
        {
            const CAnimationPlayer& player = GetPlayer();
            CAhsNode* pMessages = pRoot->AddChild(s_Messages.GetName());
            for (std::uint32_t i = 0; i < pAnimation->GetMessageCount(); ++i)
            {
                const CAnimationMessage& message = pAnimation->GetMessage(i);
                CAhsNode* pMessage = pMessages->AddChild(s_Message.GetName() + Base::ConvertToString(i));
                pMessage->SetValue(MessageText(message, player));
                pMessage->AddChild(s_Time.GetName())->SetValue(message.m_fTime);
            }
        }
        return parser.Write(_writer);
    }
}
