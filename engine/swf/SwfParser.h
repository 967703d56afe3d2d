#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/swf/SwfType.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Engine
{
    namespace Swf
    {
        class CCharacterTag;
        class CSwfStreamReader;
        class CTag;

        // The file header of an uncompressed SWF file.
        struct SFileHeader
        {
            // "FWS" for an uncompressed file, zero-terminated.
            char m_Signature[4] = {0, 0, 0, 0};
            std::uint8_t m_Version = 0;
            // The whole file's length in bytes, header included.
            std::uint32_t m_FileLength = 0;
            // The stage, in pixels.
            CSwfRect m_FrameSize;
            float m_FrameRate = 1.0f;
            std::uint16_t m_FrameCount = 0;
        };

        // Reads an SWF file tag by tag, keeps every tag, and records which tag
        // defines each character, in which clip each clip stands and which
        // character was last placed at each depth. The animation and mesh
        // parsers derive from it and act on the tags as they come.
        //
        // A file that cannot be read is refused: the refusal is logged (level
        // Error) with the file's name and what is wrong, the parse stops at
        // once, ParseTags returns false and GetError gives the message.
        class CSwfParser
        {
            BASE_DECLARE_ROOT_TYPE(CSwfParser)
        public:
            // Clips may stand inside each other at most this deep.
            static constexpr std::size_t MaxNesting = 256;
            // The longest name path of a clip, in characters.
            static constexpr std::size_t MaxNamePath = 1024;

            CSwfParser();
            CSwfParser(const CSwfParser&) = delete;
            CSwfParser& operator=(const CSwfParser&) = delete;
            // Deletes every tag read.
            virtual ~CSwfParser();

            // Reads the header, then every tag up to the header's file length,
            // calling OnHeader once, OnTag for each tag in file order and
            // OnEnd once. Returns false, after logging why, when the file is
            // refused (compressed, shorter than its header says, a tag whose
            // body does not fit in the data, or content the parser refuses);
            // nothing more is read or called after a refusal.
            bool ParseTags(CSwfStreamReader& _reader);

            bool IsRefused() const { return m_bRefused; }
            // The logged message of the refusal; empty when none.
            const Base::CString& GetError() const { return m_strError; }
            // The name reports give the file.
            const Base::CString& GetFileName() const { return m_strFileName; }

            const SFileHeader& GetFileHeader() const { return m_FileHeader; }
            const std::vector<CTag*>& GetTags() const { return m_Tags; }
            const std::map<std::int32_t, CCharacterTag*>& GetCharacters() const { return m_Characters; }
            // Sprite id to the clip it stands in; -1 is the main timeline.
            const std::map<std::int32_t, std::int32_t>& GetSpriteParents() const { return m_SpriteParents; }
            const std::map<std::uint16_t, std::uint16_t>& GetDepthCharacters() const { return m_DepthCharacters; }
            std::int32_t GetCurrentSprite() const { return m_CurrentSprite; }

        protected:
            virtual void OnHeader(const SFileHeader& _fileHeader) = 0;
            virtual void OnTag(CTag* _pTag) = 0;
            virtual void OnEnd() = 0;

            // Fills m_FileHeader. Refuses a compressed file and one shorter
            // than its stated length, and then returns false.
            bool ReadHeader(CSwfStreamReader& _reader);
            // The bookkeeping of characters, clips and depths. Refuses a
            // DefineBitsLossless tag and a clip that would stand inside itself
            // or too deep, and then returns false.
            bool RegisterTag(CTag* _pTag);

            // Logs "<file>: <message>" as a failed _szExpression and stops the
            // parse. Returns false.
            bool Refuse(const char* _szExpression, const Base::CString& _strMessage);

            // Appends the clips above _iSprite, nearest first, up to the main
            // timeline (not appended); a clip without a parent entry ends the
            // chain. Returns false when the chain meets a clip twice or, with
            // _iSprite, holds more than MaxNesting clips.
            bool CollectAncestors(std::int32_t _iSprite, std::vector<std::int32_t>& _vecAncestors) const;
            // Whether clip _iSprite may stand in clip _iParent; refuses (and
            // returns false) when that makes the clip its own ancestor or
            // nests it too deep.
            bool CheckNesting(std::int32_t _iSprite, std::int32_t _iParent);

            std::map<std::int32_t, CCharacterTag*> m_Characters;
            std::map<std::int32_t, std::int32_t> m_SpriteParents;
            std::vector<CTag*> m_Tags;
            std::map<std::uint16_t, std::uint16_t> m_DepthCharacters;
            std::int32_t m_CurrentSprite = -1;
            SFileHeader m_FileHeader;

        private:
            Base::CString m_strFileName;
            Base::CString m_strError;
            bool m_bRefused = false;
        };
    }
}
