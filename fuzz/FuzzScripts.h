#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// What the script targets share: the game's script compiler, made once per
// process and again after a build left part-way, and a compile of one input.
namespace Fuzz
{
    // A longer input is not compiled. Sources may be longer: the game's own
    // script files fit, and the build's time is bounded (MaxBuildTime).
    constexpr std::size_t MaxScriptSize = 16384;
    constexpr std::size_t MaxSourceSize = 65536;

    // The processor time one build of an input may take, as the game bounds
    // its scripts' build, shorter (an input is at most 64 KB) and below the
    // fuzzer's time-out (ScriptSource.options): an input whose build takes
    // longer ends as the game's refusal does, "Cannot compile scripts", an
    // expected ending.
    constexpr std::chrono::milliseconds MaxBuildTime{1000};

    // Makes the compiler and registers the interface, which takes far longer
    // than one input: the targets call it from LLVMFuzzerInitialize, before
    // anything else makes a script engine. The script library allocates
    // through this harness from then on (see CompileScript).
    void PrepareScripts();

    // Replaces MaxBuildTime for the builds from now on (a test's shorter
    // bound).
    void SetBuildTimeLimit(std::chrono::nanoseconds _limit);
    // How many builds the harness has left part-way since the process began.
    std::size_t LeftBuildCount();
    // The script library's blocks alive, and how many of them the harness
    // keeps for good (those of the process's first engine, which holds the
    // library's own state).
    std::size_t LibraryBlockCount();
    std::size_t KeptLibraryBlockCount();

    // Loads the input as a script file of the extension ("kvass" source,
    // "kvaso" compiled object) into a fresh engine (see CEngine) that knows
    // both script types, and compiles it into a program with the game's
    // script compiler (AngelScript, with the engine's and the farm's script
    // interface registered), which is then released. A failed build is an
    // expected ending. The build does not run the global variables'
    // initialisers: those are script code, whose loops and memory are the
    // script's own business, not the reader's. An input longer than the
    // largest size is left alone.
    //
    // A build past MaxBuildTime is left at the library's next allocation,
    // where the library holds no lock of the process (the engine's own
    // locks go with the engine): the script library cannot be interrupted,
    // so its allocations go through this harness, which jumps back over
    // the library's frames to where the build began. Nothing the library
    // had made for that engine may be used again: the compiler lets go of
    // it, every block the library made since that compiler was made is
    // freed, and a new compiler takes its place before the next input.
    void CompileScript(const char* _szExtension, const std::uint8_t* _pData, std::size_t _uSize,
                       std::size_t _uMaxSize = MaxScriptSize);
}
