// Fuzz target: the SWF animation parser over a whole file, with the
// program's six animation message handlers preparing the labels' messages
// (the files they name are only queued).
#include "fuzz/FuzzSupport.h"

#include "engine/animation/Animation.h"
#include "engine/swf/SwfAnimationParser.h"
#include "engine/swf/SwfStreamReader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] {
        Fuzz::CEngine engine;
        Fuzz::SetApplicationPlayer(&Fuzz::ProgramPlayer());
        Fuzz::CInputStream stream(_pData, _uSize);
        Engine::Swf::CSwfStreamReader reader(&stream, "fuzz.swf");
        Engine::Swf::CSwfAnimationParser parser;
        if (!parser.ParseTags(reader))
            return;
        std::vector<Engine::CAnimationKey> vecKeys;
        std::vector<Engine::CAnimationMessage> vecMessages;
        parser.GetKeys(vecKeys);
        parser.GetMessages(vecMessages);
        for (std::size_t i = 1; i < vecKeys.size(); ++i)
            if (vecKeys[i].m_fTime < vecKeys[i - 1].m_fTime)
                __builtin_trap();
    });
    return 0;
}
