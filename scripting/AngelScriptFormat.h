#pragma once

#include <cstddef>

namespace Scripting
{
    // The script library builds every text it writes (its messages, the
    // declarations and names they quote) with one formatting routine of its
    // own, which it calls through the dynamic linker; AngelScriptFormat.cpp
    // gives the program a definition that takes its place, since the
    // library's own reads its arguments a second time once a text passes
    // 1,023 characters, and crashes. Every program that links the scripting
    // library carries that definition (scripting/CMakeLists.txt asks the
    // linker for it).
    //
    // How many texts the program's definition has formatted since the
    // process began: a test compares it before and after a build to show
    // that the library still calls it.
    std::size_t LibraryFormatCount();
}
