#pragma once

#include <cstddef>
#include <cstdint>

// What the script targets share: the game's script compiler, made once per
// process, and a compile of one input.
namespace Fuzz
{
    // A longer input is not compiled, so that one input's time stays
    // bounded. Sources may be longer: the source check bounds what they
    // cost, and the game's own script files fit.
    constexpr std::size_t MaxScriptSize = 16384;
    constexpr std::size_t MaxSourceSize = 65536;

    // Makes the compiler and registers the interface, which takes far longer
    // than one input: the targets call it from LLVMFuzzerInitialize.
    void PrepareScripts();

    // Loads the input as a script file of the extension ("kvass" source,
    // "kvaso" compiled object) into a fresh engine (see CEngine) that knows
    // both script types, and compiles it into a program with the game's
    // script compiler (AngelScript, with the engine's and the farm's script
    // interface registered), which is then released. A failed build is an
    // expected ending. The build does not run the global variables'
    // initialisers: those are script code, whose loops and memory are the
    // script's own business, not the reader's. An input longer than the
    // largest size is left alone.
    void CompileScript(const char* _szExtension, const std::uint8_t* _pData, std::size_t _uSize,
                       std::size_t _uMaxSize = MaxScriptSize);
}
