#pragma once

// The script library. Debian builds it inside a C++ namespace of its own;
// the build defines AS_USE_NAMESPACE for every user of this header.
#include <angelscript.h>

namespace Scripting
{
    using namespace AngelScript;
}
