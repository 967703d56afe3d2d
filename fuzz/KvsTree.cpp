// Fuzz target: the binary KVS tree reader; a tree it accepts is written back
// out.
#include "fuzz/FuzzSupport.h"

#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/resources/KvsTree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] {
        Base::CBuffer input = Fuzz::BufferOf(_pData, _uSize);
        Base::CStreamReader reader(&input);
        Engine::CKvsTree tree;
        tree.CreateRoot(0);
        if (!tree.Read(reader))
            return;
        Base::CBuffer output;
        Base::CStreamWriter writer(&output);
        tree.Write(writer);
        writer.Flush();
    });
    return 0;
}
