#include "engine/resources/AhsParser.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsNodeArena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine
{
    namespace
    {
        // Character classes of the reader, ASCII only: every other byte is an
        // ordinary character inside names and values. A zero byte is the end
        // of the text, as at the end of the data.
        enum CharacterClass : std::uint8_t
        {
            LetterOrDigit = 1,
            Blank = 2,
            LineEnd = 4,
            Brace = 8,
            End = 16,
        };

        struct CCharacterClasses
        {
            std::uint8_t m_Classes[256] = {};

            CCharacterClasses()
            {
                for (int c = 0; c < 256; ++c)
                {
                    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
                        m_Classes[c] = LetterOrDigit;
                }
                m_Classes[static_cast<unsigned char>(' ')] = Blank;
                m_Classes[static_cast<unsigned char>('\t')] = Blank;
                m_Classes[static_cast<unsigned char>('\r')] = LineEnd;
                m_Classes[static_cast<unsigned char>('\n')] = LineEnd;
                m_Classes[static_cast<unsigned char>('{')] = Brace;
                m_Classes[static_cast<unsigned char>('}')] = Brace;
                m_Classes[0] = End;
            }
        };

        const CCharacterClasses s_Classes;

        bool Is(char _c, std::uint8_t _uClasses)
        {
            return (s_Classes.m_Classes[static_cast<unsigned char>(_c)] & _uClasses) != 0;
        }

        // The first byte from _pBegin on of one of the classes, _pEnd when
        // there is none. Every class but letters and digits lies in bytes up
        // to the blank or in the braces: sixteen bytes at a time are sifted
        // for those, and only the bytes sifted out are looked up.
        const char* FindFirst(const char* _pBegin, const char* _pEnd, std::uint8_t _uClasses)
        {
            const char* p = _pBegin;
#if defined(__SSE2__)
            if (!(_uClasses & LetterOrDigit))
            {
                const __m128i blank = _mm_set1_epi8(' ');
                const __m128i opening = _mm_set1_epi8('{');
                const __m128i closing = _mm_set1_epi8('}');
                for (; _pEnd - p >= 16; p += 16)
                {
                    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, blank), bytes);
                    const __m128i brace = _mm_or_si128(_mm_cmpeq_epi8(bytes, opening), _mm_cmpeq_epi8(bytes, closing));
                    unsigned uMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, brace)));
                    while (uMask != 0)
                    {
                        const char* pCandidate = p + __builtin_ctz(uMask);
                        if (Is(*pCandidate, _uClasses))
                            return pCandidate;
                        uMask &= uMask - 1;
                    }
                }
            }
#endif
            while (p < _pEnd && !Is(*p, _uClasses))
                ++p;
            return p;
        }

        // A text read from the cursor: the bytes of the reader's run where
        // they lie in one, else a copy in the piece's own room.
        struct CTextPiece
        {
            const char* m_pData = nullptr;
            std::uint32_t m_uLength = 0;
            Base::CString m_strRoom;

            bool IsEmpty() const { return m_uLength == 0; }
            // Copies the bytes into the room and points there.
            void Keep()
            {
                if (m_pData == m_strRoom.data())
                    return;
                m_strRoom.assign(m_pData, m_uLength);
                m_pData = m_strRoom.data();
            }
        };

        // The text of a reader, taken in the runs of bytes it has at hand:
        // one call to the reader per run rather than per byte. What was
        // consumed goes back to the reader when a run is used up and when the
        // cursor goes, so the reader stops right at a zero byte that ends the
        // text. A piece read from the run may be kept pinned: it is copied to
        // its room before the run is given up.
        class CTextCursor
        {
        public:
            explicit CTextCursor(Base::IAsciiStreamReader& _reader) : m_Reader(_reader) { Fetch(); }
            ~CTextCursor() { Commit(); }
            CTextCursor(const CTextCursor&) = delete;
            CTextCursor& operator=(const CTextCursor&) = delete;

            // The next byte, not consumed; 0 at the end.
            char Peek() { return m_pNext < m_pEnd ? *m_pNext : PeekNextRun(); }
            // Consumes the byte Peek gave; only after a Peek that gave
            // something other than 0.
            void Consume() { ++m_pNext; }
            // Reads into _piece the bytes up to the first of one of the
            // classes (not consumed) or the end, and consumes them.
            void TakeUntil(std::uint8_t _uClasses, CTextPiece& _piece)
            {
                const char* pStop = FindFirst(m_pNext, m_pEnd, _uClasses);
                _piece.m_pData = m_pNext;
                _piece.m_uLength = static_cast<std::uint32_t>(pStop - m_pNext);
                m_pNext = pStop;
                if (pStop < m_pEnd || !m_pNext)
                    return;
                // The text goes on past this run: gather it in the room.
                _piece.m_strRoom.assign(_piece.m_pData, _piece.m_uLength);
                while (PeekNextRun() != 0)
                {
                    pStop = FindFirst(m_pNext, m_pEnd, _uClasses);
                    _piece.m_strRoom.append(m_pNext, static_cast<std::size_t>(pStop - m_pNext));
                    m_pNext = pStop;
                    if (pStop < m_pEnd)
                        break;
                }
                _piece.m_pData = _piece.m_strRoom.data();
                _piece.m_uLength = static_cast<std::uint32_t>(_piece.m_strRoom.size());
            }
            // Consumes bytes up to the first for which _stop holds, and
            // returns that byte (not consumed); 0 at the end. _stop must hold
            // for a zero byte, which ends the text.
            template <class TStop>
            char SkipUntil(TStop _stop)
            {
                for (;;)
                {
                    const char* pStop = m_pNext;
                    while (pStop < m_pEnd && !_stop(*pStop))
                        ++pStop;
                    m_pNext = pStop;
                    if (pStop < m_pEnd)
                        return *pStop;
                    if (PeekNextRun() == 0)
                        return 0;
                }
            }
            // Consumes bytes while they are of one of the classes.
            void SkipWhile(std::uint8_t _uClasses)
            {
                SkipUntil([_uClasses](char _c) { return !Is(_c, _uClasses); });
            }
            // The piece (or none) to keep before the run is given up.
            void Pin(CTextPiece* _pPiece) { m_pPinned = _pPiece; }
            // How many line feeds the cursor has consumed. Each byte is
            // counted once, when a run is given up or when asked.
            std::uint32_t CountLineFeeds()
            {
                m_uLineFeeds += LineFeedsIn(m_pCounted, m_pNext);
                m_pCounted = m_pNext;
                return m_uLineFeeds;
            }

        private:
            static std::uint32_t LineFeedsIn(const char* _pBegin, const char* _pEnd)
            {
                return static_cast<std::uint32_t>(std::count(_pBegin, _pEnd, '\n'));
            }
            char PeekNextRun()
            {
                if (m_pPinned)
                    m_pPinned->Keep();
                CountLineFeeds();
                Commit();
                Fetch();
                return m_pNext < m_pEnd ? *m_pNext : 0;
            }
            void Commit()
            {
                if (m_pNext != m_pStart)
                    m_Reader.Skip(static_cast<std::uint32_t>(m_pNext - m_pStart));
                m_pStart = m_pNext;
            }
            void Fetch()
            {
                const char* pBytes = nullptr;
                const std::uint32_t uCount = m_Reader.PeekRun(pBytes);
                m_pStart = m_pNext = m_pCounted = pBytes;
                m_pEnd = pBytes ? pBytes + uCount : pBytes;
            }

            Base::IAsciiStreamReader& m_Reader;
            const char* m_pStart = nullptr;
            const char* m_pNext = nullptr;
            const char* m_pEnd = nullptr;
            // Where the line feeds counted so far end.
            const char* m_pCounted = nullptr;
            CTextPiece* m_pPinned = nullptr;
            std::uint32_t m_uLineFeeds = 0;
        };

        // The line CAhsLineOrigin gives the parsers of the thread.
        thread_local std::uint32_t t_uFirstLine = 1;

        bool IsAtEnd(CTextCursor& _cursor) { return _cursor.Peek() == 0; }

        // A name starts at a letter or digit; from any other byte, that byte
        // and the blanks and line ends after it are dropped and the name
        // starts at the next byte that is none of these. It runs to a blank,
        // a line end, a brace or the end.
        void ReadName(CTextCursor& _cursor, CTextPiece& _name)
        {
            _name.m_uLength = 0;
            const char c = _cursor.Peek();
            if (c == 0 || Is(c, Brace))
                return;
            if (!Is(c, LetterOrDigit))
            {
                _cursor.Consume();
                _cursor.SkipWhile(Blank | LineEnd);
                if (Is(_cursor.Peek(), End | Brace))
                    return;
            }
            _cursor.TakeUntil(Blank | LineEnd | Brace | End, _name);
        }

        // The value starts after the byte that ended the name, at the first
        // byte that is not a blank, and runs to a line end, a brace or the
        // end; tabs become blanks and blanks at the end are dropped.
        void ReadValue(CTextCursor& _cursor, CTextPiece& _value)
        {
            _value.m_uLength = 0;
            if (Is(_cursor.Peek(), End | LineEnd | Brace))
                return;
            _cursor.Consume();
            _cursor.SkipWhile(Blank);
            _cursor.TakeUntil(LineEnd | Brace | End, _value);
            std::uint32_t uLength = _value.m_uLength;
            while (uLength > 0 && Is(_value.m_pData[uLength - 1], Blank))
                --uLength;
            _value.m_uLength = uLength;
            if (uLength > 0 && std::memchr(_value.m_pData, '\t', uLength) != nullptr)
            {
                _value.Keep();
                _value.m_strRoom.resize(uLength);
                std::replace(_value.m_strRoom.begin(), _value.m_strRoom.end(), '\t', ' ');
                _value.m_pData = _value.m_strRoom.data();
            }
        }

        // Skips bytes up to _cBrace, consumes it and returns true. Returns
        // false, without consuming, at a letter or digit, at a "}" when
        // looking for "{" (a "{" is skipped when looking for "}"), and at the
        // end.
        bool SkipToBrace(CTextCursor& _cursor, char _cBrace)
        {
            const bool bOpening = _cBrace == '{';
            const char c = _cursor.SkipUntil([_cBrace, bOpening](char _c) {
                return _c == _cBrace || Is(_c, LetterOrDigit | End) || (bOpening && _c == '}');
            });
            if (c == 0 || c != _cBrace)
                return false;
            _cursor.Consume();
            return true;
        }

        // The check an outermost entry not named "ROOT" fails.
        const char s_szRootCheck[] = "_pParent != NULL || strName == \"ROOT\"";

        // Reads one entry at the cursor and links it below _pParent, or into
        // _pRoot at the outermost level (null parent); new nodes come from
        // _arena, and _name and _value are the pieces its texts are read
        // into. An outermost entry of another name is counted in
        // _wrongFormat and reported while that tells it. Returns the node
        // whose block was opened, null when no "{" follows or when there was
        // no name.
        CAhsNode* ReadEntry(CTextCursor& _cursor, CAhsNodeArena& _arena, CAhsNode* _pRoot, CAhsNode* _pParent,
                            CTextPiece& _name, CTextPiece& _value, Base::CBoundedReport& _wrongFormat)
        {
            ReadName(_cursor, _name);
            if (_name.IsEmpty())
                return nullptr;
            _cursor.Pin(&_name);
            ReadValue(_cursor, _value);
            _cursor.Pin(nullptr);
            CAhsNode* pNode = nullptr;
            if (_pParent)
            {
                pNode = new (_arena) CAhsNode(_name.m_pData, _name.m_uLength, _value.m_pData, _value.m_uLength);
                _pParent->AddChildOnEnd(pNode);
            }
            else
            {
                // Whatever its name, the outermost entry is the root.
                const bool bRoot = _name.m_uLength == 4 && std::memcmp(_name.m_pData, "ROOT", 4) == 0;
                if (!bRoot && _wrongFormat.Count())
                    Base::Verify(false, s_szRootCheck, "Wrong format");
                _pRoot->SetValue(Base::CString(_value.m_pData, _value.m_uLength));
                pNode = _pRoot;
            }
            // Neither the name nor the value crosses a line end: the line
            // counted now is the entry's.
            pNode->SetLine(CAhsLineOrigin::GetFirstLine() + _cursor.CountLineFeeds());
            return SkipToBrace(_cursor, '{') ? pNode : nullptr;
        }
    }

    CAhsParser::CAhsParser() : m_pArena(CAhsNodeArena::Create())
    {
        try
        {
            m_pRoot = new (*m_pArena) CAhsNode("ROOT", Base::CString::Empty());
        }
        catch (...)
        {
            m_pArena->Release();
            throw;
        }
    }

    CAhsParser::~CAhsParser()
    {
        delete m_pRoot;
        m_pArena->Release();
    }

    // A second parse and an outermost entry not named "ROOT" are reported
    // (not fatal), and whatever could be read is kept; past the first few
    // such entries, the rest are told in one report at the end. A block
    // nested deeper than MaxDepth ends the program.
    bool CAhsParser::Parse(Base::IAsciiStreamReader& _reader, std::uint32_t _uDataSize)
    {
        (void)_uDataSize;
        Base::Verify(m_pRoot->GetChildCount() == 0, "m_pRoot->GetChildCount() == 0",
                     "you called a second parse before calling release on the first parse");

        // One entry per open block, the outermost level (no parent) first;
        // kept on the heap so that deeply nested text cannot exhaust the
        // stack. Every pass consumes at least one byte or closes a level, so
        // the loop ends with the data.
        CTextCursor cursor(_reader);
        // The texts of the entry being read, their room kept from entry to
        // entry.
        CTextPiece name;
        CTextPiece value;
        std::vector<CAhsNode*> vecLevels(1, nullptr);
        Base::CBoundedReport wrongFormat;
        bool bEnteringLevel = true;
        while (!vecLevels.empty())
        {
            if (bEnteringLevel)
            {
                if (IsAtEnd(cursor))
                {
                    vecLevels.pop_back();
                    bEnteringLevel = false;
                    continue;
                }
            }
            else
            {
                // After an entry, or back from a nested block: look for the
                // "}" that closes this level.
                const bool bClosed = !IsAtEnd(cursor) && SkipToBrace(cursor, '}');
                if (bClosed || IsAtEnd(cursor))
                {
                    vecLevels.pop_back();
                    continue;
                }
            }
            CAhsNode* pOpened = ReadEntry(cursor, *m_pArena, m_pRoot, vecLevels.back(), name, value, wrongFormat);
            bEnteringLevel = pOpened != nullptr;
            if (!pOpened)
                continue;
            // The levels are the outermost one, which has no block, and one
            // per open block: their count is the depth of the block opened.
            if (vecLevels.size() > MaxDepth)
                Base::VerifyFatal(false, "vecLevels.size() <= MaxDepth",
                                  "Blocks nest deeper than " + Base::ConvertToString(MaxDepth) + " levels at line " +
                                      Base::ConvertToString(CAhsLineOrigin::GetFirstLine() + cursor.CountLineFeeds()));
            vecLevels.push_back(pOpened);
        }
        wrongFormat.ReportUntold(s_szRootCheck, "Wrong format");
        return true;
    }

    bool CAhsParser::Write(Base::IAsciiStreamWriter& _writer) const
    {
        return Write(m_pRoot, _writer);
    }

    // Reports a null node, or a tree whose blocks would nest deeper than
    // the reader reads, and returns false without writing.
    bool CAhsParser::Write(const CAhsNode* _pNode, Base::IAsciiStreamWriter& _writer)
    {
        if (!Base::Verify(_pNode != nullptr, "_pNode != NULL", "Can't write a NULL node"))
            return false;
        // Text the reader would refuse is never written, so a file is never
        // replaced by one that cannot be read back.
        if (!Base::Verify(_pNode->IsWithinDepth(MaxDepth), "depth <= MaxDepth",
                          "Blocks would nest deeper than " + Base::ConvertToString(MaxDepth) +
                              " levels: the tree is not written"))
            return false;

        // Depth first along the links rather than by recursion, so that a
        // deep tree cannot exhaust the stack. Each line goes out in its
        // pieces, the tabs from one string that grows and shrinks with the
        // depth: nothing is copied but the text written.
        static const Base::CString s_strOpening("{");
        static const Base::CString s_strClosing("}");
        Base::CString strTabs;
        const auto writeLine = [&_writer, &strTabs](const Base::CString& _strText) {
            _writer.Write(strTabs);
            _writer.WriteLine(_strText);
        };
        const CAhsNode* pNode = _pNode;
        for (;;)
        {
            _writer.Write(strTabs);
            _writer.WriteWord(pNode->GetName());
            _writer.WriteLine(pNode->GetValue());
            if (!pNode->GetParent() || pNode->GetFirstChild())
            {
                writeLine(s_strOpening);
                if (pNode->GetFirstChild())
                {
                    pNode = pNode->GetFirstChild();
                    strTabs += '\t';
                    continue;
                }
                writeLine(s_strClosing);
            }
            // Close every block whose last child is done.
            while (pNode != _pNode && !pNode->GetNextSibling())
            {
                pNode = pNode->GetParent();
                strTabs.pop_back();
                writeLine(s_strClosing);
            }
            if (pNode == _pNode)
                return true;
            pNode = pNode->GetNextSibling();
        }
    }

    CAhsLineOrigin::CAhsLineOrigin(std::uint32_t _uFirstLine) : m_uOuterFirstLine(t_uFirstLine)
    {
        t_uFirstLine = _uFirstLine;
    }

    CAhsLineOrigin::~CAhsLineOrigin()
    {
        t_uFirstLine = m_uOuterFirstLine;
    }

    std::uint32_t CAhsLineOrigin::GetFirstLine()
    {
        return t_uFirstLine;
    }
}
