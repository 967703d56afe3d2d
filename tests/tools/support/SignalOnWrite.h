#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace Test
{
    // The environment entries that have the real program send itself the
    // signal right after it first writes the text through the C library's
    // fwrite, as its log does (tests/tools/preload/SignalOnWrite.c): at a
    // moment the program shows only in its log, exactly.
    inline std::vector<std::string> SignalOnWriteEnvironment(const std::string& _strText, int _iSignal)
    {
        const char* szAsanOptions = std::getenv("ASAN_OPTIONS");
        const std::string strAsanOptions = szAsanOptions && *szAsanOptions ? szAsanOptions + std::string(":") : "";
        return {
            "LD_PRELOAD=" HM_SIGNAL_ON_WRITE_PATH,
            "HM_TEST_SIGNAL_TEXT=" + _strText,
            "HM_TEST_SIGNAL=" + std::to_string(_iSignal),
            // The sanitizers' runtime, loaded with the program, is not the
            // first library then.
            "ASAN_OPTIONS=" + strAsanOptions + "verify_asan_link_order=0",
        };
    }
}
