#include "engine/resources/AhsParser.h"

#include "base/Assert.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/resources/AhsNode.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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

        // The text of a reader, taken in the runs of bytes it has at hand:
        // one call to the reader per run rather than per byte. What was
        // consumed goes back to the reader when a run is used up and when the
        // cursor goes, so the reader stops right at a zero byte that ends the
        // text.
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
            // Appends bytes to _strOut and consumes them up to the first of
            // one of the classes (not consumed) or the end.
            void TakeUntil(std::uint8_t _uClasses, Base::CString& _strOut)
            {
                for (;;)
                {
                    const char* pStop = m_pNext;
                    while (pStop < m_pEnd && !Is(*pStop, _uClasses))
                        ++pStop;
                    _strOut.append(m_pNext, static_cast<std::size_t>(pStop - m_pNext));
                    m_pNext = pStop;
                    if (pStop < m_pEnd || PeekNextRun() == 0)
                        return;
                }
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

        private:
            char PeekNextRun()
            {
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
                m_pStart = m_pNext = pBytes;
                m_pEnd = pBytes ? pBytes + uCount : pBytes;
            }

            Base::IAsciiStreamReader& m_Reader;
            const char* m_pStart = nullptr;
            const char* m_pNext = nullptr;
            const char* m_pEnd = nullptr;
        };

        bool IsAtEnd(CTextCursor& _cursor) { return _cursor.Peek() == 0; }

        // A name starts at a letter or digit; from any other byte, that byte
        // and the blanks and line ends after it are dropped and the name
        // starts at the next byte that is none of these. It runs to a blank,
        // a line end, a brace or the end. _strName is emptied first.
        void ReadName(CTextCursor& _cursor, Base::CString& _strName)
        {
            _strName.clear();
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
            _cursor.TakeUntil(Blank | LineEnd | Brace | End, _strName);
        }

        // The value starts after the byte that ended the name, at the first
        // byte that is not a blank, and runs to a line end, a brace or the
        // end; tabs become blanks and blanks at the end are dropped.
        // _strValue is emptied first.
        void ReadValue(CTextCursor& _cursor, Base::CString& _strValue)
        {
            _strValue.clear();
            if (Is(_cursor.Peek(), End | LineEnd | Brace))
                return;
            _cursor.Consume();
            _cursor.SkipWhile(Blank);
            _cursor.TakeUntil(LineEnd | Brace | End, _strValue);
            std::replace(_strValue.begin(), _strValue.end(), '\t', ' ');
            std::size_t length = _strValue.size();
            while (length > 0 && _strValue[length - 1] == ' ')
                --length;
            _strValue.resize(length);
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

        // Reads one entry at the cursor and links it below _pParent, or into
        // _pRoot at the outermost level (null parent); _strName and
        // _strValue are the room its texts are read into. Returns the node
        // whose block was opened, null when no "{" follows or when there was
        // no name.
        CAhsNode* ReadEntry(CTextCursor& _cursor, CAhsNode* _pRoot, CAhsNode* _pParent, Base::CString& _strName,
                            Base::CString& _strValue)
        {
            ReadName(_cursor, _strName);
            if (_strName.IsEmpty())
                return nullptr;
            ReadValue(_cursor, _strValue);
            CAhsNode* pNode = nullptr;
            if (_pParent)
            {
                pNode = new CAhsNode(_strName, _strValue);
                _pParent->AddChildOnEnd(pNode);
            }
            else
            {
                // Whatever its name, the outermost entry is the root.
                Base::Verify(_strName == "ROOT", "_pParent != NULL || strName == \"ROOT\"", "Wrong format");
                _pRoot->SetValue(_strValue);
                pNode = _pRoot;
            }
            return SkipToBrace(_cursor, '{') ? pNode : nullptr;
        }
    }

    CAhsParser::CAhsParser() : m_pRoot(new CAhsNode("ROOT", Base::CString::Empty()))
    {
    }

    CAhsParser::~CAhsParser()
    {
        delete m_pRoot;
    }

    // Never fails: a second parse and an outermost entry not named "ROOT"
    // are reported (not fatal), and whatever could be read is kept.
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
        Base::CString strName;
        Base::CString strValue;
        std::vector<CAhsNode*> vecLevels(1, nullptr);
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
            CAhsNode* pOpened = ReadEntry(cursor, m_pRoot, vecLevels.back(), strName, strValue);
            bEnteringLevel = pOpened != nullptr;
            if (pOpened)
                vecLevels.push_back(pOpened);
        }
        return true;
    }

    bool CAhsParser::Write(Base::IAsciiStreamWriter& _writer) const
    {
        return Write(m_pRoot, _writer);
    }

    // Reports a null node and returns false without writing.
    bool CAhsParser::Write(const CAhsNode* _pNode, Base::IAsciiStreamWriter& _writer)
    {
        if (!Base::Verify(_pNode != nullptr, "_pNode != NULL", "Can't write a NULL node"))
            return false;

        // Depth first along the links rather than by recursion, so that a
        // deep tree cannot exhaust the stack.
        Base::CString strTabs;
        const CAhsNode* pNode = _pNode;
        for (;;)
        {
            _writer.WriteLine(strTabs + pNode->GetName() + " " + pNode->GetValue());
            if (!pNode->GetParent() || pNode->GetFirstChild())
            {
                _writer.WriteLine(strTabs + "{");
                if (pNode->GetFirstChild())
                {
                    pNode = pNode->GetFirstChild();
                    strTabs += '\t';
                    continue;
                }
                _writer.WriteLine(strTabs + "}");
            }
            // Close every block whose last child is done.
            while (pNode != _pNode && !pNode->GetNextSibling())
            {
                pNode = pNode->GetParent();
                strTabs.pop_back();
                _writer.WriteLine(strTabs + "}");
            }
            if (pNode == _pNode)
                return true;
            pNode = pNode->GetNextSibling();
        }
    }
}
