#include "scripting/ScriptSourceCheck.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace Scripting
{
    asETokenClass ParseScriptToken(asIScriptEngine* _pEngine, const Base::CString& _strText, std::size_t _uPosition,
                                   std::size_t& _uLength)
    {
        asUINT uLength = 0;
        const asETokenClass eClass =
            _pEngine->ParseToken(_strText.data() + _uPosition, _strText.size() - _uPosition, &uLength);
        _uLength = uLength > 0 ? uLength : 1;
        return eClass;
    }

    namespace
    {
        constexpr std::size_t None = static_cast<std::size_t>(-1);

        // The name, its first characters only when it is long.
        Base::CString ShortName(const Base::CString& _strName)
        {
            if (_strName.size() <= 16)
                return _strName;
            return Base::CString(_strName.substr(0, 16)) + "... (" + Base::CString(std::to_string(_strName.size())) +
                   " characters)";
        }

        Base::CString Number(std::size_t _uValue)
        {
            return Base::CString(std::to_string(_uValue));
        }

        bool IsOneOf(const Base::CString& _strToken, std::initializer_list<const char*> _list)
        {
            for (const char* szItem : _list)
            {
                if (_strToken == szItem)
                    return true;
            }
            return false;
        }

        // The types whose variables need no clean-up.
        bool IsPrimitiveType(const Base::CString& _strToken)
        {
            return IsOneOf(_strToken, {"void", "bool", "int", "int8", "int16", "int32", "int64", "uint", "uint8",
                                       "uint16", "uint32", "uint64", "float", "double"});
        }
    }

    CScriptSourceCheck::CScriptSourceCheck(asIScriptEngine* _pEngine) : m_pEngine(_pEngine)
    {
        for (asUINT i = 0; i < m_pEngine->GetObjectTypeCount(); ++i)
        {
            const asITypeInfo* pType = m_pEngine->GetObjectTypeByIndex(i);
            if (pType->GetFlags() & asOBJ_TEMPLATE)
                m_TemplateNames.insert(pType->GetName());
        }
    }

    void CScriptSourceCheck::Refuse(const Base::CString& _strSection, const CToken& _token, const char* _szCheck,
                                    const Base::CString& _strMessage)
    {
        m_vecRefusals.push_back(CRefusal{_strSection, _token.m_uRow, _token.m_uColumn, _szCheck, _strMessage});
    }

    void CScriptSourceCheck::Refuse(const CPlace& _place, const char* _szCheck, const Base::CString& _strMessage)
    {
        m_vecRefusals.push_back(CRefusal{_place.m_strSection, _place.m_uRow, _place.m_uColumn, _szCheck, _strMessage});
    }

    // One walk over a section's tokens. It follows the brackets, the
    // declarations at global, namespace and class level, and the statements
    // of code, whose nesting, chains and variables it counts.
    class CScriptSourceCheck::CWalk
    {
    public:
        CWalk(CScriptSourceCheck& _check, const Base::CString& _strSection, const Base::CString& _strText)
            : m_Check(_check), m_strSection(_strSection), m_strText(_strText)
        {
        }

        void Run()
        {
            Tokenise();
            m_vecFrames.push_back(CFrame(EFrame::Global));
            m_vecFrames.reserve(64);
            // Nested deeper than the limit, the section is refused: the
            // rest of it would only cost time.
            for (m_uIndex = 0; m_uIndex < m_vecTokens.size() && m_uNesting <= NestingDepth; ++m_uIndex)
                Step();
        }

        // The identifiers long enough to be refused where used as a type or
        // as a function's value (see Finish), without their declarations.
        void KeepLongNames()
        {
            for (std::size_t uIndex : m_vecLongNames)
            {
                if (m_DeclaredLong.count(uIndex) > 0)
                    continue;
                // Neither a member's name, nor called, nor a namespace.
                const bool bValue = !(uIndex > 0 && (Is(uIndex - 1, ".") || Is(uIndex - 1, "namespace"))) &&
                                    !Is(uIndex + 1, "(") && !Is(uIndex + 1, "::");
                m_Check.m_vecLongNameUses.push_back(CLongNameUse{Place(uIndex), bValue});
            }
        }

    private:
        enum class EFrame
        {
            Global,
            Namespace,
            Class,
            Mixin,
            Interface,
            Enum,
            Property,
            Code,
            InitList,
            Paren,
            Bracket,
            Template
        };

        // A function's variables that need a clean-up, in scope where the
        // walk stands, and the clean-ups of its exits so far.
        struct CExits
        {
            std::size_t m_uInScope = 0;
            std::size_t m_uCleanups = 0;
            bool m_bRefused = false;
        };

        struct CFrame
        {
            explicit CFrame(EFrame _eKind) : m_eKind(_eKind) {}

            EFrame m_eKind;
            // The statement counts when the frame opened.
            std::size_t m_uConditionals = 0;
            std::size_t m_uAssignments = 0;
            std::size_t m_uStatements = 0;
            // The chain of postfix operators at this level.
            std::size_t m_uIndexes = 0;
            bool m_bPostfix = false;
            // Parentheses: a call's arguments (or a declaration's
            // parameters), or an anonymous function's parameters.
            bool m_bCall = false;
            bool m_bLambda = false;
            // The parentheses of an if, for, while or switch, whose
            // expressions are no operand of what follows.
            bool m_bCondition = false;
            std::size_t m_uOpen = 0;
            // The binary operators on the path being read, and the most on
            // the paths before it at this level (arguments, list elements,
            // enum values), each ended by a comma.
            std::size_t m_uOperators = 0;
            std::size_t m_uMostOperators = 0;
            // A declaration statement at this level: each further name it
            // declares is a variable of the same type.
            bool m_bDeclaring = false;
            bool m_bObjectType = false;
            // Code: the variables its statements declared that need a
            // clean-up. A function's body keeps the counts of the function
            // around it (an anonymous function's), given back at its end.
            std::size_t m_uObjects = 0;
            std::optional<CExits> m_OuterExits;
            // An anonymous function's body, and its "function" keyword
            // while where it stands is still to be checked.
            bool m_bLambdaBody = false;
            std::size_t m_uLambdaKeyword = None;
        };

        bool IsDeclarationLevel(EFrame _eKind) const
        {
            return _eKind == EFrame::Global || _eKind == EFrame::Namespace || _eKind == EFrame::Class ||
                   _eKind == EFrame::Mixin || _eKind == EFrame::Interface;
        }

        bool IsBrace(EFrame _eKind) const
        {
            return _eKind != EFrame::Paren && _eKind != EFrame::Bracket && _eKind != EFrame::Template;
        }

        Base::CString Text(std::size_t _uIndex) const
        {
            const CToken& token = m_vecTokens[_uIndex];
            return m_strText.substr(token.m_uPosition, token.m_uLength);
        }

        bool Is(std::size_t _uIndex, const char* _szText) const
        {
            if (_uIndex >= m_vecTokens.size())
                return false;
            const CToken& token = m_vecTokens[_uIndex];
            return token.m_uLength == std::strlen(_szText) &&
                   m_strText.compare(token.m_uPosition, token.m_uLength, _szText) == 0;
        }

        bool IsIdentifier(std::size_t _uIndex) const
        {
            return _uIndex < m_vecTokens.size() && m_vecTokens[_uIndex].m_eClass == asTC_IDENTIFIER;
        }

        CPlace Place(std::size_t _uIndex, const Base::CString& _strOwner = Base::CString()) const
        {
            const CToken& token = m_vecTokens[_uIndex];
            return CPlace{m_strSection, token.m_uRow, token.m_uColumn, Text(_uIndex), _strOwner};
        }

        void Tokenise()
        {
            std::uint32_t uRow = 1;
            std::size_t uLineStart = 0;
            std::size_t uPosition = 0;
            while (uPosition < m_strText.size())
            {
                std::size_t uSize = 0;
                const asETokenClass eClass = ParseScriptToken(m_Check.m_pEngine, m_strText, uPosition, uSize);
                if (eClass != asTC_WHITESPACE && eClass != asTC_COMMENT)
                    m_vecTokens.push_back(CToken{uPosition, uSize, eClass, uRow,
                                                 static_cast<std::uint32_t>(uPosition - uLineStart + 1)});
                for (std::size_t i = uPosition; i < uPosition + uSize && i < m_strText.size(); ++i)
                {
                    if (m_strText[i] == '\n')
                    {
                        ++uRow;
                        uLineStart = i + 1;
                    }
                }
                uPosition += uSize;
            }
        }

        void Refuse(std::size_t _uIndex, const char* _szCheck, const Base::CString& _strMessage)
        {
            m_Check.Refuse(m_strSection, m_vecTokens[_uIndex], _szCheck, _strMessage);
        }

        CFrame& Top() { return m_vecFrames.back(); }

        // The nearest frame of braces.
        CFrame& Block()
        {
            for (std::size_t i = m_vecFrames.size(); i-- > 0;)
            {
                if (IsBrace(m_vecFrames[i].m_eKind))
                    return m_vecFrames[i];
            }
            return m_vecFrames.front();
        }

        // The frame whose declarations the current head makes.
        const CFrame& Owner() const
        {
            return m_vecFrames[m_uHeadFrames > 0 ? m_uHeadFrames - 1 : 0];
        }

        void Push(CFrame _frame, std::size_t _uAt)
        {
            _frame.m_uConditionals = m_uConditionals;
            _frame.m_uAssignments = m_uAssignments;
            _frame.m_uStatements = m_uStatements;
            m_vecFrames.push_back(std::move(_frame));
            if (m_vecFrames.back().m_eKind == EFrame::Template)
            {
                if (++m_uTemplates == TemplateDepth + 1)
                    Refuse(_uAt, "TemplateDepth",
                           "The type is nested too deeply: at most " + Number(TemplateDepth) +
                               " levels of template arguments");
                return;
            }
            if (++m_uNesting == NestingDepth + 1)
                Refuse(_uAt, "NestingDepth",
                       "The text is nested too deeply: at most " + Number(NestingDepth) +
                           " levels of parentheses, brackets and braces");
        }

        // Parentheses, brackets and lists hand the longest path of
        // operators inside them on to the expression around them.
        void Pop()
        {
            const CFrame& top = Top();
            const bool bPath = (top.m_eKind == EFrame::Paren && !top.m_bCondition) ||
                               top.m_eKind == EFrame::Bracket || top.m_eKind == EFrame::InitList;
            const std::size_t uPath = std::max(top.m_uOperators, top.m_uMostOperators);
            if (top.m_eKind != EFrame::Template)
                --m_uNesting;
            else
                --m_uTemplates;
            m_vecFrames.pop_back();
            if (bPath && uPath > 0)
                AddOperators(uPath);
        }

        void PopTemplates()
        {
            while (Top().m_eKind == EFrame::Template)
                Pop();
        }

        void Step()
        {
            const std::size_t i = m_uIndex;
            const Base::CString strToken = Text(i);
            const bool bIdentifier = IsIdentifier(i);

            if (m_bStatementEnd)
            {
                m_bStatementEnd = false;
                if (strToken != "else")
                    m_uStatements = Block().m_uStatements;
            }
            if (m_bStatementStart)
            {
                m_bStatementStart = false;
                StartStatement(i);
            }

            if (bIdentifier && m_vecTokens[i].m_uLength >= TypeNameLength)
                m_vecLongNames.push_back(i);
            ReadDeclaredNames(i, strToken, bIdentifier);

            if (Top().m_eKind == EFrame::Template)
            {
                if (strToken == ">" || strToken == ">>" || strToken == ">>>")
                {
                    for (std::size_t n = strToken.size(); n > 0 && Top().m_eKind == EFrame::Template; --n)
                        Pop();
                    Note(i, strToken);
                    return;
                }
                if (strToken == ";" || strToken == "{" || strToken == "}" || strToken == "(" || strToken == ")" ||
                    strToken == "=")
                    PopTemplates();
            }

            // A declaration's head: the tokens before its body, its ";" or
            // its initialiser.
            const bool bHeadLevel = m_bHead && m_vecFrames.size() == m_uHeadFrames;
            if (!m_bHead && !m_bInitialiser && IsDeclarationLevel(Top().m_eKind) && strToken != "}" &&
                strToken != ";")
            {
                m_bHead = true;
                m_uHeadFrames = m_vecFrames.size();
                m_uHeadStart = i;
            }

            if (strToken == "function" && Is(i + 1, "("))
                StartLambda(i);

            if (strToken == "(")
                OpenParen(i);
            else if (strToken == "[")
                OpenBracket(i);
            else if (strToken == "{")
                OpenBrace(i);
            else if (strToken == ")" || strToken == "]")
                Close(i, strToken == ")" ? EFrame::Paren : EFrame::Bracket);
            else if (strToken == "}")
                CloseBrace(i);
            else if (strToken == ";")
                EndStatement(i);
            else if (strToken == "=" && bHeadLevel)
            {
                AnalyseHead(i, '=');
                m_bHead = false;
                m_bInitialiser = true;
                m_uInitialiserFrames = m_vecFrames.size();
                CountAssignment(i);
            }
            else if (strToken == "<" && i > 0 && IsIdentifier(i - 1) &&
                     m_Check.m_TemplateNames.count(Text(i - 1)) > 0)
            {
                Push(CFrame(EFrame::Template), i);
                return;
            }
            else
                Operator(i, strToken);

            Note(i, strToken);
        }

        void CountAssignment(std::size_t _uIndex)
        {
            if (++m_uAssignments == AssignmentCount + 1)
                Refuse(_uIndex, "AssignmentCount",
                       "The statement has too many assignments: at most " + Number(AssignmentCount));
        }

        // Adds to the path of operators being read at this level.
        void AddOperators(std::size_t _uCount)
        {
            CFrame& frame = Top();
            frame.m_uOperators += _uCount;
            if (frame.m_uOperators > OperatorChain && !m_bOperatorsRefused)
            {
                m_bOperatorsRefused = true;
                Refuse(m_uIndex, "OperatorChain",
                       "The expression has too many operators in a row: at most " + Number(OperatorChain) +
                           " binary operators on one path through it, its parentheses and calls included");
            }
        }

        // A comma at this level ends one path of operators and starts the
        // next.
        void EndPath(CFrame& _frame)
        {
            _frame.m_uMostOperators = std::max(_frame.m_uMostOperators, _frame.m_uOperators);
            _frame.m_uOperators = 0;
        }

        // A statement (or a value of an enum, or a global's declarator)
        // ends: its counts start again.
        void EndStatementCounts(CFrame& _frame)
        {
            _frame.m_uOperators = 0;
            _frame.m_uMostOperators = 0;
            m_bOperatorsRefused = false;
        }

        void Operator(std::size_t _uIndex, const Base::CString& _strToken)
        {
            if (IsOneOf(_strToken, {"=", "+=", "-=", "*=", "/=", "%=", "**=", "&=", "|=", "^=", "<<=", ">>=", ">>>="}))
            {
                CountAssignment(_uIndex);
                return;
            }
            CFrame& frame = Top();
            if (_strToken == ",")
            {
                if (frame.m_eKind == EFrame::Enum)
                {
                    m_uConditionals = frame.m_uConditionals;
                    m_uAssignments = frame.m_uAssignments;
                    EndStatementCounts(frame);
                }
                else
                    EndPath(frame);
                if (frame.m_bDeclaring && frame.m_bObjectType)
                    DeclareObject();
            }
            else if (_strToken == "?")
            {
                ++m_uLabelConditionals;
                if (++m_uConditionals == ConditionalCount + 1)
                    Refuse(_uIndex, "ConditionalCount",
                           "The statement has too many conditional operators: at most " + Number(ConditionalCount));
            }
            else if (_strToken == ":" && m_bLabel && frame.m_eKind == EFrame::Code)
            {
                if (m_uLabelConditionals > 0)
                    --m_uLabelConditionals;
                else
                {
                    m_bLabel = false;
                    m_bStatementStart = true;
                }
            }
            else if (_strToken == "if" || _strToken == "else" || _strToken == "for" || _strToken == "while" ||
                     _strToken == "do" || _strToken == "switch")
            {
                if (++m_uStatements == StatementDepth + 1)
                    Refuse(_uIndex, "StatementDepth",
                           "The statement is nested too deeply: at most " + Number(StatementDepth) +
                               " levels of if, else, for, while, do and switch");
            }
            else if (_strToken == "return" || _strToken == "break" || _strToken == "continue")
                CountExit(_uIndex);
            else if (!m_bHead && IsBinaryOperator(_strToken, frame))
                AddOperators(1);
        }

        // "-", "+" and "&" are binary only after an operand.
        bool IsBinaryOperator(const Base::CString& _strToken, const CFrame& _frame) const
        {
            if (_strToken == "-" || _strToken == "+" || _strToken == "&")
                return _frame.m_bPostfix;
            return IsOneOf(_strToken, {"*", "/", "%", "**", "|", "^", "<<", ">>", ">>>", "&&", "||", "^^", "==",
                                       "!=", "<", ">", "<=", ">=", "is", "!is", "and", "or", "xor"});
        }

        // What may follow at this level as a postfix: a name, a value or a
        // closed bracket; the chain of indexes goes on over members and
        // calls.
        void Note(std::size_t _uIndex, const Base::CString& _strToken)
        {
            CFrame& frame = Top();
            if (_strToken == "." || _strToken == "::" || _strToken == "(" || _strToken == "[")
                return;
            const bool bAfterMember = _uIndex > 0 && (Is(_uIndex - 1, ".") || Is(_uIndex - 1, "::"));
            if (IsIdentifier(_uIndex) || _strToken == "this" || _strToken == "super")
            {
                if (!bAfterMember)
                    frame.m_uIndexes = 0;
                frame.m_bPostfix = true;
            }
            else if (m_vecTokens[_uIndex].m_eClass == asTC_VALUE)
            {
                frame.m_uIndexes = 0;
                frame.m_bPostfix = true;
            }
            else if (_strToken == ")" || _strToken == "]" || _strToken == "}" || _strToken == ">" ||
                     _strToken == ">>" || _strToken == ">>>")
                frame.m_bPostfix = _strToken != "}" || frame.m_eKind != EFrame::Code;
            else
            {
                frame.m_uIndexes = 0;
                frame.m_bPostfix = false;
            }
        }

        void OpenParen(std::size_t _uIndex)
        {
            CFrame frame(EFrame::Paren);
            frame.m_uOpen = _uIndex;
            const bool bHeadLevel = m_bHead && m_vecFrames.size() == m_uHeadFrames;
            frame.m_bLambda = m_uLambdaAt == _uIndex;
            frame.m_bCall = !frame.m_bLambda &&
                            (bHeadLevel || (_uIndex > 0 && (IsIdentifier(_uIndex - 1) || Is(_uIndex - 1, ")") ||
                                                            Is(_uIndex - 1, "]") || Is(_uIndex - 1, ">") ||
                                                            Is(_uIndex - 1, "this") || Is(_uIndex - 1, "super"))));
            const bool bForInit = _uIndex > 0 && Is(_uIndex - 1, "for");
            frame.m_bCondition = _uIndex > 0 && (bForInit || Is(_uIndex - 1, "if") || Is(_uIndex - 1, "while") ||
                                                 Is(_uIndex - 1, "switch"));
            Push(std::move(frame), _uIndex);
            // A declaration in a for statement's first part lives in the
            // block around it, as far as the check counts.
            if (bForInit)
                m_bStatementStart = true;
        }

        void OpenBracket(std::size_t _uIndex)
        {
            CFrame& frame = Top();
            frame.m_uIndexes = frame.m_bPostfix ? frame.m_uIndexes + 1 : 1;
            if (frame.m_uIndexes == IndexChain + 1)
                Refuse(_uIndex, "IndexChain",
                       "The expression has too many indexes in a row: at most " + Number(IndexChain));
            Push(CFrame(EFrame::Bracket), _uIndex);
        }

        void OpenBrace(std::size_t _uIndex)
        {
            const CFrame& top = Top();
            CFrame frame(EFrame::Code);
            if (m_bHead && m_vecFrames.size() == m_uHeadFrames)
            {
                frame = AnalyseHead(_uIndex, '{');
                m_bHead = false;
                if (frame.m_eKind == EFrame::Code)
                    OpenFunction(frame);
            }
            else if (top.m_eKind == EFrame::Property || m_uLambdaBody == _uIndex)
            {
                if (m_uLambdaBody == _uIndex)
                {
                    frame.m_bLambdaBody = true;
                    frame.m_uLambdaKeyword = m_bLambdaRefused ? None : m_uLambdaKeyword;
                }
                OpenFunction(frame);
            }
            else if (_uIndex > 0 && (Is(_uIndex - 1, "=") || Is(_uIndex - 1, ",") || Is(_uIndex - 1, "(") ||
                                     Is(_uIndex - 1, "[") || top.m_eKind == EFrame::InitList ||
                                     top.m_eKind == EFrame::Paren || top.m_eKind == EFrame::Bracket))
                frame.m_eKind = EFrame::InitList;
            Push(std::move(frame), _uIndex);
            if (Top().m_eKind == EFrame::Code)
                m_bStatementStart = true;
        }

        void Close(std::size_t _uIndex, EFrame _eKind)
        {
            // Deeper than the limit the text is refused already: a search
            // that far would only make stray brackets cost the square.
            std::size_t uMatch = m_vecFrames.size();
            const std::size_t uStop = m_vecFrames.size() > NestingDepth + 8 ? m_vecFrames.size() - NestingDepth - 8 : 1;
            for (std::size_t i = m_vecFrames.size(); i-- > uStop;)
            {
                if (m_vecFrames[i].m_eKind == _eKind)
                {
                    uMatch = i;
                    break;
                }
                if (IsBrace(m_vecFrames[i].m_eKind))
                    break;
            }
            if (uMatch == m_vecFrames.size())
                return;
            while (m_vecFrames.size() > uMatch + 1)
                Pop();
            if (_eKind == EFrame::Paren && Top().m_bLambda)
            {
                // The anonymous function's body follows its parameters.
                m_uLambdaKeyword = Top().m_uOpen - 1;
                m_uLambdaBody = _uIndex + 1;
            }
            Pop();
        }

        void CloseBrace(std::size_t _uIndex)
        {
            std::size_t uMatch = 0;
            const std::size_t uStop = m_vecFrames.size() > NestingDepth + 8 ? m_vecFrames.size() - NestingDepth - 8 : 1;
            for (std::size_t i = m_vecFrames.size(); i-- > uStop;)
            {
                if (IsBrace(m_vecFrames[i].m_eKind))
                {
                    uMatch = i;
                    break;
                }
            }
            if (uMatch == 0)
                return;
            while (m_vecFrames.size() > uMatch + 1)
                Pop();
            CFrame& closed = Top();
            const EFrame eClosed = closed.m_eKind;
            const bool bLambdaBody = closed.m_bLambdaBody;
            const std::size_t uLambdaKeyword = closed.m_uLambdaKeyword;
            m_uConditionals = closed.m_uConditionals;
            m_uAssignments = closed.m_uAssignments;
            m_uStatements = closed.m_uStatements;
            m_Exits.m_uInScope -= std::min(m_Exits.m_uInScope, closed.m_uObjects);
            if (closed.m_OuterExits)
                m_Exits = *closed.m_OuterExits;
            Pop();
            if (eClosed == EFrame::Class || eClosed == EFrame::Interface || eClosed == EFrame::Mixin)
            {
                if (m_uClass < m_Check.m_vecClasses.size())
                    m_Check.m_vecClasses[m_uClass].m_uText = m_vecTokens[_uIndex].m_uPosition - m_uClassOpen;
                m_uClass = None;
            }
            if (eClosed == EFrame::Code && Top().m_eKind == EFrame::Code && !bLambdaBody)
            {
                m_bStatementEnd = true;
                m_bStatementStart = true;
                EndStatementCounts(Top());
            }
            if (uLambdaKeyword != None)
                EndLambda(uLambdaKeyword, _uIndex + 1);
            if (IsDeclarationLevel(Top().m_eKind) && !m_bInitialiser)
                m_bHead = false;
        }

        void EndStatement(std::size_t _uIndex)
        {
            Top().m_bDeclaring = false;
            if (m_bHead && m_vecFrames.size() == m_uHeadFrames)
            {
                AnalyseHead(_uIndex, ';');
                m_bHead = false;
            }
            if (m_bInitialiser && m_vecFrames.size() <= m_uInitialiserFrames)
            {
                m_bInitialiser = false;
                m_uGlobal = None;
                m_bGlobalValue = false;
                m_bNextDeclarator = false;
            }
            if (!IsBrace(Top().m_eKind))
                return;
            CFrame& block = Top();
            m_uConditionals = block.m_uConditionals;
            m_uAssignments = block.m_uAssignments;
            EndStatementCounts(block);
            m_bStatementEnd = true;
            m_bStatementStart = block.m_eKind == EFrame::Code;
        }

        // An anonymous function must stand alone: the whole of an argument,
        // a value assigned, initialised or returned, or an element of a
        // list. As an operand (of "is", of a conditional) the library fails
        // an assertion while compiling it.
        void StartLambda(std::size_t _uIndex)
        {
            m_uLambdaAt = _uIndex + 1;
            m_bLambdaRefused = false;
            const bool bAlone =
                _uIndex > 0 && (Is(_uIndex - 1, "=") || Is(_uIndex - 1, ",") || Is(_uIndex - 1, "{") ||
                                Is(_uIndex - 1, "return") || (Is(_uIndex - 1, "(") && Top().m_bCall));
            if (!bAlone)
                RefuseLambda(_uIndex);
        }

        void EndLambda(std::size_t _uKeyword, std::size_t _uNext)
        {
            if (_uNext < m_vecTokens.size() && !Is(_uNext, ")") && !Is(_uNext, ",") && !Is(_uNext, ";") &&
                !Is(_uNext, "}"))
                RefuseLambda(_uKeyword);
        }

        void RefuseLambda(std::size_t _uKeyword)
        {
            m_bLambdaRefused = true;
            Refuse(_uKeyword, "AnonymousFunction",
                   "The anonymous function must stand alone, as an argument, a value assigned or returned, or an "
                   "element of a list: the engine cannot compile it as an operand");
        }

        // A function's body: the variables of the function around it are out
        // of its reach.
        void OpenFunction(CFrame& _frame)
        {
            _frame.m_OuterExits = m_Exits;
            m_Exits = CExits();
        }

        // At the first token of a statement: a case label, or a declaration
        // of variables, whose type the tokens before the first name give
        // ("const N::T<int>@[] name").
        void StartStatement(std::size_t _uIndex)
        {
            if (Is(_uIndex, "case") || Is(_uIndex, "default"))
            {
                m_bLabel = true;
                m_uLabelConditionals = 0;
                return;
            }
            std::size_t j = _uIndex;
            if (Is(j, "const"))
                ++j;
            if (Is(j, "::"))
                ++j;
            if (j >= m_vecTokens.size())
                return;
            bool bObject = !IsPrimitiveType(Text(j));
            if (bObject && !IsIdentifier(j) && !Is(j, "auto"))
                return;
            while (IsIdentifier(j) && Is(j + 1, "::") && IsIdentifier(j + 2))
                j += 2;
            ++j;
            if (Is(j, "<"))
            {
                // Template arguments, as far as the statement goes.
                bObject = true;
                std::size_t uDepth = 0;
                for (; j < m_vecTokens.size(); ++j)
                {
                    if (Is(j, "<"))
                        ++uDepth;
                    else if (Is(j, ">") || Is(j, ">>") || Is(j, ">>>"))
                        uDepth -= std::min(uDepth, m_vecTokens[j].m_uLength);
                    else if (Is(j, ";") || Is(j, "{") || Is(j, "}") || Is(j, "(") || Is(j, "="))
                        return;
                    if (uDepth == 0)
                        break;
                }
                ++j;
            }
            while (Is(j, "@") || Is(j, "&") || Is(j, "const") || (Is(j, "[") && Is(j + 1, "]")))
            {
                bObject |= !Is(j, "const");
                j += Is(j, "[") ? 2 : 1;
            }
            if (!IsIdentifier(j))
                return;
            CFrame& frame = Top();
            frame.m_bDeclaring = true;
            frame.m_bObjectType = bObject;
            if (bObject)
                DeclareObject();
        }

        void DeclareObject()
        {
            ++Block().m_uObjects;
            ++m_Exits.m_uInScope;
        }

        void CountExit(std::size_t _uIndex)
        {
            m_Exits.m_uCleanups += m_Exits.m_uInScope;
            if (m_Exits.m_uCleanups > ExitCleanups && !m_Exits.m_bRefused)
            {
                m_Exits.m_bRefused = true;
                Refuse(_uIndex, "ExitCleanups",
                       "The function has too many variables to clean up at its exits: the variables in scope at " +
                           Base::CString("each return, break and continue, added up, must be at most ") +
                           Number(ExitCleanups) + " (variables of primitive types not counted)");
            }
        }

        // The names a global's or an enum value's initialiser reads, and the
        // further declarators of a global ("int a = b, c = d;").
        void ReadDeclaredNames(std::size_t _uIndex, const Base::CString& _strToken, bool _bIdentifier)
        {
            const bool bMember = _uIndex > 0 && Is(_uIndex - 1, ".");
            if (Top().m_eKind == EFrame::Enum)
            {
                if (_bIdentifier && _uIndex > 0 && (Is(_uIndex - 1, "{") || Is(_uIndex - 1, ",")))
                {
                    m_uEnumValue = m_Check.m_vecInitialisers.size();
                    m_Check.m_vecInitialisers.push_back(CInitialiser{Place(_uIndex), true, {}});
                    return;
                }
                if (_strToken == "," || _strToken == "}")
                    m_uEnumValue = None;
            }
            if (_bIdentifier && !bMember && m_uEnumValue < m_Check.m_vecInitialisers.size())
                m_Check.m_vecInitialisers[m_uEnumValue].m_vecNames.push_back(_strToken);
            if (m_uGlobal == None && !m_bNextDeclarator)
                return;
            const bool bOwnLevel = m_bInitialiser && m_vecFrames.size() == m_uInitialiserFrames;
            if (bOwnLevel && _strToken == ",")
            {
                m_bGlobalValue = false;
                m_bNextDeclarator = true;
            }
            else if (bOwnLevel && m_bNextDeclarator && _bIdentifier)
            {
                m_bNextDeclarator = false;
                m_uGlobal = m_Check.m_vecInitialisers.size();
                m_Check.m_vecInitialisers.push_back(CInitialiser{Place(_uIndex), false, {}});
            }
            else if (bOwnLevel && _strToken == "=")
                m_bGlobalValue = true;
            else if (_bIdentifier && !bMember && m_bGlobalValue && m_uGlobal < m_Check.m_vecInitialisers.size())
                m_Check.m_vecInitialisers[m_uGlobal].m_vecNames.push_back(_strToken);
        }

        // Reads the head of a declaration that ends at the token: what it
        // declares, the limits on its names and default values. Makes the
        // frame the head opens.
        CFrame AnalyseHead(std::size_t _uEnd, char _cEnd)
        {
            const CFrame& owner = Owner();
            CFrame frame(EFrame::Code);
            std::size_t uFirst = m_uHeadStart;
            bool bMixin = false;
            bool bExternal = false;
            while (uFirst < _uEnd && (Is(uFirst, "shared") || Is(uFirst, "external") || Is(uFirst, "abstract") ||
                                      Is(uFirst, "final") || Is(uFirst, "mixin") || Is(uFirst, "private") ||
                                      Is(uFirst, "protected")))
            {
                bMixin |= Is(uFirst, "mixin");
                bExternal |= Is(uFirst, "external");
                ++uFirst;
            }
            if (uFirst >= _uEnd)
                return frame;
            const Base::CString strKind = Text(uFirst);
            const std::size_t uName = uFirst + 1 < _uEnd && IsIdentifier(uFirst + 1) ? uFirst + 1 : _uEnd;
            if (strKind == "namespace")
            {
                frame.m_eKind = EFrame::Namespace;
                return frame;
            }
            if (strKind == "class" || strKind == "interface" || strKind == "enum")
            {
                if (uName < _uEnd)
                {
                    const CToken& name = m_vecTokens[uName];
                    if (name.m_uLength >= TypeNameLength && (strKind == "enum" || (strKind == "class" && !bMixin)))
                        Refuse(uName, "TypeNameLength",
                               "The name of the " + strKind + " " + ShortName(Text(uName)) +
                                   " is too long: names of types must be shorter than " + Number(TypeNameLength) +
                                   " characters");
                    else if (name.m_uLength >= TypeNameLength && strKind == "interface")
                        DeclareLongType(uName);
                }
                frame.m_eKind = strKind == "enum"        ? EFrame::Enum
                                : strKind == "interface" ? EFrame::Interface
                                : bMixin                 ? EFrame::Mixin
                                                         : EFrame::Class;
                if (strKind != "enum" && uName < _uEnd)
                {
                    CClass record;
                    record.m_Place = Place(uName);
                    record.m_bMixin = bMixin;
                    // The bases: the last name of each item after ":".
                    bool bBases = false;
                    for (std::size_t i = uName + 1; i < _uEnd; ++i)
                    {
                        bBases |= Is(i, ":");
                        if (bBases && IsIdentifier(i) && (i + 1 >= _uEnd || !Is(i + 1, "::")))
                            record.m_vecBases.push_back(Text(i));
                    }
                    m_uClass = m_Check.m_vecClasses.size();
                    m_uClassOpen = m_vecTokens[_uEnd].m_uPosition;
                    m_Check.m_vecClasses.push_back(std::move(record));
                }
                return frame;
            }
            if (strKind == "typedef")
                return frame;
            const bool bFuncdef = strKind == "funcdef";
            const bool bImport = strKind == "import";
            std::size_t uHeadEnd = _uEnd;
            if (bImport)
            {
                for (std::size_t i = uFirst; i < _uEnd; ++i)
                {
                    if (Is(i, "from"))
                    {
                        uHeadEnd = i;
                        break;
                    }
                }
            }
            // The parameters, if any, open at the head's first "(".
            std::size_t uOpen = uHeadEnd;
            for (std::size_t i = uFirst; i < uHeadEnd && uOpen == uHeadEnd; ++i)
            {
                if (Is(i, "("))
                    uOpen = i;
            }
            const bool bFunction = uOpen < uHeadEnd;
            std::size_t uAt = bFunction && uOpen > uFirst ? uOpen - 1 : uFirst;
            if (!bFunction)
            {
                for (std::size_t i = uHeadEnd; i-- > uFirst;)
                {
                    if (IsIdentifier(i))
                    {
                        uAt = i;
                        break;
                    }
                }
            }
            const bool bMember = owner.m_eKind == EFrame::Class || owner.m_eKind == EFrame::Interface ||
                                 owner.m_eKind == EFrame::Mixin;
            const bool bGlobalLevel = owner.m_eKind == EFrame::Global || owner.m_eKind == EFrame::Namespace;
            if (bMember && m_uClass < m_Check.m_vecClasses.size())
                ++m_Check.m_vecClasses[m_uClass].m_uMembers;

            // The default values of the parameters: their tokens, and the
            // functions they call.
            std::size_t uDefaults = 0;
            std::size_t uDefaultAt = _uEnd;
            int iDepth = 0;
            bool bDefault = false;
            for (std::size_t i = uFirst; i < uHeadEnd; ++i)
            {
                if (Is(i, "("))
                    ++iDepth;
                else if (Is(i, ")") && --iDepth <= 0)
                    bDefault = false;
                if (iDepth == 1 && Is(i, ","))
                    bDefault = false;
                if (bDefault)
                {
                    ++uDefaults;
                    if (IsIdentifier(i) && i + 1 < uHeadEnd && Is(i + 1, "("))
                        m_Check.m_vecDefaultCalls.push_back(Place(i, Text(uAt)));
                }
                if (iDepth == 1 && Is(i, "="))
                {
                    bDefault = true;
                    if (uDefaultAt == _uEnd)
                        uDefaultAt = i + 1;
                }
            }
            if (uDefaults > DefaultTokens)
                Refuse(uDefaultAt, "DefaultTokens",
                       "The default values of " + ShortName(Text(uAt)) + " are too long: at most " +
                           Number(DefaultTokens) + " tokens, as each call that leaves them out compiles them again");

            if (_cEnd == '{' && !bFunction)
            {
                // A property with accessors, which the library names
                // "get_name" and "set_name".
                frame.m_eKind = EFrame::Property;
                if (bGlobalLevel && m_vecTokens[uAt].m_uLength + 4 >= TypeNameLength)
                {
                    m_Check.m_LongFunctionDeclarations.insert("get_" + Text(uAt));
                    m_Check.m_LongFunctionDeclarations.insert("set_" + Text(uAt));
                }
                return frame;
            }
            const bool bVariableWithArguments = bFunction && _cEnd == ';' && !bFuncdef && !bImport && !bExternal;
            if (bGlobalLevel && (!bFunction || bVariableWithArguments))
                DeclareGlobals(uFirst, uHeadEnd, uAt, _cEnd, bVariableWithArguments ? uOpen : None);
            else if (bFunction)
            {
                const Base::CString strName = Text(uAt);
                if (uDefaults > 0)
                    m_Check.m_FunctionsWithDefaults.insert(strName);
                if (bFuncdef && m_vecTokens[uAt].m_uLength >= TypeNameLength)
                    DeclareLongType(uAt);
                else if (bGlobalLevel && m_vecTokens[uAt].m_uLength >= TypeNameLength)
                    m_Check.m_LongFunctionDeclarations.insert(strName);
            }
            return frame;
        }

        // The globals a head declares, in their order: each name before a
        // "," outside brackets, and the last; the head's "=" starts the last
        // one's initialiser, and a variable made with arguments ("T x(a);")
        // reads the names between its parentheses.
        void DeclareGlobals(std::size_t _uFirst, std::size_t _uEnd, std::size_t _uLast, char _cEnd,
                            std::size_t _uArguments)
        {
            std::size_t uDepth = 0;
            for (std::size_t i = _uFirst; i < _uLast && _uArguments == None; ++i)
            {
                if (Is(i, "<") || Is(i, "(") || Is(i, "["))
                    ++uDepth;
                else if (Is(i, ">") || Is(i, ")") || Is(i, "]"))
                    uDepth -= std::min<std::size_t>(uDepth, 1);
                else if (uDepth == 0 && IsIdentifier(i) && Is(i + 1, ","))
                    m_Check.m_vecInitialisers.push_back(CInitialiser{Place(i), false, {}});
            }
            CInitialiser last{Place(_uLast), false, {}};
            if (_uArguments != None)
            {
                for (std::size_t i = _uArguments; i < _uEnd; ++i)
                {
                    if (IsIdentifier(i) && !Is(i - 1, "."))
                        last.m_vecNames.push_back(Text(i));
                }
            }
            m_Check.m_vecInitialisers.push_back(std::move(last));
            if (_cEnd == '=')
            {
                m_uGlobal = m_Check.m_vecInitialisers.size() - 1;
                m_bGlobalValue = true;
            }
        }

        void DeclareLongType(std::size_t _uIndex)
        {
            m_Check.m_LongTypeDeclarations.insert(Text(_uIndex));
            m_DeclaredLong.insert(_uIndex);
        }

        CScriptSourceCheck& m_Check;
        const Base::CString& m_strSection;
        const Base::CString& m_strText;
        std::vector<CToken> m_vecTokens;
        std::vector<CFrame> m_vecFrames;
        std::size_t m_uIndex = 0;
        std::size_t m_uNesting = 0;
        std::size_t m_uTemplates = 0;
        std::size_t m_uConditionals = 0;
        std::size_t m_uAssignments = 0;
        std::size_t m_uStatements = 0;
        bool m_bStatementEnd = false;
        bool m_bOperatorsRefused = false;
        // The next token starts a statement of code; a case label is being
        // read (its conditional operators pair the colons up to its own).
        bool m_bStatementStart = false;
        bool m_bLabel = false;
        std::size_t m_uLabelConditionals = 0;
        // The function being read.
        CExits m_Exits;
        // The declaration head being read.
        bool m_bHead = false;
        std::size_t m_uHeadFrames = 0;
        std::size_t m_uHeadStart = 0;
        // The build's record of the class being read, and where its body
        // opens.
        std::size_t m_uClass = None;
        std::size_t m_uClassOpen = 0;
        bool m_bInitialiser = false;
        std::size_t m_uInitialiserFrames = 0;
        // The global or enum value whose initialiser is being read, and
        // whether a further declarator's name comes next.
        std::size_t m_uGlobal = None;
        bool m_bGlobalValue = false;
        bool m_bNextDeclarator = false;
        std::size_t m_uEnumValue = None;
        // The anonymous function being read: its parameters' "(", its
        // body's "{" and its keyword.
        std::size_t m_uLambdaAt = None;
        std::size_t m_uLambdaBody = None;
        std::size_t m_uLambdaKeyword = 0;
        bool m_bLambdaRefused = false;
        std::vector<std::size_t> m_vecLongNames;
        std::set<std::size_t> m_DeclaredLong;
    };

    void CScriptSourceCheck::CheckSection(const Base::CString& _strSection, const Base::CString& _strText)
    {
        CWalk walk(*this, _strSection, _strText);
        walk.Run();
        walk.KeepLongNames();
    }

    void CScriptSourceCheck::Finish()
    {
        for (const CLongNameUse& use : m_vecLongNameUses)
        {
            if (m_LongTypeDeclarations.count(use.m_Place.m_strName) > 0)
                Refuse(use.m_Place, "TypeNameLength",
                       "The type " + ShortName(use.m_Place.m_strName) + " cannot be used: names of types must be " +
                           "shorter than " + Number(TypeNameLength) + " characters");
            else if (use.m_bValue && m_LongFunctionDeclarations.count(use.m_Place.m_strName) > 0)
                Refuse(use.m_Place, "TypeNameLength",
                       "The function " + ShortName(use.m_Place.m_strName) + " can only be called here: the engine " +
                           "makes a type of a function used as a value, and names of types must be shorter than " +
                           Number(TypeNameLength) + " characters");
        }
        for (const CPlace& call : m_vecDefaultCalls)
        {
            if (m_FunctionsWithDefaults.count(call.m_strName) > 0)
                Refuse(call, "DefaultTokens",
                       "The default value of " + ShortName(call.m_strOwner) + " calls " + ShortName(call.m_strName) +
                           ", which has default values of its own: the engine compiles them into each other");
        }
        CheckInitialisers();
        CheckInheritance();
        m_vecClasses.clear();
        m_vecLongNameUses.clear();
        m_vecDefaultCalls.clear();
        m_vecInitialisers.clear();
    }

    void CScriptSourceCheck::CheckInitialisers()
    {
        // Where each name is declared last, globals and enum values apart.
        std::map<Base::CString, std::size_t> lastGlobal;
        std::map<Base::CString, std::size_t> lastValue;
        for (std::size_t i = 0; i < m_vecInitialisers.size(); ++i)
        {
            const CInitialiser& item = m_vecInitialisers[i];
            (item.m_bEnumValue ? lastValue : lastGlobal)[item.m_Place.m_strName] = i;
        }
        std::set<Base::CString> putOffGlobals;
        std::set<Base::CString> putOffValues;
        std::size_t uPutOff = 0;
        for (std::size_t i = 0; i < m_vecInitialisers.size(); ++i)
        {
            const CInitialiser& item = m_vecInitialisers[i];
            const std::map<Base::CString, std::size_t>& last = item.m_bEnumValue ? lastValue : lastGlobal;
            std::set<Base::CString>& putOff = item.m_bEnumValue ? putOffValues : putOffGlobals;
            bool bPutOff = false;
            for (const Base::CString& strName : item.m_vecNames)
            {
                const auto it = last.find(strName);
                if ((it != last.end() && it->second > i) || putOff.count(strName) > 0)
                {
                    bPutOff = true;
                    break;
                }
            }
            if (!bPutOff)
                continue;
            putOff.insert(item.m_Place.m_strName);
            if (++uPutOff == ForwardInitialisers + 1)
                Refuse(item.m_Place, "ForwardInitialisers",
                       "Too many globals and enum values are initialised from ones declared after them: at most " +
                           Number(ForwardInitialisers) + " in all the scripts, " +
                           "counting those initialised from one that waits, as the engine compiles each again until " +
                           "the ones it reads have their values");
        }
    }

    void CScriptSourceCheck::CheckInheritance()
    {
        std::map<Base::CString, std::size_t> byName;
        for (std::size_t i = 0; i < m_vecClasses.size(); ++i)
            byName.emplace(m_vecClasses[i].m_Place.m_strName, i);
        // Each class's depth and its members with its bases', in an order
        // that puts bases first; a cycle (which the library refuses) ends
        // the walk up.
        std::vector<std::size_t> vecDepth(m_vecClasses.size(), 0);
        std::vector<std::size_t> vecMembers(m_vecClasses.size(), 0);
        std::vector<int> vecState(m_vecClasses.size(), 0);
        for (std::size_t uRoot = 0; uRoot < m_vecClasses.size(); ++uRoot)
        {
            std::vector<std::size_t> vecStack{uRoot};
            while (!vecStack.empty())
            {
                const std::size_t uClass = vecStack.back();
                if (vecState[uClass] == 2)
                {
                    vecStack.pop_back();
                    continue;
                }
                bool bWaiting = false;
                if (vecState[uClass] == 0)
                {
                    vecState[uClass] = 1;
                    for (const Base::CString& strBase : m_vecClasses[uClass].m_vecBases)
                    {
                        const auto it = byName.find(strBase);
                        if (it != byName.end() && vecState[it->second] == 0)
                        {
                            vecStack.push_back(it->second);
                            bWaiting = true;
                        }
                    }
                }
                if (bWaiting)
                    continue;
                std::size_t uDepth = 1;
                std::size_t uMembers = m_vecClasses[uClass].m_uMembers;
                for (const Base::CString& strBase : m_vecClasses[uClass].m_vecBases)
                {
                    const auto it = byName.find(strBase);
                    if (it == byName.end() || vecState[it->second] != 2)
                        continue;
                    uDepth = std::max(uDepth, vecDepth[it->second] + 1);
                    uMembers = std::min(uMembers + vecMembers[it->second], InheritedMembers * 4);
                }
                vecDepth[uClass] = uDepth;
                vecMembers[uClass] = uMembers;
                vecState[uClass] = 2;
                vecStack.pop_back();
            }
        }
        std::size_t uInherited = 0;
        std::size_t uMixedIn = 0;
        bool bInherited = false;
        bool bMixedIn = false;
        for (std::size_t i = 0; i < m_vecClasses.size(); ++i)
        {
            const CClass& record = m_vecClasses[i];
            if (vecDepth[i] == InheritanceDepth + 1)
                Refuse(record.m_Place, "InheritanceDepth",
                       ShortName(record.m_Place.m_strName) + " derives from too many classes in a row: at most " +
                           Number(InheritanceDepth));
            uInherited += vecMembers[i] - std::min(vecMembers[i], record.m_uMembers);
            if (uInherited > InheritedMembers && !bInherited)
            {
                bInherited = true;
                Refuse(record.m_Place, "InheritedMembers",
                       "The classes inherit too many members, " + ShortName(record.m_Place.m_strName) +
                           " reaching " + Number(uInherited) + ": at most " + Number(InheritedMembers) +
                           " in all, as each class copies those of its bases");
            }
            for (const Base::CString& strBase : record.m_vecBases)
            {
                const auto it = byName.find(strBase);
                if (it != byName.end() && m_vecClasses[it->second].m_bMixin)
                    uMixedIn += m_vecClasses[it->second].m_uText;
            }
            if (uMixedIn > MixinText && !bMixedIn)
            {
                bMixedIn = true;
                Refuse(record.m_Place, "MixinText",
                       "The classes include too much of their mixins, " + ShortName(record.m_Place.m_strName) +
                           " reaching " + Number(uMixedIn) + " characters: at most " + Number(MixinText) +
                           " in all, as each class compiles its mixins again");
            }
        }
    }
}
