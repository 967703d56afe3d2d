#include "engine/resources/AhsParser.h"

#include "base/Assert.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/resources/AhsNode.h"

#include <vector>

namespace Engine
{
    namespace
    {
        // Character classes of the reader, ASCII only: every other byte is an
        // ordinary character inside names and values.
        bool IsLetterOrDigit(char _c)
        {
            return (_c >= 'A' && _c <= 'Z') || (_c >= 'a' && _c <= 'z') || (_c >= '0' && _c <= '9');
        }
        bool IsBlank(char _c) { return _c == ' ' || _c == '\t'; }
        bool IsLineEnd(char _c) { return _c == '\r' || _c == '\n'; }
        bool IsBrace(char _c) { return _c == '{' || _c == '}'; }
        // Peek gives 0 at the end of the data; a zero byte inside the data
        // ends the text the same way.
        bool IsEnd(char _c) { return _c == 0; }

        bool IsAtEnd(Base::IAsciiStreamReader& _reader) { return IsEnd(_reader.Peek()); }

        // A name starts at a letter or digit; from any other byte, that byte
        // and the blanks and line ends after it are dropped and the name
        // starts at the next byte that is none of these. It runs to a blank,
        // a line end, a brace or the end.
        Base::CString ReadName(Base::IAsciiStreamReader& _reader)
        {
            Base::CString strName;
            char c = _reader.Peek();
            bool bInName = IsLetterOrDigit(c);
            if (IsEnd(c))
                return strName;
            for (;;)
            {
                if (bInName && (IsBlank(c) || IsLineEnd(c)))
                    return strName;
                if (IsBrace(c))
                    return strName;
                _reader.GetChar();
                if (bInName)
                    strName += c;
                c = _reader.Peek();
                if (!bInName)
                    bInName = !IsBlank(c) && !IsLineEnd(c) && !IsBrace(c);
                if (IsEnd(c))
                    return strName;
            }
        }

        // The value starts at the first byte that is not a blank and runs to
        // a line end, a brace or the end; tabs become blanks and blanks at
        // the end are dropped.
        Base::CString ReadValue(Base::IAsciiStreamReader& _reader)
        {
            Base::CString strValue;
            bool bInValue = false;
            char c = _reader.Peek();
            while (!IsEnd(c) && !IsLineEnd(c) && !IsBrace(c))
            {
                _reader.GetChar();
                if (bInValue)
                    strValue += c == '\t' ? ' ' : c;
                c = _reader.Peek();
                if (!(IsBlank(c) && !bInValue))
                    bInValue = !IsLineEnd(c) && !IsBrace(c);
            }
            std::uint32_t uLength = strValue.GetLength();
            while (uLength > 0 && strValue[uLength - 1] == ' ')
                --uLength;
            strValue.resize(uLength);
            return strValue;
        }

        // Skips bytes up to _cBrace, consumes it and returns true. Returns
        // false, without consuming, at a letter or digit, at a "}" when
        // looking for "{" (a "{" is skipped when looking for "}"), and at the
        // end.
        bool SkipToBrace(Base::IAsciiStreamReader& _reader, char _cBrace)
        {
            char c = _reader.Peek();
            while (!IsEnd(c))
            {
                if (c == _cBrace)
                {
                    _reader.GetChar();
                    return true;
                }
                if (IsLetterOrDigit(c) || (_cBrace == '{' && c == '}'))
                    return false;
                _reader.GetChar();
                c = _reader.Peek();
            }
            return false;
        }
    }

    CAhsParser::CAhsParser() : m_pRoot(new CAhsNode("ROOT", Base::CString::Empty()))
    {
    }

    CAhsParser::~CAhsParser()
    {
        delete m_pRoot;
    }

    CAhsNode* CAhsParser::ReadEntry(Base::IAsciiStreamReader& _reader, CAhsNode* _pParent)
    {
        const Base::CString strName = ReadName(_reader);
        if (strName.IsEmpty())
            return nullptr;
        const Base::CString strValue = ReadValue(_reader);
        CAhsNode* pNode = nullptr;
        if (_pParent)
        {
            pNode = new CAhsNode(strName, strValue);
            _pParent->AddChildOnEnd(pNode);
        }
        else
        {
            // Whatever its name, the outermost entry is the root.
            Base::Verify(strName == "ROOT", "_pParent != NULL || strName == \"ROOT\"", "Wrong format");
            m_pRoot->SetValue(strValue);
            pNode = m_pRoot;
        }
        return SkipToBrace(_reader, '{') ? pNode : nullptr;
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
        std::vector<CAhsNode*> vecLevels(1, nullptr);
        bool bEnteringLevel = true;
        while (!vecLevels.empty())
        {
            if (bEnteringLevel)
            {
                if (IsAtEnd(_reader))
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
                const bool bClosed = !IsAtEnd(_reader) && SkipToBrace(_reader, '}');
                if (bClosed || IsAtEnd(_reader))
                {
                    vecLevels.pop_back();
                    continue;
                }
            }
            CAhsNode* pOpened = ReadEntry(_reader, vecLevels.back());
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
