#pragma once

#include "engine/platform/SysConsole.h"

#include <cstdint>
#include <cstdio>

namespace Engine
{
    // The console on the process's standard output. The colour attributes
    // (foreground in bits 0 to 3, background in bits 4 to 7) apply to what is
    // written afterwards; they reach a terminal as ANSI colour sequences and
    // are left out of output that goes to a file or a pipe.
    class CStdConsole : public CSysConsole
    {
        BASE_DECLARE_TYPE(CStdConsole, CSysConsole)
    public:
        // Grey on black. The standard output stays where it is.
        CStdConsole();
        // Flushes the standard output; it stays open for the rest of the process.
        ~CStdConsole() override;

        // The colour is not masked: a value above 15 also sets background bits.
        void SetTextColor(std::int32_t _iColor) override;
        void SetBackgroundColor(std::int32_t _iColor) override;
        void Write(const Base::CString& _strText) override;
        void WriteLine(const Base::CString& _strText) override;
        void ResetColor() override;

        std::uint16_t GetAttributes() const { return m_uAttributes; }

        // The sequence that selects the attributes on an ANSI terminal.
        static Base::CString FormatAttributes(std::uint16_t _uAttributes);

    private:
        void ApplyAttributes();

        std::uint16_t m_uAttributes = 7;
        std::FILE* m_pOutput;
        bool m_bTerminal;
    };
}
