#pragma once

#include "base/HierarchicalName.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationMessage.h"
#include "engine/swf/SwfParser.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Engine
{
    class CAnimationPlayer;

    namespace Swf
    {
        class CFrameLabelTag;
        class CPlaceObject2Tag;

        // Turns the timelines of an SWF file into animation keys and
        // messages: one key per placement or move of a movie clip, named after
        // the clip's place among the clips (its name path), and one message
        // per frame label ("<handler name> <parameter> ..."), prepared by the
        // animation player's handlers of that type.
        //
        // Refused, besides the refusals of every SWF file: a frame rate not
        // above 0, a removed object, a moved unnamed character, an empty
        // frame label, a label naming no message handler (also when there is
        // no animation player), and a clip whose name path is longer than
        // MaxNamePath.
        class CSwfAnimationParser : public CSwfParser
        {
            BASE_DECLARE_TYPE(CSwfAnimationParser, CSwfParser)
        public:
            // The messages are typed and prepared by the application's
            // animation player.
            CSwfAnimationParser();
            ~CSwfAnimationParser() override = default;

            // The header's frame count, raised to the longest timeline.
            std::uint32_t GetFrameCount() const { return m_FrameCount; }
            float GetFrameRate() const { return m_FrameRate; }
            // Append copies of the keys (sorted by time once the parse has
            // ended) and of the messages, in label order.
            void GetKeys(std::vector<CAnimationKey>& _vecKeys) const;
            void GetMessages(std::vector<CAnimationMessage>& _vecMessages) const;
            // Hands the keys over (sorted once the parse has ended), leaving
            // none: for a caller that needs them once.
            void TakeKeys(std::vector<CAnimationKey>& _vecKeys);

        protected:
            void OnHeader(const SFileHeader& _fileHeader) override;
            void OnTag(CTag* _pTag) override;
            void OnEnd() override;

        private:
            // The placement and move bookkeeping; false after a refusal.
            bool OnPlaceObject(const CPlaceObject2Tag& _place);
            bool OnFrameLabel(const CFrameLabelTag& _label);
            // Keeps a message naming an SWF file, which the importer imports
            // instead of the handler loading it; false after a refusal.
            bool PrepareSwfReference(CAnimationMessage& _message);
            Base::CString GetFrameText() const;

            std::map<std::int32_t, Base::CHierarchicalName> m_CharacterName;
            std::uint32_t m_FrameCount = 0;
            float m_FrameRate = 1.0f;
            float m_FrameDuration = 1.0f;
            std::uint32_t m_CurrentFrame = 0;
            std::vector<CAnimationKey> m_Keys;
            std::vector<CAnimationMessage> m_Messages;
            // The index in m_Keys of the last key made for each clip.
            std::map<std::int32_t, std::size_t> m_LastKeys;
            std::vector<std::int32_t> m_KeyClips;
        };
    }
}
