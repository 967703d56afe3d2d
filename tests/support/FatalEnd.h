#pragma once

#include "base/Assert.h"

namespace Test
{
    // What a fatal report throws while a CUnwindingFatalEnd lives.
    struct CFatalEnd
    {
    };

    // Turns every fatal ending into a CFatalEnd exception for the life of
    // the object, as the fuzz targets do, so that a test sees the ending
    // and what it left behind; afterwards a fatal ending ends the process
    // again.
    class CUnwindingFatalEnd
    {
    public:
        CUnwindingFatalEnd() { Base::SetFatalEndFunction([] { throw CFatalEnd(); }); }
        ~CUnwindingFatalEnd() { Base::SetFatalEndFunction(nullptr); }
        CUnwindingFatalEnd(const CUnwindingFatalEnd&) = delete;
        CUnwindingFatalEnd& operator=(const CUnwindingFatalEnd&) = delete;
    };
}
