/*
 * Checks the text of script sections against limits the engine cannot bear and records a refusal
 * for each limit passed. Each section is split into tokens by the engine's own tokeniser and
 * walked once by CWalk. The walk keeps a stack of frames for brackets, braces, template arguments
 * and declarations, and counts nesting, conditionals, assignments and statement depth. It also
 * writes declarations, long names and default values into the check's shared state. The
 * constructor first learns the application's registered types and members from the engine, and
 * Finish must follow the last section, because only then can long names and default values from
 * every section be judged together.
 */
#include "scripting/ScriptSourceCheck.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Scripting
{
    // Asks the engine for the class and length of the token that starts at the position; the
    // position must lie inside the text, since the size left is found by subtraction.
    asETokenClass ParseScriptToken(asIScriptEngine* _pEngine, const Base::CString& _strText, std::size_t _uPosition,
                                   std::size_t& _uLength)
    {
        asUINT uLength = 0;
        const asETokenClass eClass =
            _pEngine->ParseToken(_strText.data() + _uPosition, _strText.size() - _uPosition, &uLength);
        // A length of zero is raised to one so that a caller advancing by it always moves forward
        // and cannot loop at the same position.
        _uLength = uLength > 0 ? uLength : 1;
        return eClass;
    }

    namespace
    {
        // Stands for "none" among token indices and class numbers; it is the largest size_t, which
        // no index into the token or frame vectors reaches.
        constexpr std::size_t None = static_cast<std::size_t>(-1);

        // The name, its first characters only when it is long.
        Base::CString ShortName(const Base::CString& _strName)
        {
            if (_strName.size() <= 16)
                return _strName;
            // For example a name of 20 characters becomes its first 16 followed by "... (20
            // characters)", so messages stay short however long the name is.
            return Base::CString(_strName.substr(0, 16)) + "... (" + Base::CString(std::to_string(_strName.size())) +
                   " characters)";
        }

        Base::CString Number(std::size_t _uValue)
        {
            return Base::CString(std::to_string(_uValue));
        }

        // Compares the token's text with each listed spelling in turn; an empty list gives false.
        bool IsOneOf(const Base::CString& _strToken, std::initializer_list<const char*> _list)
        {
            for (const char* szItem : _list)
            {
                if (_strToken == szItem)
                    return true;
            }
            return false;
        }
    }

    // Runs before any section is checked. Template types are collected because their names decide
    // when a following "<" opens template arguments. Types with an opCall method and all funcdefs
    // are recorded as callable types. Every property and method name of each object type is
    // recorded, with true marking a property and false a method.
    CScriptSourceCheck::CScriptSourceCheck(asIScriptEngine* _pEngine) : m_pEngine(_pEngine)
    {
        for (asUINT i = 0; i < m_pEngine->GetObjectTypeCount(); ++i)
        {
            const asITypeInfo* pType = m_pEngine->GetObjectTypeByIndex(i);
            if (pType->GetFlags() & asOBJ_TEMPLATE)
                m_TemplateNames.insert(pType->GetName());
            if (pType->GetMethodByName("opCall"))
                m_DefaultValues.AddApplicationCallableType(pType->GetName());
            for (asUINT uProperty = 0; uProperty < pType->GetPropertyCount(); ++uProperty)
            {
                const char* szName = nullptr;
                // A property whose lookup fails or yields no name is skipped.
                if (pType->GetProperty(uProperty, &szName) >= 0 && szName)
                    m_DefaultValues.AddApplicationMember(szName, true);
            }
            for (asUINT uMethod = 0; uMethod < pType->GetMethodCount(); ++uMethod)
                m_DefaultValues.AddApplicationMember(pType->GetMethodByIndex(uMethod)->GetName(), false);
        }
        for (asUINT i = 0; i < m_pEngine->GetFuncdefCount(); ++i)
            m_DefaultValues.AddApplicationCallableType(m_pEngine->GetFuncdefByIndex(i)->GetName());
    }

    // Only appends the refusal at the token's row and column; nothing here stops the walk, so one
    // section can collect many refusals.
    void CScriptSourceCheck::Refuse(const Base::CString& _strSection, const CToken& _token, const char* _szCheck,
                                    const Base::CString& _strMessage)
    {
        m_vecRefusals.push_back(CRefusal{_strSection, _token.m_uRow, _token.m_uColumn, _szCheck, _strMessage});
    }

    // The same for a place kept from an earlier walk, as Finish needs for refusals known only once
    // every section is read.
    void CScriptSourceCheck::Refuse(const CPlace& _place, const char* _szCheck, const Base::CString& _strMessage)
    {
        m_vecRefusals.push_back(CRefusal{_place.m_strSection, _place.m_uRow, _place.m_uColumn, _szCheck, _strMessage});
    }

    // One walk over a section's tokens. It follows the brackets, the
    // declarations at global, namespace and class level, and the statements
    // of code, whose nesting and rows of operators it counts.
    class CScriptSourceCheck::CWalk
    {
    public:
        CWalk(CScriptSourceCheck& _check, const Base::CString& _strSection, const Base::CString& _strText)
            : m_Check(_check), m_strSection(_strSection), m_strText(_strText)
        {
        }

        // Tokenises the whole section first, so that look-aheads such as Is(i + 1, ...) see every
        // token. The global frame pushed here stays at the bottom, because Close and CloseBrace
        // never search index zero.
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
            // Runs after Run, when every long identifier of the section has been collected in text
            // order.
            for (std::size_t uIndex : m_vecLongNames)
            {
                // A long name's own declaration, an interface or funcdef name recorded by
                // DeclareLongType, is not a use of it.
                if (m_DeclaredLong.count(uIndex) > 0)
                    continue;
                // Neither a member's name, nor called, nor a namespace.
                const bool bValue = !(uIndex > 0 && (Is(uIndex - 1, ".") || Is(uIndex - 1, "namespace"))) &&
                                    !Is(uIndex + 1, "(") && !Is(uIndex + 1, "::");
                // bValue holds for "Handler" in "f(Handler)", but not for "obj.Handler",
                // "Handler(x)", "Handler::x" or "namespace Handler". Whether the name is a long
                // type or function is left to Finish, once every section has declared its names.
                m_Check.m_vecLongNameUses.push_back(CLongNameUse{Place(uIndex), bValue});
            }
        }

    private:
        // Property is the accessor block of a property and Code is any other block of statements
        // or body. InitList is the braces of an initialiser list, while Paren, Bracket and
        // Template are the three brackets that are not braces.
        enum class EFrame
        {
            Global,
            Namespace,
            // A class, an interface or a mixin.
            Class,
            Enum,
            Property,
            Code,
            InitList,
            Paren,
            Bracket,
            Template
        };

        // One open bracket, brace or declaration on the stack, with what it must give back to the
        // walk when it closes.
        struct CFrame
        {
            explicit CFrame(EFrame _eKind) : m_eKind(_eKind) {}

            EFrame m_eKind;
            // The levels of nesting the frame opens: one, or a namespace's
            // parts; the first part's token.
            std::size_t m_uLevels = 1;
            std::size_t m_uFirstPart = None;
            // The counts of the statement being read when the frame opened,
            // given back when it closes.
            std::size_t m_uConditionals = 0;
            std::size_t m_uAssignments = 0;
            std::size_t m_uStatements = 0;
            // Parentheses: a call's arguments (or a declaration's
            // parameters), or an anonymous function's parameters.
            bool m_bCall = false;
            bool m_bLambda = false;
            // The "(" itself, from which Close finds the "function" keyword just before it.
            std::size_t m_uOpen = 0;
            // An anonymous function's body, and its "function" keyword
            // while where it stands is still to be checked.
            bool m_bLambdaBody = false;
            std::size_t m_uLambdaKeyword = None;
            // The namespace and the class (None outside one) the frame
            // declares in.
            std::size_t m_uNamespace = CScriptDefaultValues::Global;
            std::size_t m_uClass = None;
        };

        // The frames where declarations rather than statements are read, so where a new head may
        // begin.
        bool IsDeclarationLevel(EFrame _eKind) const
        {
            return _eKind == EFrame::Global || _eKind == EFrame::Namespace || _eKind == EFrame::Class;
        }

        // Every kind but the three brackets counts as braces, Global and Namespace included, so
        // searches for a block always end at the bottom frame at latest.
        bool IsBrace(EFrame _eKind) const
        {
            return _eKind != EFrame::Paren && _eKind != EFrame::Bracket && _eKind != EFrame::Template;
        }

        // Returns a copy of the token's text.
        Base::CString Text(std::size_t _uIndex) const
        {
            const CToken& token = m_vecTokens[_uIndex];
            return m_strText.substr(token.m_uPosition, token.m_uLength);
        }

        // An index past the end gives false, so look-aheads need no bounds checks of their own; an
        // index of 0 minus one wraps to the largest size_t and also gives false. Comparing the
        // length first keeps a longer token that merely begins with the text from matching.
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

        // The owner is left empty unless one is given.
        CPlace Place(std::size_t _uIndex, const Base::CString& _strOwner = Base::CString()) const
        {
            const CToken& token = m_vecTokens[_uIndex];
            return CPlace{m_strSection, token.m_uRow, token.m_uColumn, Text(_uIndex), _strOwner};
        }

        // Keeps every token but whitespace and comments, each with its row and column counted from
        // 1. Rows are advanced by the newlines inside every token read, the skipped ones included,
        // so a comment spanning lines still moves the rows on.
        void Tokenise()
        {
            std::uint32_t uRow = 1;
            std::size_t uLineStart = 0;
            std::size_t uPosition = 0;
            while (uPosition < m_strText.size())
            {
                std::size_t uSize = 0;
                const asETokenClass eClass = ParseScriptToken(m_Check.m_pEngine, m_strText, uPosition, uSize);
                // The column is the distance from the line's start plus one: a token at position
                // 14 on a line that starts at position 10 is in column 5.
                if (eClass != asTC_WHITESPACE && eClass != asTC_COMMENT)
                    m_vecTokens.push_back(CToken{uPosition, uSize, eClass, uRow,
                                                 static_cast<std::uint32_t>(uPosition - uLineStart + 1)});
                // Bounded by the text's size as well as the token's, so no character past the end
                // is read.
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

        // The top frame; the stack always holds at least the global frame while the walk runs.
        CFrame& Top() { return m_vecFrames.back(); }

        // The nearest frame of braces.
        CFrame& Block()
        {
            // Searches down from the top; the global frame at the bottom counts as braces, so the
            // search finds a frame at latest there.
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
            // m_uHeadFrames is the stack size when the head began, so the frame at that size minus
            // one is the one the head stands in. With no head recorded it falls back to the global
            // frame.
            return m_vecFrames[m_uHeadFrames > 0 ? m_uHeadFrames - 1 : 0];
        }

        // Opens the frame at the token; the limit is passed at the token, or
        // at the namespace's part that passes it.
        void Push(CFrame _frame, std::size_t _uAt)
        {
            // The counts go on rising inside the bracket, so operators nested in it add to those
            // around it; Pop gives back these values from before it opened.
            _frame.m_uConditionals = m_uConditionals;
            _frame.m_uAssignments = m_uAssignments;
            _frame.m_uStatements = m_uStatements;
            // Namespaces and classes carry their own namespace and class from AnalyseHead, while
            // every other frame inherits those of the frame it opens in.
            if (_frame.m_eKind != EFrame::Namespace && _frame.m_eKind != EFrame::Class)
            {
                _frame.m_uNamespace = Top().m_uNamespace;
                _frame.m_uClass = Top().m_uClass;
            }
            const std::size_t uBefore = m_uNesting;
            m_uNesting += _frame.m_uLevels;
            // Refuses only when this push crosses the limit, so a run of brackets deeper still
            // gives one refusal, not one for each bracket.
            if (uBefore <= NestingDepth && m_uNesting > NestingDepth)
            {
                // A namespace's parts stand two tokens apart ("a", "::", "b"), so the refusal
                // points at the part that crosses. With the nesting one short of the limit,
                // "namespace a::b::c {" is refused at "b", the first part plus 2 × 1, unless the
                // token at the head's end comes first.
                const std::size_t uAt = _frame.m_uFirstPart != None
                                            ? std::min(_frame.m_uFirstPart + 2 * (NestingDepth - uBefore), _uAt)
                                            : _uAt;
                Refuse(uAt, "NestingDepth",
                       "The text is nested too deeply: at most " + Number(NestingDepth) +
                           " levels of parentheses, brackets, braces, template arguments and namespaces");
            }
            m_vecFrames.push_back(std::move(_frame));
        }

        // Closes the top frame: what it counted belongs to the brackets it
        // closes.
        void Pop()
        {
            const CFrame& top = Top();
            m_uConditionals = top.m_uConditionals;
            m_uAssignments = top.m_uAssignments;
            m_uStatements = top.m_uStatements;
            // The nesting falls by what Push added, all of a namespace's parts included.
            m_uNesting -= top.m_uLevels;
            m_vecFrames.pop_back();
        }

        // Closes every template frame on top, for a token that cannot stand inside template
        // arguments.
        void PopTemplates()
        {
            while (Top().m_eKind == EFrame::Template)
                Pop();
        }

        void Step()
        {
            // Handles one token: first what the token before left pending, then template
            // arguments, then the start of a declaration head, and last the token's own role.
            const std::size_t i = m_uIndex;
            const Base::CString strToken = Text(i);
            const bool bIdentifier = IsIdentifier(i);

            if (m_bStatementEnd)
            {
                m_bStatementEnd = false;
                // After a statement ends, its depth count falls back to its block's, except before
                // "else". So in "if (a) x; else if (b) y;" the second if counts one level deeper
                // than the first.
                if (strToken != "else")
                    m_uStatements = Block().m_uStatements;
            }

            // Every identifier at least TypeNameLength characters long is remembered, whatever its
            // role, for KeepLongNames to sort out after the walk.
            if (bIdentifier && m_vecTokens[i].m_uLength >= TypeNameLength)
                m_vecLongNames.push_back(i);

            if (Top().m_eKind == EFrame::Template)
            {
                // A ">>" or ">>>" closes as many template levels as it has characters, but never a
                // frame below the templates, so in "array<array<int>>" the ">>" closes both.
                if (strToken == ">" || strToken == ">>" || strToken == ">>>")
                {
                    for (std::size_t n = strToken.size(); n > 0 && Top().m_eKind == EFrame::Template; --n)
                        Pop();
                    return;
                }
                // These tokens cannot stand in template arguments, so a "<" that opened no real
                // list is abandoned here; the token is then handled as usual below.
                if (strToken == ";" || strToken == "{" || strToken == "}" || strToken == "(" || strToken == ")" ||
                    strToken == "=")
                    PopTemplates();
            }

            // A declaration's head: the tokens before its body, its ";" or
            // its initialiser.
            const bool bHeadLevel = m_bHead && m_vecFrames.size() == m_uHeadFrames;
            // A head begins at the first token at a declaration level that is not "}" or ";",
            // unless a head or an initialiser is already being read. m_uHeadFrames records the
            // stack size, so only tokens at that same level can end the head.
            if (!m_bHead && !m_bInitialiser && IsDeclarationLevel(Top().m_eKind) && strToken != "}" &&
                strToken != ";")
            {
                m_bHead = true;
                m_uHeadFrames = m_vecFrames.size();
                m_uHeadStart = i;
            }

            // The "(" right after "function" is marked for OpenParen as the anonymous function's
            // parameters.
            if (strToken == "function" && Is(i + 1, "("))
                StartLambda(i);

            // A "<" after the name of a registered template type opens template arguments; after
            // any other token it goes to Operator, which ignores it.
            if (strToken == "(")
                OpenParen(i);
            else if (strToken == "[")
                Push(CFrame(EFrame::Bracket), i);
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
                // An "=" at the head's own level ends the head of a variable with an initialiser.
                // The head is analysed and the initialiser is then read as ordinary tokens until a
                // ";" at or below the same stack size; the "=" still counts as an assignment.
                AnalyseHead(i, '=');
                m_bHead = false;
                m_bInitialiser = true;
                m_uInitialiserFrames = m_vecFrames.size();
                CountAssignment(i);
            }
            else if (strToken == "<" && i > 0 && IsIdentifier(i - 1) &&
                     m_Check.m_TemplateNames.count(Text(i - 1)) > 0)
                Push(CFrame(EFrame::Template), i);
            else
                Operator(i, strToken);
        }

        // Refuses only at the first assignment past the limit, so a longer row gives one refusal.
        void CountAssignment(std::size_t _uIndex)
        {
            if (++m_uAssignments == AssignmentCount + 1)
                Refuse(_uIndex, "AssignmentCount",
                       "The statement has too many assignments in a row: at most " + Number(AssignmentCount));
        }

        void Operator(std::size_t _uIndex, const Base::CString& _strToken)
        {
            // Counts the operators and keywords that nest the engine's compilation; any other
            // token is ignored.
            if (IsOneOf(_strToken, {"=", "+=", "-=", "*=", "/=", "%=", "**=", "&=", "|=", "^=", "<<=", ">>=", ">>>="}))
                CountAssignment(_uIndex);
            else if (_strToken == ",")
            {
                // The next argument, declarator, element or enum value: what
                // the one before it counted does not nest it.
                m_uConditionals = Top().m_uConditionals;
                m_uAssignments = Top().m_uAssignments;
                // For example "b" in "int a = 1, b = 2;", after a comma at the initialiser's own
                // level, is declared with the type the head read.
                if (m_bVariables && m_bInitialiser && m_vecFrames.size() == m_uInitialiserFrames &&
                    IsIdentifier(_uIndex + 1))
                    DeclareVariable(Text(_uIndex + 1), m_VariableType);
            }
            else if (_strToken == "?")
            {
                // As with assignments, only the first conditional past the limit is refused.
                if (++m_uConditionals == ConditionalCount + 1)
                    Refuse(_uIndex, "ConditionalCount",
                           "The statement has too many conditional operators in a row: at most " +
                               Number(ConditionalCount));
            }
            else if (IsOneOf(_strToken, {"if", "for", "while", "do", "switch"}))
            {
                // The keyword is counted, not a block, so a statement nested without braces counts
                // too.
                if (++m_uStatements == StatementDepth + 1)
                    Refuse(_uIndex, "StatementDepth",
                           "The statement is nested too deeply: at most " + Number(StatementDepth) +
                               " levels of if, for, while, do and switch (each else if of a chain counts)");
            }
        }

        // A call's parentheses, or a declaration's parameters, are told from grouping ones by what
        // stands before them. That is a name, a closing bracket, a template's ">", "this" or
        // "super", or else the "(" lies at the head's own level.
        void OpenParen(std::size_t _uIndex)
        {
            CFrame frame(EFrame::Paren);
            frame.m_uOpen = _uIndex;
            const bool bHeadLevel = m_bHead && m_vecFrames.size() == m_uHeadFrames;
            // m_uLambdaAt was set by StartLambda to the "(" just after "function".
            frame.m_bLambda = m_uLambdaAt == _uIndex;
            frame.m_bCall = !frame.m_bLambda &&
                            (bHeadLevel || (_uIndex > 0 && (IsIdentifier(_uIndex - 1) || Is(_uIndex - 1, ")") ||
                                                            Is(_uIndex - 1, "]") || Is(_uIndex - 1, ">") ||
                                                            Is(_uIndex - 1, "this") || Is(_uIndex - 1, "super"))));
            Push(std::move(frame), _uIndex);
        }

        void OpenBrace(std::size_t _uIndex)
        {
            // Chooses what a "{" opens: the body a head declares (namespace, class, enum, property
            // or function), an anonymous function's body, an initialiser list, or else a block of
            // code.
            const CFrame& top = Top();
            // A "{" after "=", ",", "(" or "[", or one inside a list or brackets, opens an
            // initialiser list, except inside a property, where it is an accessor's body.
            CFrame frame(EFrame::Code);
            if (m_bHead && m_vecFrames.size() == m_uHeadFrames)
            {
                frame = AnalyseHead(_uIndex, '{');
                m_bHead = false;
            }
            else if (m_uLambdaBody == _uIndex)
            {
                // m_uLambdaBody was set by Close to the token just after the anonymous function's
                // ")". The keyword is kept only when not refused already, so that EndLambda cannot
                // refuse it a second time.
                frame.m_bLambdaBody = true;
                frame.m_uLambdaKeyword = m_bLambdaRefused ? None : m_uLambdaKeyword;
            }
            else if (top.m_eKind != EFrame::Property &&
                     (Is(_uIndex - 1, "=") || Is(_uIndex - 1, ",") || Is(_uIndex - 1, "(") || Is(_uIndex - 1, "[") ||
                      top.m_eKind == EFrame::InitList || top.m_eKind == EFrame::Paren ||
                      top.m_eKind == EFrame::Bracket))
                frame.m_eKind = EFrame::InitList;
            Push(std::move(frame), _uIndex);
        }

        void Close(std::size_t _uIndex, EFrame _eKind)
        {
            // Deeper than the limit the text is refused already: a search
            // that far would only make stray brackets cost the square.
            std::size_t uMatch = m_vecFrames.size();
            // Only the top NestingDepth + 8 frames are searched, and never the bottom one. The
            // search also stops at the first brace frame, so a ")" never closes a bracket opened
            // outside the current block.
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
            // A ")" or "]" with no match is ignored.
            if (uMatch == m_vecFrames.size())
                return;
            // Frames left open inside the match, such as an unclosed "[" or template list, close
            // with it.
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

        // Closes up to the nearest brace frame, with any brackets still open in it; a "}" that
        // finds only the bottom frame is ignored.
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
            const EFrame eClosed = Top().m_eKind;
            // An anonymous function's body does not end the statement around it, which goes on
            // after the "}".
            const bool bLambdaBody = Top().m_bLambdaBody;
            const std::size_t uLambdaKeyword = Top().m_uLambdaKeyword;
            Pop();
            // A block ends the statement it is the body of.
            if (eClosed == EFrame::Code && Top().m_eKind == EFrame::Code && !bLambdaBody)
                m_bStatementEnd = true;
            // With the keyword kept, the token after the body is checked: the function must end
            // where its argument, value or element ends.
            if (uLambdaKeyword != None)
                EndLambda(uLambdaKeyword, _uIndex + 1);
            // A "}" back at a declaration level ends any head, as after a function body, unless an
            // initialiser such as a list is still open.
            if (IsDeclarationLevel(Top().m_eKind) && !m_bInitialiser)
                m_bHead = false;
        }

        void EndStatement(std::size_t _uIndex)
        {
            // A ";" at the head's own level ends a declaration without a body, such as a variable,
            // a prototype or a funcdef.
            if (m_bHead && m_vecFrames.size() == m_uHeadFrames)
            {
                AnalyseHead(_uIndex, ';');
                m_bHead = false;
            }
            // The initialiser ends at a ";" back at its own level; a ";" deeper inside, as in an
            // anonymous function's body, leaves it running.
            if (m_bInitialiser && m_vecFrames.size() <= m_uInitialiserFrames)
                m_bInitialiser = false;
            // A ";" inside a bracket, as in a for's header, ends no statement.
            if (!IsBrace(Top().m_eKind))
                return;
            const CFrame& block = Top();
            // Conditionals and assignments fall back to the block's at once, while the statement
            // depth waits for the next token, so that an "else" can keep it.
            m_uConditionals = block.m_uConditionals;
            m_uAssignments = block.m_uAssignments;
            m_bStatementEnd = true;
        }

        // An anonymous function must stand alone: the whole of an argument,
        // a value assigned, initialised or returned, or an element of a
        // list. As an operand (of "is", of a conditional) the library fails
        // an assertion while compiling it.
        void StartLambda(std::size_t _uIndex)
        {
            // The flag is reset for each new anonymous function, so a refusal of one does not
            // carry over.
            m_uLambdaAt = _uIndex + 1;
            m_bLambdaRefused = false;
            // The keyword stands alone after "=", ",", "{", "return" or a call's "(":
            // "f(function(){})" passes, while "x is function(){}" and "(function(){})" are
            // refused.
            const bool bAlone =
                _uIndex > 0 && (Is(_uIndex - 1, "=") || Is(_uIndex - 1, ",") || Is(_uIndex - 1, "{") ||
                                Is(_uIndex - 1, "return") || (Is(_uIndex - 1, "(") && Top().m_bCall));
            if (!bAlone)
                RefuseLambda(_uIndex);
        }

        void EndLambda(std::size_t _uKeyword, std::size_t _uNext)
        {
            // Refused when anything but ")", ",", ";" or "}" follows the body, as in
            // "function(){}(1)"; a body that ends the section is left alone.
            if (_uNext < m_vecTokens.size() && !Is(_uNext, ")") && !Is(_uNext, ",") && !Is(_uNext, ";") &&
                !Is(_uNext, "}"))
                RefuseLambda(_uKeyword);
        }

        void RefuseLambda(std::size_t _uKeyword)
        {
            // Marks the function refused so that its end is not refused again.
            m_bLambdaRefused = true;
            Refuse(_uKeyword, "AnonymousFunction",
                   "The anonymous function must stand alone, as an argument, a value assigned or returned, or an "
                   "element of a list: the engine cannot compile it as an operand");
        }

        // Reads the head of a declaration that ends at the token: what it
        // declares, the length of its names, its default values. Makes the
        // frame the head opens.
        CFrame AnalyseHead(std::size_t _uEnd, char _cEnd)
        {
            // The owner is the frame the head stands in, and its namespace is the one the head's
            // names are declared in.
            const CFrame& owner = Owner();
            const std::size_t uNamespace = owner.m_uNamespace;
            CFrame frame(EFrame::Code);
            m_bVariables = false;
            std::size_t uFirst = m_uHeadStart;
            bool bMixin = false;
            bool bExternal = false;
            // Skips the modifiers before the head's first word, noting "mixin" and "external" for
            // later.
            while (uFirst < _uEnd && (Is(uFirst, "shared") || Is(uFirst, "external") || Is(uFirst, "abstract") ||
                                      Is(uFirst, "final") || Is(uFirst, "mixin") || Is(uFirst, "private") ||
                                      Is(uFirst, "protected")))
            {
                bMixin |= Is(uFirst, "mixin");
                bExternal |= Is(uFirst, "external");
                ++uFirst;
            }
            // A head of modifiers only declares nothing and opens a block of code.
            if (uFirst >= _uEnd)
                return frame;
            const Base::CString strKind = Text(uFirst);
            // uName is the token after the first word when that is a name; otherwise it is _uEnd,
            // meaning none.
            const std::size_t uName = uFirst + 1 < _uEnd && IsIdentifier(uFirst + 1) ? uFirst + 1 : _uEnd;
            if (strKind == "namespace")
            {
                // "namespace a::b::c" opens a namespace in a namespace in a
                // namespace.
                frame.m_eKind = EFrame::Namespace;
                frame.m_uFirstPart = uName < _uEnd ? uName : None;
                frame.m_uNamespace = uNamespace;
                // Each "::" adds a level, so "namespace a::b::c" opens 3 levels, and each part's
                // namespace is taken from the one before it.
                for (std::size_t i = uFirst + 1; i < _uEnd; ++i)
                {
                    frame.m_uLevels += Is(i, "::") ? 1 : 0;
                    if (IsIdentifier(i))
                        frame.m_uNamespace = m_Check.m_DefaultValues.Namespace(frame.m_uNamespace, Text(i));
                }
                return frame;
            }
            if (strKind == "class" || strKind == "interface" || strKind == "enum")
            {
                if (uName < _uEnd)
                {
                    const CToken& name = m_vecTokens[uName];
                    // Long names of enums and of classes that are not mixins are refused at once.
                    // A long interface name is only noted and refused where Finish finds it used,
                    // and a long mixin name passes.
                    if (name.m_uLength >= TypeNameLength && (strKind == "enum" || (strKind == "class" && !bMixin)))
                        Refuse(uName, "TypeNameLength",
                               "The name of the " + strKind + " " + ShortName(Text(uName)) +
                                   " is too long: names of types must be shorter than " + Number(TypeNameLength) +
                                   " characters");
                    else if (name.m_uLength >= TypeNameLength && strKind == "interface")
                        DeclareLongType(uName);
                }
                frame.m_eKind = strKind == "enum" ? EFrame::Enum : EFrame::Class;
                frame.m_uNamespace = uNamespace;
                // Only a class at global or namespace level gets a class number. A class in a
                // class gets none, so its members and methods are not followed further.
                if (strKind != "enum" && uName < _uEnd && IsDeclarationLevel(owner.m_eKind) &&
                    owner.m_eKind != EFrame::Class)
                    frame.m_uClass = m_Check.m_DefaultValues.AddClass(uNamespace, Text(uName), Bases(uName + 1, _uEnd));
                return frame;
            }
            // A typedef declares nothing that is checked here.
            if (strKind == "typedef")
                return frame;
            const bool bFuncdef = strKind == "funcdef";
            const bool bImport = strKind == "import";
            std::size_t uHeadEnd = _uEnd;
            // An import's head ends before "from", so what follows it is not read as part of the
            // function.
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
            // The head's first "(" opens the parameters, and the name of a function is the token
            // before it; with no "(", the head declares variables named by its last identifier.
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
            const bool bGlobalLevel = owner.m_eKind == EFrame::Global || owner.m_eKind == EFrame::Namespace;

            if (_cEnd == '{' && !bFunction)
            {
                // A property with accessors, which the library names
                // "get_name" and "set_name".
                frame.m_eKind = EFrame::Property;
                // A global property "x" gives the functions "get_x" and "set_x", each 4 characters
                // longer, so its name is checked with 4 added.
                if (bGlobalLevel && m_vecTokens[uAt].m_uLength + 4 >= TypeNameLength)
                {
                    m_Check.m_LongFunctionDeclarations.insert("get_" + Text(uAt));
                    m_Check.m_LongFunctionDeclarations.insert("set_" + Text(uAt));
                }
                ReadVariables(uFirst, _uEnd);
                m_bVariables = false;
                return frame;
            }
            // "Foo f(1, 2);" at global level ends with ";" and has a "(", yet it declares a
            // variable built with arguments. A funcdef, an import or an external function stays a
            // function.
            const bool bVariableWithArguments = bFunction && _cEnd == ';' && !bFuncdef && !bImport && !bExternal;
            if (!bFunction || (bGlobalLevel && bVariableWithArguments))
            {
                ReadVariables(uFirst, _uEnd);
                return frame;
            }
            if (bFuncdef)
            {
                // The library never compiles a function definition's default
                // values: a call through a handle gives every argument.
                if (m_vecTokens[uAt].m_uLength >= TypeNameLength)
                    DeclareLongType(uAt);
                // A class's own is not its namespace's: outside the class
                // it is named through the class.
                if (owner.m_eKind != EFrame::Class)
                    m_Check.m_DefaultValues.AddFuncdef(uNamespace, Text(uAt));
                else if (owner.m_uClass != None)
                    m_Check.m_DefaultValues.AddClassFuncdef(owner.m_uClass, Text(uAt));
                return frame;
            }
            // Every global function's name is recorded, and a long one also among the long
            // function declarations; in a class with no number the function is not followed
            // further.
            const Base::CString strName = Text(uAt);
            if (bGlobalLevel && m_vecTokens[uAt].m_uLength >= TypeNameLength)
                m_Check.m_LongFunctionDeclarations.insert(strName);
            if (bGlobalLevel)
                m_Check.m_DefaultValues.AddGlobalFunctionName(uNamespace, strName);
            else if (owner.m_uClass == None)
                return frame;
            else
                m_Check.m_DefaultValues.AddMethodName(owner.m_uClass, strName);
            // A "get_" or "set_" accessor also declares its property as a variable.
            DeclareAccessor(uFirst, uAt, uOpen, uHeadEnd);
            CScriptDefaultValues::CFunction function;
            function.m_strName = strName;
            function.m_uClass = bGlobalLevel ? None : owner.m_uClass;
            // A constructor's default values are compiled in the global
            // namespace, any other function's in its own.
            const bool bConstructor = !bGlobalLevel && IsIdentifier(uAt) && !(uAt > 0 && Is(uAt - 1, "~")) &&
                                      strName == m_Check.m_DefaultValues.ClassName(owner.m_uClass);
            // A constructor is a method named like its class and not preceded by "~".
            function.m_uContext = bConstructor ? CScriptDefaultValues::Global : uNamespace;
            // The function is kept only when some parameter has a default value.
            if (ReadParameters(uOpen, uHeadEnd, function))
                m_Check.m_DefaultValues.AddFunction(std::move(function));
            return frame;
        }

        // A property's accessor, "T get_name() property" or
        // "void set_name(T) property" from the first token to the end,
        // declares the property: a variable of the type T.
        void DeclareAccessor(std::size_t _uFirst, std::size_t _uName, std::size_t _uOpen, std::size_t _uEnd)
        {
            const Base::CString strName = Text(_uName);
            const bool bGet = strName.compare(0, 4, "get_") == 0;
            // A bare "get_" or "set_", or any other name, declares nothing.
            if (strName.size() <= 4 || (!bGet && strName.compare(0, 4, "set_") != 0))
                return;
            // The parameters close at the matching ")"; the last one's type
            // is a write accessor's.
            std::size_t uClose = _uOpen;
            std::size_t uLast = _uOpen + 1;
            // uDepth starts at 0 and the "(" at _uOpen raises it to 1, so commas at depth 1
            // separate parameters and uLast ends on the start of the last one.
            for (std::size_t uDepth = 0; uClose < _uEnd; ++uClose)
            {
                if (Is(uClose, "(") || Is(uClose, "[") || Is(uClose, "{"))
                    ++uDepth;
                else if ((Is(uClose, ")") || Is(uClose, "]") || Is(uClose, "}")) && --uDepth == 0)
                    break;
                else if (uDepth == 1 && Is(uClose, ","))
                    uLast = uClose + 1;
            }
            bool bProperty = false;
            // The "property" keyword must follow the parameters.
            for (std::size_t i = uClose; i < _uEnd && !bProperty; ++i)
                bProperty = Is(i, "property");
            if (!bProperty)
                return;
            CScriptDefaultValues::CType type;
            // A read accessor's type is its return type, from the head's first token up to the
            // name, while a write accessor's is its last parameter's, up to the ")". For example
            // "void set_size(int v) property" declares "size" as an int.
            if (ReadType(bGet ? _uFirst : uLast, bGet ? _uName : uClose, type) == None)
                return;
            DeclareVariable(strName.substr(4), type);
        }

        // The base classes, interfaces and mixins named from the token to
        // the end, after a ":".
        std::vector<CScriptDefaultValues::CName> Bases(std::size_t _uFrom, std::size_t _uEnd) const
        {
            // Skips to the ":" and then reads each comma-separated name with its scope; with no
            // ":" the list is empty. For example "class C : a::B, I" gives "B" in scope "a", then
            // "I".
            std::vector<CScriptDefaultValues::CName> vecBases;
            std::size_t i = _uFrom;
            while (i < _uEnd && !Is(i, ":"))
                ++i;
            while (i < _uEnd)
            {
                CScriptDefaultValues::CName name;
                i = ReadScope(i + 1, _uEnd, name);
                if (i < _uEnd && IsIdentifier(i))
                {
                    name.m_strName = Text(i);
                    vecBases.push_back(std::move(name));
                }
                while (i < _uEnd && !Is(i, ","))
                    ++i;
            }
            return vecBases;
        }

        // Reads the scope of a name written from the token ("::a::b::name")
        // into the name; returns the token after it, the name's own.
        std::size_t ReadScope(std::size_t _uFrom, std::size_t _uEnd, CScriptDefaultValues::CName& _name) const
        {
            std::size_t i = _uFrom;
            // A leading "::" makes the name absolute.
            if (Is(i, "::"))
            {
                _name.m_bAbsolute = true;
                ++i;
            }
            // Each identifier followed by "::" before the end joins the scope; the first
            // identifier with no "::" after it is left to the caller as the name itself.
            for (; IsIdentifier(i) && Is(i + 1, "::") && i + 1 < _uEnd; i += 2)
                _name.m_vecScope.push_back(Text(i));
            return i;
        }

        // Reads a type written from the token to at most the end; returns
        // the token after it, or None when there is none.
        std::size_t ReadType(std::size_t _uFrom, std::size_t _uEnd, CScriptDefaultValues::CType& _type) const
        {
            std::size_t i = _uFrom;
            // A leading "const" is skipped.
            if (Is(i, "const"))
                ++i;
            i = ReadScope(i, _uEnd, _type.m_Name);
            if (i >= _uEnd)
                return None;
            _type.m_Name.m_strName = Text(i);
            // Only a plain identifier may be a script class, so a keyword type is not; "auto"
            // marks a type the text does not tell.
            _type.m_bScriptClass = IsIdentifier(i);
            _type.m_bUnknown = Is(i, "auto");
            ++i;
            while (i < _uEnd)
            {
                if (Is(i, "<"))
                {
                    // A template's instance is the application's type.
                    _type.m_bScriptClass = false;
                    // Skips to the matching ">", counting ">>" and ">>>" as two and three levels,
                    // never below zero; i stops on the closing token and the step after moves past
                    // it.
                    for (std::size_t uDepth = 0; i < _uEnd; ++i)
                    {
                        uDepth += Is(i, "<") ? 1 : 0;
                        for (const char* szClose : {">", ">>", ">>>"})
                            uDepth -= Is(i, szClose) ? std::min(uDepth, std::strlen(szClose)) : 0;
                        if (uDepth == 0)
                            break;
                    }
                    ++i;
                }
                else if (Is(i, "[") && Is(i + 1, "]"))
                {
                    // An array "T[]" is likewise the application's type.
                    _type.m_bScriptClass = false;
                    i += 2;
                }
                else if (Is(i, "@") || Is(i, "&") || Is(i, "const"))
                    ++i;
                else
                    break;
            }
            // The first token that is no part of a type, such as the variable's name, ends it.
            return i;
        }

        // Reads the type and the names of a variable declaration (globals,
        // members, properties) from the token to the end; the variables
        // declared after an initialiser are added as the walk meets them.
        void ReadVariables(std::size_t _uFirst, std::size_t _uEnd)
        {
            const CFrame& owner = Owner();
            const bool bGlobalLevel = owner.m_eKind == EFrame::Global || owner.m_eKind == EFrame::Namespace;
            // Variables are only followed at global or namespace level or in a class with a
            // number.
            if (!bGlobalLevel && owner.m_uClass == None)
                return;
            CScriptDefaultValues::CType type;
            std::size_t i = ReadType(_uFirst, _uEnd, type);
            if (i == None)
                return;
            // The type is kept for the names after an initialiser's commas, which Operator
            // declares.
            m_VariableType = type;
            m_bVariables = true;
            std::size_t uDepth = 0;
            bool bName = true;
            // Declares the first name at depth 0 and then the first name after each comma at depth
            // 0; names inside brackets, as in arguments or an array's size, are skipped.
            for (; i < _uEnd; ++i)
            {
                if (uDepth == 0 && bName && IsIdentifier(i))
                {
                    DeclareVariable(Text(i), m_VariableType);
                    bName = false;
                }
                else if (Is(i, "(") || Is(i, "[") || Is(i, "{"))
                    ++uDepth;
                else if ((Is(i, ")") || Is(i, "]") || Is(i, "}")) && uDepth > 0)
                    --uDepth;
                else if (uDepth == 0 && Is(i, ","))
                    bName = true;
            }
        }

        void DeclareVariable(const Base::CString& _strName, const CScriptDefaultValues::CType& _type)
        {
            const CFrame& owner = Owner();
            // In a class the variable is a field of the class, and elsewhere a global of the
            // owner's namespace.
            if (owner.m_eKind == EFrame::Class)
                m_Check.m_DefaultValues.AddField(owner.m_uClass, _strName, _type);
            else
                m_Check.m_DefaultValues.AddGlobalVariable(owner.m_uNamespace, _strName, _type);
        }

        // Reads the parameters from the "(" to the end of the head into the
        // function: their number, names and default values. Returns whether
        // any has a default value.
        bool ReadParameters(std::size_t _uOpen, std::size_t _uEnd, CScriptDefaultValues::CFunction& _function)
        {
            bool bDefaults = false;
            // uDepth counts brackets from the "(", so commas and "=" at depth 1 belong to the list
            // itself; uValue is the first such "=" of the current parameter, where its default
            // value begins.
            std::size_t uDepth = 0;
            std::size_t uStart = _uOpen + 1;
            std::size_t uValue = None;
            for (std::size_t i = _uOpen; i < _uEnd; ++i)
            {
                if (Is(i, "(") || Is(i, "[") || Is(i, "{"))
                    ++uDepth;
                else if (Is(i, ")") || Is(i, "]") || Is(i, "}"))
                    --uDepth;
                if (uDepth == 1 && Is(i, "=") && uValue == None)
                    uValue = i;
                // Only a comma at depth 1 or the ")" that brings the depth back to 0 ends a
                // parameter.
                if (uDepth > 1 || (uDepth == 1 && !Is(i, ",")) || i == _uOpen)
                    continue;
                // A parameter ends: none when the list is empty or "void".
                const bool bNone = _function.m_uParameters == 0 && uDepth == 0 &&
                                   (i == uStart || (i == uStart + 1 && Is(uStart, "void")));
                if (!bNone)
                {
                    // The name is the identifier just before the "=" or the end of the parameter;
                    // when no identifier stands there, the name is empty.
                    const std::size_t uNameEnd = uValue != None ? uValue : i;
                    _function.m_vecParameterNames.push_back(
                        uNameEnd > uStart && IsIdentifier(uNameEnd - 1) ? Text(uNameEnd - 1) : Base::CString());
                    _function.m_vecHasDefault.push_back(uValue != None);
                    // The default value's tokens run from after the "=" to the comma or ")" that
                    // ends the parameter.
                    _function.m_vecDefaults.push_back(uValue != None ? ReadDefault(uValue + 1, i)
                                                                     : CScriptDefaultValues::CDefault());
                    bDefaults |= uValue != None;
                    ++_function.m_uParameters;
                }
                uStart = i + 1;
                uValue = None;
                // The ")" that closes the list ends the reading, so tokens after it are not read
                // as parameters.
                if (uDepth == 0)
                    break;
            }
            return bDefaults;
        }

        // Reads a default value, its tokens from the first to the end: the
        // calls in it, and the depth of its compilation.
        CScriptDefaultValues::CDefault ReadDefault(std::size_t _uFirst, std::size_t _uEnd)
        {
            CScriptDefaultValues::CDefault value;
            // The brackets open at the token, with the call each makes.
            struct COpen
            {
                std::size_t m_uCall;
                std::size_t m_uPositional;
                bool m_bArgument;
            };
            std::vector<COpen> vecOpen;
            // uOperators counts the conditionals and assignments seen so far and never falls, so
            // each one deepens everything after it in the value.
            std::size_t uOperators = 0;
            for (std::size_t i = _uFirst; i < _uEnd; ++i)
            {
                const bool bClose = Is(i, ")") || Is(i, "]") || Is(i, "}");
                // The first token after an open bracket or a comma starts an argument.
                if (!vecOpen.empty() && vecOpen.back().m_bArgument && !bClose)
                {
                    // An argument starts: named ("name: value") or not.
                    COpen& open = vecOpen.back();
                    open.m_bArgument = false;
                    // Positional arguments are counted only until the first named one.
                    if (open.m_uCall != None && IsIdentifier(i) && Is(i + 1, ":"))
                        value.m_vecCalls[open.m_uCall].m_vecNamed.push_back(Text(i));
                    else if (open.m_uCall != None && value.m_vecCalls[open.m_uCall].m_vecNamed.empty())
                        ++open.m_uPositional;
                }
                if (Is(i, "(") || Is(i, "[") || Is(i, "{"))
                {
                    // A bracket at the value's first token makes no call. Otherwise ReadCall is
                    // given the depth at which the call stands: the brackets open plus the
                    // operators so far.
                    const std::size_t uCall = i > _uFirst ? ReadCall(i, _uFirst, vecOpen.size() + uOperators, value)
                                                          : None;
                    vecOpen.push_back(COpen{uCall, 0, true});
                    // The depth includes the new bracket. In "f(a ? g() : 1)" f's "(" gives 1, the
                    // "?" 2, and g's "(" 3.
                    value.m_uDepth = std::max(value.m_uDepth, vecOpen.size() + uOperators);
                }
                else if (bClose && !vecOpen.empty())
                {
                    // On closing, the call gets its count of positional arguments.
                    if (vecOpen.back().m_uCall != None)
                        value.m_vecCalls[vecOpen.back().m_uCall].m_uPositional = vecOpen.back().m_uPositional;
                    vecOpen.pop_back();
                }
                else if (Is(i, ",") && !vecOpen.empty())
                    vecOpen.back().m_bArgument = true;
                else if (Is(i, "?") || IsOneOf(Text(i), {"=", "+=", "-=", "*=", "/=", "%=", "**=", "&=", "|=", "^=",
                                                         "<<=", ">>=", ">>>="}))
                {
                    ++uOperators;
                    value.m_uDepth = std::max(value.m_uDepth, vecOpen.size() + uOperators);
                }
            }
            return value;
        }

        // The call the bracket at the token makes, added to the default
        // value; None when it makes none (a cast, a conversion, brackets
        // around an expression).
        std::size_t ReadCall(std::size_t _uOpen, std::size_t _uFirst, std::size_t _uDepth,
                             CScriptDefaultValues::CDefault& _value)
        {
            if (Is(_uOpen, "{"))
                return None;
            const bool bCall = Is(_uOpen, "(");
            const std::size_t uBefore = _uOpen - 1;
            CScriptDefaultValues::CCall call;
            // The weight is one more than the depth at which the call stands.
            call.m_uWeight = 1 + _uDepth;
            // After ")" or "]" the bracket applies to a value: a call goes through its opCall, an
            // index through its opIndex.
            if (Is(uBefore, ")") || Is(uBefore, "]"))
            {
                call.m_eKind = bCall ? CScriptDefaultValues::ECall::Invoke
                                     : CScriptDefaultValues::ECall::IndexExpression;
                call.m_strText = bCall ? "opCall" : "opIndex";
                call.m_Place = Where(_uOpen);
            }
            else if (IsIdentifier(uBefore))
            {
                // A name, with its scope read backwards from it; a "." before the name makes the
                // call a member's.
                const std::size_t uStart = ReadName(uBefore, _uFirst, call.m_Name);
                call.m_strText = Text(uBefore);
                call.m_Place = Where(uBefore);
                const bool bMember = uStart > _uFirst && Is(uStart - 1, ".");
                if (bCall)
                    call.m_eKind = bMember ? CScriptDefaultValues::ECall::Member : CScriptDefaultValues::ECall::Name;
                else
                    call.m_eKind =
                        bMember ? CScriptDefaultValues::ECall::IndexMember : CScriptDefaultValues::ECall::IndexName;
                // The object of a member named by a global's name.
                if (bMember && uStart - 1 > _uFirst && IsIdentifier(uStart - 2))
                {
                    // m_bReceiver holds only when the object's name is not itself a member, as for
                    // "a" in "a.b()" but not in "x.a.b()".
                    const std::size_t uReceiver = ReadName(uStart - 2, _uFirst, call.m_Receiver);
                    call.m_bReceiver = !(uReceiver > _uFirst && Is(uReceiver - 1, "."));
                }
            }
            else
                return None;
            // Returns the call's index among the value's calls, which ReadDefault keeps for naming
            // its arguments.
            _value.m_vecCalls.push_back(std::move(call));
            return _value.m_vecCalls.size() - 1;
        }

        // The name that ends at the token, with its scope; returns its first
        // token.
        std::size_t ReadName(std::size_t _uLast, std::size_t _uFirst, CScriptDefaultValues::CName& _name) const
        {
            _name.m_strName = Text(_uLast);
            std::size_t uStart = _uLast;
            // Walks back over "name ::" pairs no further than the first token, inserting each at
            // the front so the scope keeps its written order.
            for (; uStart >= _uFirst + 2 && Is(uStart - 1, "::") && IsIdentifier(uStart - 2); uStart -= 2)
                _name.m_vecScope.insert(_name.m_vecScope.begin(), Text(uStart - 2));
            // A "::" left before the name makes it absolute: "::a::f" gives f in scope a,
            // absolute, starting at the "::".
            if (uStart > _uFirst && Is(uStart - 1, "::"))
            {
                _name.m_bAbsolute = true;
                --uStart;
            }
            return uStart;
        }

        CScriptDefaultValues::CPlace Where(std::size_t _uIndex) const
        {
            const CToken& token = m_vecTokens[_uIndex];
            return CScriptDefaultValues::CPlace{m_strSection, token.m_uRow, token.m_uColumn};
        }

        // Noted by name for Finish, which refuses the name where it is used, and by token so that
        // KeepLongNames skips the declaration itself.
        void DeclareLongType(std::size_t _uIndex)
        {
            m_Check.m_LongTypeDeclarations.insert(Text(_uIndex));
            m_DeclaredLong.insert(_uIndex);
        }

        CScriptSourceCheck& m_Check;
        // Held by reference, so the section's name and text must outlive the walk; CheckSection's
        // walk lasts only for the call.
        const Base::CString& m_strSection;
        const Base::CString& m_strText;
        std::vector<CToken> m_vecTokens;
        // The stack of open frames; the global frame at its bottom is never closed.
        std::vector<CFrame> m_vecFrames;
        // The token being stepped, which is also Run's loop variable.
        std::size_t m_uIndex = 0;
        // What the walk stands in: the levels of nesting, and the counts of
        // the statement being read.
        std::size_t m_uNesting = 0;
        std::size_t m_uConditionals = 0;
        std::size_t m_uAssignments = 0;
        std::size_t m_uStatements = 0;
        // A statement has ended: unless an "else" follows, the next one
        // stands at its block's level.
        bool m_bStatementEnd = false;
        // The declaration head being read.
        bool m_bHead = false;
        // The stack size when the head began, and its first token.
        std::size_t m_uHeadFrames = 0;
        std::size_t m_uHeadStart = 0;
        // A global's or a member's initialiser is being read.
        bool m_bInitialiser = false;
        // The stack size at its "=", where a ";" ends the initialiser.
        std::size_t m_uInitialiserFrames = 0;
        // The anonymous function being read: its parameters' "(", its
        // body's "{" and its keyword.
        std::size_t m_uLambdaAt = None;
        std::size_t m_uLambdaBody = None;
        // Where the anonymous function's "function" keyword stands, set by Close.
        std::size_t m_uLambdaKeyword = 0;
        bool m_bLambdaRefused = false;
        // The type of the variables the declaration being read declares.
        bool m_bVariables = false;
        CScriptDefaultValues::CType m_VariableType;
        // Indices of every identifier at least TypeNameLength long, in text order.
        std::vector<std::size_t> m_vecLongNames;
        // Indices of long names that are declarations, not uses.
        std::set<std::size_t> m_DeclaredLong;
    };

    // Refusals, declarations and long-name uses go into the check's state. The walk's tokens and
    // frames end with the call.
    void CScriptSourceCheck::CheckSection(const Base::CString& _strSection, const Base::CString& _strText)
    {
        CWalk walk(*this, _strSection, _strText);
        walk.Run();
        walk.KeepLongNames();
    }

    // Runs once every section is checked, since a use in one section may name a declaration in
    // another.
    void CScriptSourceCheck::Finish()
    {
        for (const CLongNameUse& use : m_vecLongNameUses)
        {
            // A long name declared as a type anywhere is refused at each use. One that names a
            // long global function is refused only where it may be a value rather than a call.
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
        // Judge, given the depth limit, returns the default values' refusals, each with the name
        // of its check, and each gets its message here.
        for (const CScriptDefaultValues::CRefusal& refusal : m_DefaultValues.Judge(DefaultDepth))
        {
            const CPlace place{refusal.m_Place.m_strSection, refusal.m_Place.m_uRow, refusal.m_Place.m_uColumn,
                               refusal.m_strCall, refusal.m_strOwner};
            if (std::strcmp(refusal.m_szCheck, "DefaultCalls") == 0)
                Refuse(place, refusal.m_szCheck,
                       "The default value of " + ShortName(refusal.m_strOwner) + " calls " +
                           ShortName(refusal.m_strCall) + ", which leads back to it through default values: the " +
                           "engine compiles each default value into every call that leaves it out, without end");
            else if (std::strcmp(refusal.m_szCheck, "DefaultMemberCall") == 0)
                Refuse(place, refusal.m_szCheck,
                       "The default value of " + ShortName(refusal.m_strOwner) + " calls the member " +
                           ShortName(refusal.m_strCall) + " of an object, a variable rather than a method: the " +
                           "engine cannot compile that in a default value");
            else
                Refuse(place, refusal.m_szCheck,
                       "The default values compiled into each other from the default value of " +
                           ShortName(refusal.m_strOwner) + " through its call of " + ShortName(refusal.m_strCall) +
                           " go too deep: at most " + Number(DefaultDepth) +
                           " levels, each call counting one and one for each bracket, conditional operator and " +
                           "assignment around it or before it in its default value");
        }
        // The default values and the long-name uses are cleared, so a following set of sections
        // starts without them; the refusals stay.
        m_DefaultValues.Clear();
        m_vecLongNameUses.clear();
    }
}
