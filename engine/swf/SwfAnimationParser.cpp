/*
 * Builds animation keys and messages while the SWF parser walks the tags. OnHeader fixes the frame
 * duration. OnTag counts frames, refuses removals, and passes placements and labels on. OnEnd
 * names each key after its clip's name path and orders the keys by time. Each key's clip id sits
 * at the same index in m_KeyClips, and m_LastKeys lets a move start from the clip's previous key.
 * Callers read the results through GetKeys, TakeKeys and GetMessages once parsing is done.
 */
#include "engine/swf/SwfAnimationParser.h"

#include "base/Convert.h"
#include "base/FileName.h"
#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/application/Application.h"
#include "engine/swf/CharacterTag.h"
#include "engine/swf/FrameLabelTag.h"
#include "engine/swf/PlaceObject2Tag.h"
#include "engine/swf/Tag.h"

#include <algorithm>
#include <utility>

namespace Engine
{
    namespace Swf
    {
        namespace
        {
            // An Import or SetAnimation message whose first parameter names
            // a file with the extension "swf", in any case.
            bool NamesSwfFile(const CAnimationMessage& _message)
            {
                // Only Import and SetAnimation messages can name a file.
                if (_message.m_iTypeId != AnimationMessageType::Import &&
                    _message.m_iTypeId != AnimationMessageType::SetAnimation)
                    return false;
                // No parameters, or a first parameter that is not file-name text, never counts as
                // a file.
                if (_message.m_ParamArray.empty() || !Base::CFileName::IsValidText(_message.m_ParamArray.front()))
                    return false;
                // For example "hero.Swf" gives the extension "SWF" once upper-cased and matches.
                return Base::CFileName(_message.m_ParamArray.front()).GetExtension().ToUpper() == "SWF";
            }
        }

        CSwfAnimationParser::CSwfAnimationParser() = default;

        // The checks and defaults of the Import and SetAnimation handlers,
        // as refusals of the file.
        bool CSwfAnimationParser::PrepareSwfReference(CAnimationMessage& _message)
        {
            // A reference, so the defaults added below stay in the message that is kept.
            std::vector<Base::CString>& vecParams = _message.m_ParamArray;
            if (_message.m_iTypeId == AnimationMessageType::Import)
            {
                // Import needs the data and the leaf name. The unique skin name is optional and
                // defaults to an empty string.
                if (vecParams.size() < 2)
                    return Refuse("_pMessage->m_ParamArray.GetSize() >= 2",
                                  "Import message params should be <Data to import> <Leaf name to plug on><Unique "
                                  "Name for the imported Skin> (frame #" + GetFrameText() + ")");
                if (vecParams.size() == 2)
                    vecParams.push_back(Base::CString());
            }
            else
            {
                // The ifs fall through: a SetAnimation with only its file gains "false", then
                // "true", then an empty string, making four parameters. One with two parameters
                // gains only "true" and the empty string.
                if (vecParams.size() == 1)
                    vecParams.push_back("false");
                if (vecParams.size() == 2)
                    vecParams.push_back("true");
                if (vecParams.size() == 3)
                    vecParams.push_back(Base::CString());
            }
            // The message is kept with its defaults but without any handler's PreProcess.
            m_Messages.push_back(_message);
            return true;
        }

        void CSwfAnimationParser::GetKeys(std::vector<CAnimationKey>& _vecKeys) const
        {
            // Appends, so anything already in the vector stays.
            _vecKeys.insert(_vecKeys.end(), m_Keys.begin(), m_Keys.end());
        }

        void CSwfAnimationParser::TakeKeys(std::vector<CAnimationKey>& _vecKeys)
        {
            // After the move the vector's state is only valid, not known; clear leaves it surely
            // empty.
            _vecKeys = std::move(m_Keys);
            m_Keys.clear();
        }

        void CSwfAnimationParser::GetMessages(std::vector<CAnimationMessage>& _vecMessages) const
        {
            _vecMessages.insert(_vecMessages.end(), m_Messages.begin(), m_Messages.end());
        }

        Base::CString CSwfAnimationParser::GetFrameText() const
        {
            // The current frame number as text, for refusal messages.
            return Base::ConvertToString(m_CurrentFrame);
        }

        // Refuses a frame rate that gives no frame duration.
        void CSwfAnimationParser::OnHeader(const SFileHeader& _fileHeader)
        {
            // The base parser handles the header first.
            CSwfParser::OnHeader(_fileHeader);
            m_FrameCount = _fileHeader.m_FrameCount;
            m_FrameRate = _fileHeader.m_FrameRate;
            // Written as a negated test so that a NaN rate is refused as well.
            if (!(m_FrameRate > 0.0f))
            {
                Refuse("_fileHeader.m_FrameRate > 0", "the frame rate " + Base::ConvertToString(m_FrameRate) +
                                                          " is not above 0: an animation needs frames that last");
                // On refusal the frame duration keeps its default of 1.
                return;
            }
            // For example 24 frames per second gives a frame of about 0.0417 seconds.
            m_FrameDuration = 1.0f / m_FrameRate;
        }

        void CSwfAnimationParser::OnTag(CTag* _pTag)
        {
            // Only tags that RegisterTag accepts are handled here.
            if (!RegisterTag(_pTag))
                return;
            switch (_pTag->GetCode())
            {
                case TagCode::RemoveObject:
                case TagCode::RemoveObject2:
                    // Clips may not leave the stage: every placed clip stays
                    // for the whole animation.
                    Refuse("0", "An object has been removed, or its name changed in frame #" + GetFrameText());
                    break;
                case TagCode::PlaceObject2:
                    OnPlaceObject(*Base::DynamicCast<CPlaceObject2Tag>(_pTag, true));
                    break;
                case TagCode::ShowFrame:
                    // A ShowFrame closes a frame. A clip timeline of 30 frames in a file whose
                    // header says 20 raises the frame count to 30.
                    ++m_CurrentFrame;
                    if (m_CurrentFrame > m_FrameCount)
                        m_FrameCount = m_CurrentFrame;
                    break;
                case TagCode::End:
                    // Each timeline counts its frames from 0.
                    m_CurrentFrame = 0;
                    break;
                case TagCode::FrameLabel:
                    OnFrameLabel(*Base::DynamicCast<CFrameLabelTag>(_pTag, true));
                    break;
                default:
                    break;
            }
        }

        // Refuses the move of an unnamed character whose clip has no name.
        bool CSwfAnimationParser::OnPlaceObject(const CPlaceObject2Tag& _place)
        {
            // -1 while no character has been found for this placement.
            std::int32_t iCharacter = -1;
            if (_place.HasCharacter())
            {
                // A character is placed at the depth. A name it carries is recorded against its
                // id, replacing an earlier one.
                iCharacter = _place.GetCharacterID();
                if (_place.HasName())
                    m_CharacterName[iCharacter] = Base::CHierarchicalName(_place.GetName());
            }
            else if (_place.m_bMove)
            {
                // A move without a character finds it by its depth. A depth with no character is
                // ignored.
                const auto itDepth = m_DepthCharacters.find(_place.m_Depth);
                if (itDepth == m_DepthCharacters.end())
                    return true;
                // Any other placement, neither character nor move, changes nothing.
                iCharacter = itDepth->second;
            }
            else
                return true;

            // A character never defined has nothing to animate.
            const auto itCharacter = m_Characters.find(iCharacter);
            if (itCharacter == m_Characters.end() || !itCharacter->second)
                return true;
            const CCharacterTag* pCharacter = itCharacter->second;
            // Only DefineSprite clips get keys; other characters only get a name below.
            const bool bClip = pCharacter->GetCode() == TagCode::DefineSprite;

            if (!_place.HasCharacter() && !bClip && m_CharacterName.find(iCharacter) == m_CharacterName.end())
            {
                // A shape moved on its own takes the name of its clip.
                const auto itParent = m_SpriteParents.find(iCharacter);
                // A character with no recorded parent looks up the name of id 0.
                const std::int32_t iParent = itParent != m_SpriteParents.end() ? itParent->second : 0;
                const auto itName = m_CharacterName.find(iParent);
                if (itName == m_CharacterName.end())
                    return Refuse("oNameIter != m_CharacterName.End()",
                                  "A clip has changed names between frames or you are trying to animate a clip that "
                                  "has no parent");
                // The name is stored, so later moves of the same character find it directly.
                m_CharacterName[iCharacter] = itName->second;
            }
            if (!bClip)
                return true;

            // Starting from the clip's previous key keeps what a move leaves out. For example, a
            // move with only a colour keeps the last matrix. A clip's first key starts from a
            // default key.
            const auto itLast = m_LastKeys.find(iCharacter);
            CAnimationKey key = itLast != m_LastKeys.end() ? m_Keys[itLast->second] : CAnimationKey();
            if (_place.m_bHasMatrix)
            {
                const CMatrix& matrix = _place.m_Matrix;
                // The translation is copied as it stands, with z 0.
                key.m_mTransformation.SetTranslation(Maths::C3DVector(matrix.m_TranslateX, matrix.m_TranslateY, 0.0f));
                // Scale goes to the diagonal entries m0 and m5, only when the record has it;
                // otherwise the earlier values stay.
                if (matrix.m_bScale)
                {
                    key.m_mTransformation.m0 = matrix.m_ScaleX;
                    key.m_mTransformation.m5 = matrix.m_ScaleY;
                }
                // The rotate-skew pair goes to m1 and m4, likewise only when present.
                if (matrix.m_bRotate)
                {
                    key.m_mTransformation.m1 = matrix.m_RotateSkew0;
                    key.m_mTransformation.m4 = matrix.m_RotateSkew1;
                }
            }
            if (_place.m_bHasColorTransform)
                key.m_Color = _place.m_ColorTransform.Apply(Base::CColor(1.0f, 1.0f, 1.0f, 1.0f));
            // Frame times: frame 12 at 24 frames per second gives 0.5 seconds. Placements before
            // the first ShowFrame are at time 0.
            key.m_fTime = static_cast<float>(m_CurrentFrame) * m_FrameDuration;
            m_Keys.push_back(std::move(key));
            // m_KeyClips stays the same length as m_Keys; OnEnd pairs them by index.
            m_KeyClips.push_back(iCharacter);
            // The index of the key just added, for the clip's next move.
            m_LastKeys[iCharacter] = m_Keys.size() - 1;
            return true;
        }

        // Refuses an empty label and one whose first word names no handler.
        bool CSwfAnimationParser::OnFrameLabel(const CFrameLabelTag& _label)
        {
            // The label text is used as a message: the first word names the handler and the rest
            // are its parameters.
            const Base::CString& strLabel = _label.m_Label.m_strString;
            if (strLabel.IsEmpty())
                return Refuse("!strLabel.m_strString.IsEmpty()", "Found an empty Frame Label Frame #" + GetFrameText());

            std::vector<Base::CString> vecPieces;
            // "Play walk 2" splits into "Play", "walk" and "2".
            strLabel.Split(vecPieces, " ");
            const Base::CString strName = vecPieces.empty() ? Base::CString() : vecPieces.front();

            // The player's own look-up ends the program on an unknown name; a
            // label of an outside file is refused instead.
            CApplication* pApplication = CApplication::GetInstance();
            // Without an application or a player, iTypeId stays -1 and the label is refused.
            CAnimationPlayer* pPlayer = pApplication ? pApplication->GetAnimationPlayer() : nullptr;
            std::int32_t iTypeId = -1;
            if (pPlayer)
            {
                // The first handler whose name matches decides the type id.
                for (std::uint32_t i = 0; i < pPlayer->GetHandlerCount(); ++i)
                {
                    if (pPlayer->GetHandler(i)->GetName() == strName)
                    {
                        iTypeId = pPlayer->GetHandler(i)->GetTypeId();
                        break;
                    }
                }
            }
            if (iTypeId == -1)
                return Refuse("0", "'" + strName + "' is an unknown messageType (frame #" + GetFrameText() + ")");

            CAnimationMessage message;
            // The message is timed like the keys, at the current frame.
            message.m_fTime = static_cast<float>(m_CurrentFrame) * m_FrameDuration;
            message.m_iTypeId = iTypeId;
            // The pieces after the handler name become the parameters.
            message.m_ParamArray.assign(vecPieces.begin() + 1, vecPieces.end());
            // A skin or animation named as an SWF file is imported by the
            // importer, not loaded: it only gets the handler's checks and
            // defaults here.
            if (NamesSwfFile(message))
                return PrepareSwfReference(message);
            // pPlayer is set here, since a type id was only found through it. Every handler of
            // that type id preprocesses the message, not just the first.
            for (std::uint32_t i = 0; i < pPlayer->GetHandlerCount(); ++i)
            {
                CAnimationMessageHandler* pHandler = pPlayer->GetHandler(i);
                if (pHandler->GetTypeId() == iTypeId)
                    pHandler->PreProcess(message);
            }
            // Messages are kept in label order, which is the order they appear in the file.
            m_Messages.push_back(message);
            return true;
        }

        // Refuses a clip whose name path is too long or whose clips stand
        // too deep.
        void CSwfAnimationParser::OnEnd()
        {
            // Caches each clip's name path, so it is built once however many keys the clip has.
            std::map<std::int32_t, Base::CHierarchicalName> names;
            for (std::size_t i = 0; i < m_Keys.size(); ++i)
            {
                // m_KeyClips[i] is the clip of m_Keys[i]; both grow together in OnPlaceObject.
                const std::int32_t iClip = m_KeyClips[i];
                auto itName = names.find(iClip);
                if (itName == names.end())
                {
                    const auto itOwn = m_CharacterName.find(iClip);
                    // A clip with no recorded name starts from an empty name.
                    Base::CHierarchicalName name = itOwn != m_CharacterName.end() ? itOwn->second : Base::CHierarchicalName();
                    std::vector<std::int32_t> vecAncestors;
                    // CollectAncestors reporting failure means the clip stands more than
                    // MaxNesting clips deep.
                    if (!CollectAncestors(iClip, vecAncestors))
                    {
                        Refuse("uNesting <= 256", "clip " + Base::ConvertToString(iClip) + " stands more than " +
                                                      Base::ConvertToString(static_cast<std::uint32_t>(MaxNesting)) +
                                                      " clips deep");
                        return;
                    }
                    // Each ancestor's name is put in front, so the order CollectAncestors gives
                    // sets the path order. An unnamed ancestor adds an empty piece.
                    for (std::int32_t iAncestor : vecAncestors)
                    {
                        const auto itAncestor = m_CharacterName.find(iAncestor);
                        name.Prepend(itAncestor != m_CharacterName.end() ? itAncestor->second.GetString()
                                                                         : Base::CString());
                        // Stops prepending once the path is too long; the check after the loop
                        // then refuses.
                        if (name.GetString().size() > MaxNamePath)
                            break;
                    }
                    if (name.GetString().size() > MaxNamePath)
                    {
                        Refuse("strName.GetLength() <= 1024",
                               "the name path of clip " + Base::ConvertToString(iClip) + " is longer than " +
                                   Base::ConvertToString(static_cast<std::uint32_t>(MaxNamePath)) + " characters");
                        return;
                    }
                    // The finished path is cached for the clip's other keys.
                    itName = names.emplace(iClip, name).first;
                }
                // Each key is named after its clip's full path, which is how it finds its joint.
                m_Keys[i].m_JointName = itName->second;
            }
            // Checking first skips the sort when keys are already in time order. The stable sort
            // keeps keys of equal time in the order they were made.
            const auto earlier = [](const CAnimationKey& _a, const CAnimationKey& _b) { return _a.m_fTime < _b.m_fTime; };
            // Files of one timeline make their keys in time order already.
            if (!std::is_sorted(m_Keys.begin(), m_Keys.end(), earlier))
                std::stable_sort(m_Keys.begin(), m_Keys.end(), earlier);
            // The stored indices no longer point at the right keys once sorted, so they are
            // dropped.
            m_LastKeys.clear();
        }
    }
}
