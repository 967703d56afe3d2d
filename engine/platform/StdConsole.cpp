/*
 * Writes console text to the standard output. It keeps a Windows-style attribute word, and on a
 * terminal each colour change is sent as an ANSI sequence. Write and WriteLine flush every time,
 * so text shows at once even when the output goes to a file or a pipe.
 */
#include "engine/platform/StdConsole.h"

#include <unistd.h>

namespace Engine
{
    namespace
    {
        // 7 is foreground grey on background black.
        constexpr std::uint16_t s_uDefaultAttributes = 7;

        // Console colour bits (blue 1, green 2, red 4) in ANSI order (red 1,
        // green 2, blue 4).
        int AnsiColor(std::uint32_t _uConsoleColor)
        {
            // Blue (1) becomes ANSI 4, and console 6 (green and red) becomes 2|1 = 3.
            return ((_uConsoleColor & 1u) ? 4 : 0) | ((_uConsoleColor & 2u) ? 2 : 0) | ((_uConsoleColor & 4u) ? 1 : 0);
        }
    }

    // Whether the output is a terminal is checked once, here.
    CStdConsole::CStdConsole() : m_pOutput(stdout), m_bTerminal(isatty(fileno(stdout)) != 0)
    {
    }

    CStdConsole::~CStdConsole()
    {
        // The terminal is reset only if the colours were left changed.
        if (m_bTerminal && m_uAttributes != s_uDefaultAttributes)
            std::fputs("\x1b[0m", m_pOutput);
        std::fflush(m_pOutput);
    }

    Base::CString CStdConsole::FormatAttributes(std::uint16_t _uAttributes)
    {
        // The plain grey on black is the terminal's own colours.
        if (_uAttributes == s_uDefaultAttributes)
            return "\x1b[0m";
        // For example, 0x1C has foreground 12, which is intensity plus red, giving 90+1 = 91. Its
        // background 1 is blue, giving 40+4 = 44. The result is "\x1b[0;91;44m".
        const std::uint32_t uForeground = _uAttributes & 0x0Fu;
        const std::uint32_t uBackground = (_uAttributes >> 4) & 0x0Fu;
        const int iForeground = ((uForeground & 8u) ? 90 : 30) + AnsiColor(uForeground);
        const int iBackground = ((uBackground & 8u) ? 100 : 40) + AnsiColor(uBackground);
        char buffer[32];
        // The leading 0 clears earlier attributes. The longest result, "\x1b[0;97;107m", fits the
        // buffer easily.
        std::snprintf(buffer, sizeof(buffer), "\x1b[0;%d;%dm", iForeground, iBackground);
        return buffer;
    }

    void CStdConsole::ApplyAttributes()
    {
        if (!m_bTerminal)
            return;
        const Base::CString strSequence = FormatAttributes(m_uAttributes);
        std::fwrite(strSequence.data(), 1, strSequence.size(), m_pOutput);
    }

    void CStdConsole::SetTextColor(std::int32_t _iColor)
    {
        // The background nibble is kept. Bits above 15 are cut off by the 16-bit cast.
        m_uAttributes = static_cast<std::uint16_t>(static_cast<std::uint32_t>(_iColor) | (m_uAttributes & 0xF0u));
        ApplyAttributes();
    }

    void CStdConsole::SetBackgroundColor(std::int32_t _iColor)
    {
        // Bits shifted past bit 7 stay in the word, but FormatAttributes reads only bits 0 to 7.
        m_uAttributes =
            static_cast<std::uint16_t>((static_cast<std::uint32_t>(_iColor) << 4) | (m_uAttributes & 0x0Fu));
        ApplyAttributes();
    }

    void CStdConsole::ResetColor()
    {
        m_uAttributes = s_uDefaultAttributes;
        ApplyAttributes();
    }

    void CStdConsole::Write(const Base::CString& _strText)
    {
        std::fwrite(_strText.data(), 1, _strText.size(), m_pOutput);
        std::fflush(m_pOutput);
    }

    void CStdConsole::WriteLine(const Base::CString& _strText)
    {
        std::fwrite(_strText.data(), 1, _strText.size(), m_pOutput);
        std::fputc('\n', m_pOutput);
        std::fflush(m_pOutput);
    }
}
