#pragma once

#include "engine/swf/SwfParser.h"
#include "engine/swf/SwfStreamReader.h"
#include "engine/swf/Tag.h"
#include "support/MemoryStream.h"
#include "support/SwfWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Test
{
    // The name the tests give their SWF data; refusals must name it.
    constexpr const char* SwfTestName = "Anims/Test.swf";

    // Parses the bytes with the parser, as if read from SwfTestName.
    template <class TParser>
    bool ParseSwf(TParser& _parser, const std::string& _strBytes)
    {
        CMemoryStream stream(_strBytes);
        Engine::Swf::CSwfStreamReader reader(&stream, SwfTestName);
        return _parser.ParseTags(reader);
    }

    // A parser that only keeps the books and notes every call it gets: the
    // header, and per tag its code, whether it stayed a plain tag and the
    // reader's position after it.
    class CRecordingSwfParser : public Engine::Swf::CSwfParser
    {
    public:
        struct STagSeen
        {
            std::int32_t m_Code;
            std::int32_t m_Length;
            bool m_bPlainTag;
            std::uint32_t m_uPositionAfter;
        };

        bool Parse(const std::string& _strBytes)
        {
            CMemoryStream stream(_strBytes);
            Engine::Swf::CSwfStreamReader reader(&stream, SwfTestName);
            m_pReader = &reader;
            const bool bResult = ParseTags(reader);
            m_pReader = nullptr;
            return bResult;
        }

        int m_iHeaders = 0;
        int m_iEnds = 0;
        std::vector<STagSeen> m_vecTags;

    protected:
        void OnHeader(const Engine::Swf::SFileHeader& _fileHeader) override
        {
            CSwfParser::OnHeader(_fileHeader);
            ++m_iHeaders;
        }
        void OnTag(Engine::Swf::CTag* _pTag) override
        {
            m_vecTags.push_back({_pTag->GetCode(), _pTag->GetLength(),
                                 _pTag->GetType() == Engine::Swf::CTag::GetStaticType(),
                                 m_pReader ? m_pReader->GetPosition() : 0u});
            RegisterTag(_pTag);
        }
        void OnEnd() override { ++m_iEnds; }

    private:
        Engine::Swf::CSwfStreamReader* m_pReader = nullptr;
    };

    // A one-frame file at 24 frames per second holding the tags.
    inline std::string SwfOf(const std::string& _strTags, std::uint16_t _uFrameCount = 1)
    {
        Swf::SHeader header;
        header.m_uFrameCount = _uFrameCount;
        return Swf::File(header, _strTags);
    }
}
