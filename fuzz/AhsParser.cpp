// Fuzz target: the AHS text parser; a tree it accepts is written back out.
#include "fuzz/FuzzSupport.h"

#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/resources/AhsParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] {
        Base::CBuffer input = Fuzz::BufferOf(_pData, _uSize);
        Base::CStreamReader reader(&input);
        Engine::CAhsParser parser;
        if (!parser.Parse(reader, input.GetSize()))
            return;
        Base::CBuffer output;
        Base::CStreamWriter writer(&output);
        parser.Write(writer);
        writer.Flush();
    });
    return 0;
}
