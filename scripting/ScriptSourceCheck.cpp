#include "scripting/ScriptSourceCheck.h"

#include <algorithm>
#include <cstring>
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

        // A type as the library writes it may add "const ", "@", " const"
        // and "&inout" to its name.
        constexpr std::size_t TypeDecorations = 20;
        // "$", "$" and the index the library puts around an anonymous
        // function's enclosing declaration, with its own "(", ")" and blank.
        constexpr std::size_t LambdaDecorations = 16;
        // A member's class as the library writes it before the member's
        // name, for the members of a mixin, whose class is any class of any
        // namespace.
        constexpr std::size_t AnyClassPrefix =
            CScriptSourceCheck::NamespaceLength + 2 + CScriptSourceCheck::TypeNameLength + 2;

        std::size_t TypeText(const char* _szNamespace, const char* _szName)
        {
            const std::size_t uNamespace = _szNamespace ? std::strlen(_szNamespace) : 0;
            return (uNamespace > 0 ? uNamespace + 2 : 0) + (_szName ? std::strlen(_szName) : 0);
        }
    }

    CScriptSourceCheck::CScriptSourceCheck(asIScriptEngine* _pEngine) : m_pEngine(_pEngine)
    {
        for (asUINT i = 0; i < m_pEngine->GetObjectTypeCount(); ++i)
        {
            const asITypeInfo* pType = m_pEngine->GetObjectTypeByIndex(i);
            m_uLongestType = std::max(m_uLongestType, TypeText(pType->GetNamespace(), pType->GetName()));
            m_uLongestClass = std::max(m_uLongestClass, std::strlen(pType->GetName()));
            if (pType->GetFlags() & asOBJ_TEMPLATE)
                m_TemplateNames.insert(pType->GetName());
            for (asUINT j = 0; j < pType->GetMethodCount(); ++j)
                m_FunctionNames.insert(pType->GetMethodByIndex(j)->GetName());
        }
        for (asUINT i = 0; i < m_pEngine->GetEnumCount(); ++i)
        {
            const asITypeInfo* pType = m_pEngine->GetEnumByIndex(i);
            m_uLongestType = std::max(m_uLongestType, TypeText(pType->GetNamespace(), pType->GetName()));
        }
        for (asUINT i = 0; i < m_pEngine->GetTypedefCount(); ++i)
        {
            const asITypeInfo* pType = m_pEngine->GetTypedefByIndex(i);
            m_uLongestType = std::max(m_uLongestType, TypeText(pType->GetNamespace(), pType->GetName()));
        }
        for (asUINT i = 0; i < m_pEngine->GetFuncdefCount(); ++i)
        {
            const asITypeInfo* pType = m_pEngine->GetFuncdefByIndex(i);
            m_uLongestType = std::max(m_uLongestType, TypeText(pType->GetNamespace(), pType->GetName()));
            if (const asIScriptFunction* pSignature = pType->GetFuncdefSignature())
                m_uLongestDefinition =
                    std::max(m_uLongestDefinition, std::strlen(pSignature->GetDeclaration(true, true, false)));
        }
        for (asUINT i = 0; i < m_pEngine->GetGlobalFunctionCount(); ++i)
            m_FunctionNames.insert(m_pEngine->GetGlobalFunctionByIndex(i)->GetName());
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
    // declarations at global, namespace and class level (whose text it
    // measures as the library writes it) and the statements of code (whose
    // nesting and chains it counts).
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
            CheckMembers();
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

        struct CFrame
        {
            explicit CFrame(EFrame _eKind) : m_eKind(_eKind) {}

            EFrame m_eKind;
            // Declaration levels: the namespace text and what the library
            // writes before a member's name ("a::b::K").
            std::size_t m_uNamespace = 0;
            std::size_t m_uPrefix = 0;
            // Code: what an anonymous function's declaration inside takes
            // from the functions around it.
            std::size_t m_uLambdaFixed = 0;
            std::size_t m_uLambdaDefinitions = 0;
            // The statement counts when the frame opened.
            std::size_t m_uConditionals = 0;
            std::size_t m_uAssignments = 0;
            std::size_t m_uStatements = 0;
            // The chain of postfix operators at this level.
            std::size_t m_uIndexes = 0;
            bool m_bPostfix = false;
            // Parentheses: a call's arguments, a declaration's parameters
            // or an anonymous function's.
            bool m_bCall = false;
            bool m_bParameters = false;
            bool m_bLambda = false;
            std::size_t m_uOpen = 0;
            std::size_t m_uCallee = 0;
            std::size_t m_uArguments = 0;
            std::size_t m_uNamed = 0;
            std::size_t m_uArgumentTokens = 0;
            bool m_bNameLike = true;
            std::size_t m_uNameLength = 0;
            Base::CString m_strLastName;
            std::vector<CNameArgument> m_vecNames;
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
            const CToken& token = m_vecTokens[_uIndex];
            return token.m_uLength == std::strlen(_szText) &&
                   m_strText.compare(token.m_uPosition, token.m_uLength, _szText) == 0;
        }

        bool IsIdentifier(std::size_t _uIndex) const { return m_vecTokens[_uIndex].m_eClass == asTC_IDENTIFIER; }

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
            // What an anonymous function inside takes from around it.
            if (_frame.m_eKind != EFrame::Code && _frame.m_eKind != EFrame::Property)
            {
                const bool bDeclarations = IsDeclarationLevel(Top().m_eKind);
                _frame.m_uLambdaFixed = bDeclarations ? m_uInitialiserFixed : Top().m_uLambdaFixed;
                _frame.m_uLambdaDefinitions = bDeclarations ? 0 : Top().m_uLambdaDefinitions;
            }
            if (Top().m_eKind == EFrame::Paren && _frame.m_eKind != EFrame::Template)
            {
                CFrame& parent = Top();
                if (parent.m_uArgumentTokens++ == 0)
                    ++parent.m_uArguments;
                parent.m_bNameLike = false;
            }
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

        void Pop()
        {
            if (Top().m_eKind != EFrame::Template)
                --m_uNesting;
            else
                --m_uTemplates;
            m_vecFrames.pop_back();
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

            if (bIdentifier)
                CheckName(i);
            m_uScopeBefore = m_uScope;
            TrackScope(i);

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
                m_bHeadCall = false;
                m_bHeadCallReady = false;
            }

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

            if (strToken == "function" && i + 1 < m_vecTokens.size() && Is(i + 1, "("))
                m_uLambdaAt = i + 1;

            Argument(i, strToken, bIdentifier);
            Note(i, strToken);
        }

        void CheckName(std::size_t _uIndex)
        {
            const CToken& token = m_vecTokens[_uIndex];
            if (token.m_uLength >= NameLength)
                Refuse(_uIndex, "NameLength",
                       "The name " + ShortName(Text(_uIndex)) + " is too long: names must be shorter than " +
                           Number(NameLength) + " characters");
            else if (token.m_uLength >= TypeNameLength)
                m_vecLongNames.push_back(_uIndex);
        }

        // A name and the scope written before it ("a::b::c"), as the
        // library quotes it.
        void TrackScope(std::size_t _uIndex)
        {
            const bool bScope = Is(_uIndex, "::");
            const bool bName = IsIdentifier(_uIndex);
            if (!bScope && !bName)
            {
                m_uScope = 0;
                return;
            }
            const bool bAfterScope = _uIndex > 0 && Is(_uIndex - 1, "::");
            const bool bAfterName = _uIndex > 0 && IsIdentifier(_uIndex - 1);
            if (m_uScope == 0 || (bName && !bAfterScope) || (bScope && !bAfterName && !bAfterScope))
            {
                m_uScope = 0;
                m_uScopeStart = _uIndex;
                m_bScopeRefused = false;
            }
            m_uScope += m_vecTokens[_uIndex].m_uLength;
            if (m_uScope >= ScopeLength && !m_bScopeRefused)
            {
                m_bScopeRefused = true;
                Refuse(m_uScopeStart, "ScopeLength",
                       "The name " + ShortName(m_strText.substr(m_vecTokens[m_uScopeStart].m_uPosition, 16)) +
                           "... is too long with its scope: it must be shorter than " + Number(ScopeLength) +
                           " characters");
            }
        }

        void CountAssignment(std::size_t _uIndex)
        {
            if (++m_uAssignments == AssignmentCount + 1)
                Refuse(_uIndex, "AssignmentCount",
                       "The statement has too many assignments: at most " + Number(AssignmentCount));
        }

        void Operator(std::size_t _uIndex, const Base::CString& _strToken)
        {
            static const char* const s_Assignments[] = {"=",  "+=", "-=",  "*=",  "/=",  "%=",  "**=",
                                                        "&=", "|=", "^=",  "<<=", ">>=", ">>>="};
            for (const char* szAssignment : s_Assignments)
            {
                if (_strToken == szAssignment)
                {
                    CountAssignment(_uIndex);
                    return;
                }
            }
            if (_strToken == "," && Top().m_eKind == EFrame::Enum)
            {
                m_uConditionals = Top().m_uConditionals;
                m_uAssignments = Top().m_uAssignments;
            }
            else if (_strToken == "?")
            {
                if (++m_uConditionals == ConditionalCount + 1)
                    Refuse(_uIndex, "ConditionalCount",
                           "The statement has too many conditional operators: at most " + Number(ConditionalCount));
            }
            else if (_strToken == "if" || _strToken == "else" || _strToken == "for" || _strToken == "while" ||
                     _strToken == "do" || _strToken == "switch")
            {
                if (++m_uStatements == StatementDepth + 1)
                    Refuse(_uIndex, "StatementDepth",
                           "The statement is nested too deeply: at most " + Number(StatementDepth) +
                               " levels of if, else, for, while, do and switch");
            }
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
            if (m_uLambdaAt == _uIndex)
                frame.m_bLambda = true;
            else if (bHeadLevel && !m_bHeadCall)
            {
                frame.m_bParameters = true;
                m_bHeadCall = true;
            }
            frame.m_bCall = frame.m_bParameters ||
                            (_uIndex > 0 && (IsIdentifier(_uIndex - 1) || Is(_uIndex - 1, ")") ||
                                             Is(_uIndex - 1, "]") || Is(_uIndex - 1, ">") || Is(_uIndex - 1, "this") ||
                                             Is(_uIndex - 1, "super")));
            if (frame.m_bCall && _uIndex > 0 && IsIdentifier(_uIndex - 1))
                frame.m_uCallee = m_uScopeBefore;
            Push(std::move(frame), _uIndex);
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
            if (m_bHead && m_vecFrames.size() == m_uHeadFrames)
            {
                CFrame frame = AnalyseHead(_uIndex, '{');
                m_bHead = false;
                Push(std::move(frame), _uIndex);
                return;
            }
            const CFrame& top = Top();
            if (top.m_eKind == EFrame::Property)
            {
                CFrame frame(EFrame::Code);
                frame.m_uLambdaFixed = top.m_uLambdaFixed;
                Push(std::move(frame), _uIndex);
                return;
            }
            if (m_uLambdaBody == _uIndex)
            {
                const CFrame& enclosing = Enclosing();
                CFrame frame(EFrame::Code);
                frame.m_uLambdaFixed = enclosing.m_uLambdaFixed + LambdaDecorations + m_uLambdaParameters;
                frame.m_uLambdaDefinitions = enclosing.m_uLambdaDefinitions + 1;
                m_Check.m_vecLambdas.push_back(CLambda{m_strSection, m_vecTokens[m_uLambdaKeyword].m_uRow,
                                                       m_vecTokens[m_uLambdaKeyword].m_uColumn, frame.m_uLambdaFixed,
                                                       frame.m_uLambdaDefinitions});
                Push(std::move(frame), _uIndex);
                return;
            }
            const bool bList = _uIndex > 0 && (Is(_uIndex - 1, "=") || Is(_uIndex - 1, ",") || Is(_uIndex - 1, "(") ||
                                               Is(_uIndex - 1, "[") || top.m_eKind == EFrame::InitList ||
                                               top.m_eKind == EFrame::Paren || top.m_eKind == EFrame::Bracket);
            CFrame frame(bList ? EFrame::InitList : EFrame::Code);
            frame.m_uLambdaFixed = Enclosing().m_uLambdaFixed;
            frame.m_uLambdaDefinitions = Enclosing().m_uLambdaDefinitions;
            Push(std::move(frame), _uIndex);
        }

        // The frame an anonymous function here takes its enclosing
        // declaration from.
        const CFrame& Enclosing()
        {
            if (!IsDeclarationLevel(Top().m_eKind))
                return Top();
            m_Initialiser.m_uLambdaFixed = m_uInitialiserFixed;
            return m_Initialiser;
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
            if (_eKind == EFrame::Paren)
                EndCall(_uIndex);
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
            const EFrame eClosed = Top().m_eKind;
            m_uConditionals = Top().m_uConditionals;
            m_uAssignments = Top().m_uAssignments;
            m_uStatements = Top().m_uStatements;
            Pop();
            if (eClosed == EFrame::Class || eClosed == EFrame::Interface || eClosed == EFrame::Mixin)
            {
                CheckMembers();
                if (m_uClass < m_Check.m_vecClasses.size())
                    m_Check.m_vecClasses[m_uClass].m_uText = m_vecTokens[_uIndex].m_uPosition - m_uClassOpen;
                m_uClass = static_cast<std::size_t>(-1);
            }
            if (eClosed == EFrame::Code && Top().m_eKind == EFrame::Code)
                m_bStatementEnd = true;
            if (IsDeclarationLevel(Top().m_eKind) && !m_bInitialiser)
                m_bHead = false;
        }

        void EndStatement(std::size_t _uIndex)
        {
            if (m_bHead && m_vecFrames.size() == m_uHeadFrames)
            {
                AnalyseHead(_uIndex, ';');
                m_bHead = false;
            }
            if (m_bInitialiser && m_vecFrames.size() <= m_uInitialiserFrames)
                m_bInitialiser = false;
            if (!IsBrace(Top().m_eKind))
                return;
            const CFrame& block = Top();
            m_uConditionals = block.m_uConditionals;
            m_uAssignments = block.m_uAssignments;
            m_bStatementEnd = true;
        }

        // A call's arguments: how many, which are named, which are a bare
        // name the library may write as a function's name.
        void Argument(std::size_t _uIndex, const Base::CString& _strToken, bool _bIdentifier)
        {
            if (Top().m_eKind != EFrame::Paren || _uIndex == Top().m_uOpen)
                return;
            CFrame& frame = Top();
            if (_strToken == ")")
                return;
            if (_strToken == ",")
            {
                EndArgument(frame);
                return;
            }
            if (frame.m_uArgumentTokens == 0)
                ++frame.m_uArguments;
            ++frame.m_uArgumentTokens;
            if (_strToken == ":" && frame.m_uArgumentTokens == 2 && _uIndex > 0 && IsIdentifier(_uIndex - 1))
            {
                frame.m_uNamed += m_vecTokens[_uIndex - 1].m_uLength + 2;
                frame.m_bNameLike = true;
                frame.m_uNameLength = 0;
                frame.m_strLastName.clear();
                return;
            }
            if (_bIdentifier)
            {
                frame.m_uNameLength += m_vecTokens[_uIndex].m_uLength;
                frame.m_strLastName = _strToken;
            }
            else if (_strToken == "::" || _strToken == "." || _strToken == "this")
                frame.m_uNameLength += _strToken.size();
            else
                frame.m_bNameLike = false;
        }

        void EndArgument(CFrame& _frame)
        {
            if (_frame.m_uArgumentTokens > 0 && _frame.m_bNameLike && !_frame.m_strLastName.empty())
                _frame.m_vecNames.push_back(CNameArgument{_frame.m_strLastName, _frame.m_uNameLength});
            _frame.m_uArgumentTokens = 0;
            _frame.m_bNameLike = true;
            _frame.m_uNameLength = 0;
            _frame.m_strLastName.clear();
        }

        void EndCall(std::size_t _uIndex)
        {
            CFrame& frame = Top();
            if (frame.m_bLambda)
            {
                m_uLambdaKeyword = frame.m_uOpen - 1;
                m_uLambdaParameters = 0;
                for (std::size_t i = frame.m_uOpen; i <= _uIndex; ++i)
                    m_uLambdaParameters += m_vecTokens[i].m_uLength + 1;
                m_uLambdaBody = _uIndex + 1;
                return;
            }
            if (!frame.m_bCall)
                return;
            EndArgument(frame);
            const std::size_t uArguments = frame.m_uArguments;
            if (uArguments == 0)
                return;
            const std::size_t uAt = frame.m_uOpen > 0 ? frame.m_uOpen - 1 : frame.m_uOpen;
            // The callee, "(", ")", " const" and ", " between the arguments.
            const std::size_t uFixed = frame.m_uCallee + 8 + 2 * (uArguments - 1) + frame.m_uNamed;
            CCall call{m_strSection,
                       m_vecTokens[uAt].m_uRow,
                       m_vecTokens[uAt].m_uColumn,
                       IsIdentifier(uAt) ? Text(uAt) : Base::CString("the call"),
                       uFixed,
                       uArguments,
                       std::move(frame.m_vecNames)};
            if (frame.m_bParameters)
            {
                m_HeadCall = std::move(call);
                m_bHeadCallReady = true;
                return;
            }
            m_Check.m_vecCalls.push_back(std::move(call));
        }

        // The text of the declaration whose head ends at the token, as the
        // library writes it at most: the class and namespaces before the
        // member's name and before each type the library resolves outside
        // the declaration's namespace, every token with a blank after it,
        // " = " before each default value. Makes the frame the head opens.
        CFrame AnalyseHead(std::size_t _uEnd, char _cEnd)
        {
            const CFrame& owner = Owner();
            CFrame frame(EFrame::Code);
            frame.m_uNamespace = owner.m_uNamespace;
            frame.m_uPrefix = owner.m_uPrefix;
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
                std::size_t uLength = 0;
                for (std::size_t i = uFirst + 1; i < _uEnd; ++i)
                    uLength += m_vecTokens[i].m_uLength;
                frame.m_uNamespace = owner.m_uNamespace + (owner.m_uNamespace > 0 ? 2 : 0) + uLength;
                frame.m_uPrefix = frame.m_uNamespace;
                if (frame.m_uNamespace >= NamespaceLength && uName < _uEnd)
                    Refuse(uName, "NamespaceLength",
                           "The namespace " + ShortName(Text(uName)) + " is too long with the namespaces around " +
                               "it: it must be shorter than " + Number(NamespaceLength) + " characters");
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
                    if (!bMixin)
                        NoteType(owner.m_uNamespace, name.m_uLength);
                }
                frame.m_eKind = strKind == "enum"        ? EFrame::Enum
                                : strKind == "interface" ? EFrame::Interface
                                : bMixin                 ? EFrame::Mixin
                                                         : EFrame::Class;
                const std::size_t uClass = uName < _uEnd ? m_vecTokens[uName].m_uLength : 0;
                CheckMembers();
                if (strKind != "enum" && uName < _uEnd)
                {
                    CClass record;
                    record.m_Place = CPlace{m_strSection, m_vecTokens[uName].m_uRow, m_vecTokens[uName].m_uColumn,
                                            Text(uName), Base::CString()};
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
                m_uClassName = frame.m_eKind == EFrame::Mixin ? TypeNameLength : uClass;
                frame.m_uPrefix = owner.m_uNamespace + (owner.m_uNamespace > 0 ? 2 : 0) + uClass;
                if (frame.m_eKind == EFrame::Mixin)
                    frame.m_uPrefix = std::max(frame.m_uPrefix, AnyClassPrefix);
                return frame;
            }
            if (strKind == "typedef")
            {
                if (_uEnd > uFirst + 1 && IsIdentifier(_uEnd - 1))
                    NoteType(owner.m_uNamespace, m_vecTokens[_uEnd - 1].m_uLength);
                return frame;
            }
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
            // The member's own name gets its class and namespaces; a type
            // the library resolves outside the declaration's namespace gets
            // the namespace (a mixin's members go to any class of any
            // namespace).
            const bool bMember = owner.m_eKind == EFrame::Class || owner.m_eKind == EFrame::Interface ||
                                 owner.m_eKind == EFrame::Mixin;
            const std::size_t uNameExpansion = owner.m_uPrefix > 0 ? owner.m_uPrefix + 2 : 0;
            const std::size_t uTypeExpansion = owner.m_eKind == EFrame::Mixin ? NamespaceLength + 2
                                               : owner.m_uNamespace > 0      ? owner.m_uNamespace + 2
                                                                             : 0;
            std::size_t uLength = 0;
            std::size_t uDefaults = 0;
            std::size_t uDefaultAt = _uEnd;
            std::vector<Base::CString> vecTypes;
            int iDepth = 0;
            bool bDefault = false;
            for (std::size_t i = uFirst + (bFuncdef || bImport ? 1 : 0); i < uHeadEnd; ++i)
            {
                const CToken& token = m_vecTokens[i];
                if (Is(i, "("))
                    ++iDepth;
                else if (Is(i, ")") && --iDepth <= 0)
                    bDefault = false;
                if (iDepth == 1 && Is(i, ","))
                    bDefault = false;
                uLength += token.m_uLength + 1;
                if (bDefault)
                {
                    ++uDefaults;
                    if (IsIdentifier(i) && i + 1 < uHeadEnd && Is(i + 1, "("))
                        m_Check.m_vecDefaultCalls.push_back(
                            CPlace{m_strSection, token.m_uRow, token.m_uColumn, Text(i), Text(uAt)});
                }
                else if (i == uAt)
                    uLength += uNameExpansion;
                else if (IsType(i, uFirst))
                {
                    uLength += uTypeExpansion;
                    if (bMember)
                        vecTypes.push_back(Text(i));
                }
                if (iDepth == 1 && Is(i, "="))
                {
                    bDefault = true;
                    uLength += 1;
                    if (uDefaultAt == _uEnd)
                        uDefaultAt = i + 1;
                }
            }
            std::size_t uTimes = 1;
            if (_cEnd == '{' && !bFunction)
            {
                // A property with accessors: "T get_name() const" and
                // "void set_name(T)".
                uTimes = 2;
                uLength = 2 * uLength + 24;
                frame.m_eKind = EFrame::Property;
            }
            m_uInitialiserFixed = uLength;
            frame.m_uLambdaFixed = uLength + (bMember ? uTimes * vecTypes.size() * (m_uClassName + 2) : 0);
            if (bMember)
            {
                m_vecMembers.push_back(CMember{uAt, uLength, uTimes, std::move(vecTypes)});
                if (m_uClass < m_Check.m_vecClasses.size())
                    ++m_Check.m_vecClasses[m_uClass].m_uMembers;
            }
            else
                CheckDeclaration(uAt, uLength);
            if (uDefaults > DefaultTokens)
                Refuse(uDefaultAt, "DefaultTokens",
                       "The default values of " + ShortName(Text(uAt)) + " are too long: at most " +
                           Number(DefaultTokens) + " tokens, as each call that leaves them out compiles them again");
            if (bFunction)
            {
                const Base::CString strName = Text(uAt);
                m_Check.m_FunctionNames.insert(strName);
                if (uDefaults > 0)
                    m_Check.m_FunctionsWithDefaults.insert(strName);
                if (bFuncdef)
                {
                    m_Check.m_uScriptLongestDefinition =
                        std::max(m_Check.m_uScriptLongestDefinition, frame.m_uLambdaFixed);
                    if (bMember)
                        m_ClassDefinitions.insert(strName);
                    NoteType(owner.m_uPrefix, m_vecTokens[uAt].m_uLength);
                    if (m_vecTokens[uAt].m_uLength >= TypeNameLength)
                        DeclareLongType(uAt);
                }
                // "T x(a, b);": a variable whose constructor is called.
                if (_cEnd == ';' && !bFuncdef && !bImport && !bExternal && m_bHeadCallReady &&
                    (owner.m_eKind == EFrame::Global || owner.m_eKind == EFrame::Namespace))
                    m_Check.m_vecCalls.push_back(std::move(m_HeadCall));
            }
            return frame;
        }

        // Whether the identifier of a declaration's head names a type: the
        // head's first word, a word after "(", ",", "<" or "const", or a
        // word followed by another, a handle, a reference, template
        // arguments, brackets or a scope. The parameters' names are not.
        bool IsType(std::size_t _uIndex, std::size_t _uFirst) const
        {
            if (!IsIdentifier(_uIndex) || _uIndex == 0 || Is(_uIndex - 1, "::"))
                return _uIndex == 0 && IsIdentifier(_uIndex);
            if (_uIndex == _uFirst || Is(_uIndex - 1, "(") || Is(_uIndex - 1, ",") || Is(_uIndex - 1, "<") ||
                Is(_uIndex - 1, "const"))
                return true;
            if (_uIndex + 1 >= m_vecTokens.size())
                return false;
            const std::size_t uNext = _uIndex + 1;
            return IsIdentifier(uNext) || Is(uNext, "@") || Is(uNext, "&") || Is(uNext, "<") || Is(uNext, "[") ||
                   Is(uNext, "::") || Is(uNext, "const");
        }

        void CheckDeclaration(std::size_t _uAt, std::size_t _uLength)
        {
            if (_uLength >= TextLength)
                Refuse(_uAt, "TextLength",
                       "The declaration of " + ShortName(Text(_uAt)) +
                           " is too long: as the engine writes it, with its class, namespaces, types and default " +
                           "values, it must be shorter than " + Number(TextLength) + " characters");
        }

        // At the end of a class: its members with the class before each
        // function definition of the class they name.
        void CheckMembers()
        {
            for (const CMember& member : m_vecMembers)
            {
                std::size_t uLength = member.m_uLength;
                for (const Base::CString& strType : member.m_vecTypes)
                    uLength += m_ClassDefinitions.count(strType) > 0 ? member.m_uTimes * (m_uClassName + 2) : 0;
                CheckDeclaration(member.m_uAt, uLength);
            }
            m_vecMembers.clear();
            m_ClassDefinitions.clear();
        }

        void NoteType(std::size_t _uPrefix, std::size_t _uName)
        {
            m_Check.m_uScriptLongestType =
                std::max(m_Check.m_uScriptLongestType, (_uPrefix > 0 ? _uPrefix + 2 : 0) + _uName);
        }

        void DeclareLongType(std::size_t _uIndex)
        {
            m_Check.m_LongTypeDeclarations.insert(Text(_uIndex));
            m_DeclaredLong.insert(_uIndex);
        }

    public:
        // The identifiers long enough to be refused where used as a type
        // (see Finish), without their declarations.
        void KeepLongNames()
        {
            for (std::size_t uIndex : m_vecLongNames)
            {
                if (m_DeclaredLong.count(uIndex) > 0)
                    continue;
                const CToken& token = m_vecTokens[uIndex];
                m_Check.m_vecLongNameUses.push_back(
                    CPlace{m_strSection, token.m_uRow, token.m_uColumn, Text(uIndex), Base::CString()});
            }
        }

    private:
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
        // The name being written with its scope.
        std::size_t m_uScope = 0;
        std::size_t m_uScopeStart = 0;
        std::size_t m_uScopeBefore = 0;
        bool m_bScopeRefused = false;
        // The declaration head being read.
        bool m_bHead = false;
        std::size_t m_uHeadFrames = 0;
        std::size_t m_uHeadStart = 0;
        bool m_bHeadCall = false;
        bool m_bHeadCallReady = false;
        CCall m_HeadCall;
        // The members of the class being read, judged at its end, when the
        // function definitions it declares (which the library writes with
        // the class before them) are known.
        struct CMember
        {
            std::size_t m_uAt;
            std::size_t m_uLength;
            std::size_t m_uTimes;
            std::vector<Base::CString> m_vecTypes;
        };
        std::vector<CMember> m_vecMembers;
        std::set<Base::CString> m_ClassDefinitions;
        std::size_t m_uClassName = 0;
        // The build's record of the class being read, and where its body
        // opens.
        std::size_t m_uClass = static_cast<std::size_t>(-1);
        std::size_t m_uClassOpen = 0;
        bool m_bInitialiser = false;
        std::size_t m_uInitialiserFrames = 0;
        std::size_t m_uInitialiserFixed = 0;
        CFrame m_Initialiser = CFrame(EFrame::Code);
        // The anonymous function being read.
        std::size_t m_uLambdaAt = static_cast<std::size_t>(-1);
        std::size_t m_uLambdaBody = static_cast<std::size_t>(-1);
        std::size_t m_uLambdaKeyword = 0;
        std::size_t m_uLambdaParameters = 0;
        std::vector<std::size_t> m_vecLongNames;
        std::set<std::size_t> m_DeclaredLong;

        friend class CScriptSourceCheck;
    };

    void CScriptSourceCheck::CheckSection(const Base::CString& _strSection, const Base::CString& _strText)
    {
        CWalk walk(*this, _strSection, _strText);
        walk.Run();
        walk.KeepLongNames();
    }

    void CScriptSourceCheck::Finish()
    {
        std::size_t uType = std::max(m_uLongestType, m_uScriptLongestType) + TypeDecorations;
        if (!m_TemplateNames.empty())
        {
            std::size_t uTemplateName = 0;
            for (const Base::CString& strName : m_TemplateNames)
                uTemplateName = std::max<std::size_t>(uTemplateName, strName.size());
            uType += TemplateDepth * (uTemplateName + 2);
        }
        // A method's class before its name, in the call's text and in an
        // argument that names a method.
        const std::size_t uClass = std::max(m_uLongestClass, TypeNameLength - 1) + 2;
        for (const CCall& call : m_vecCalls)
        {
            std::size_t uLength = call.m_uFixed + uClass + (call.m_uArguments - call.m_vecNames.size()) * uType;
            for (const CNameArgument& name : call.m_vecNames)
                uLength += m_FunctionNames.count(name.m_strName) > 0 ? std::max(uType, name.m_uLength + uClass)
                                                                      : uType;
            if (uLength >= TextLength)
                Refuse(CPlace{call.m_strSection, call.m_uRow, call.m_uColumn, call.m_strCallee, Base::CString()},
                       "TextLength",
                       "The call of " + ShortName(call.m_strCallee) + " has too many arguments: with their types, " +
                           "as the engine would write them, it must be shorter than " + Number(TextLength) +
                           " characters");
        }
        const std::size_t uDefinition = std::max(m_uLongestDefinition, m_uScriptLongestDefinition);
        for (const CLambda& lambda : m_vecLambdas)
        {
            if (lambda.m_uFixed + lambda.m_uDefinitions * uDefinition < TextLength)
                continue;
            Refuse(CPlace{lambda.m_strSection, lambda.m_uRow, lambda.m_uColumn, Base::CString(), Base::CString()},
                   "TextLength",
                   "The anonymous function is too long: its name holds the declarations around it, and with its " +
                       Base::CString("types it must be shorter than ") + Number(TextLength) + " characters");
        }
        for (const CPlace& use : m_vecLongNameUses)
        {
            if (m_LongTypeDeclarations.count(use.m_strName) > 0)
                Refuse(use, "TypeNameLength",
                       "The type " + ShortName(use.m_strName) + " cannot be used: names of types must be shorter " +
                           "than " + Number(TypeNameLength) + " characters");
        }
        for (const CPlace& call : m_vecDefaultCalls)
        {
            if (m_FunctionsWithDefaults.count(call.m_strName) > 0)
                Refuse(call, "DefaultTokens",
                       "The default value of " + ShortName(call.m_strOwner) + " calls " + ShortName(call.m_strName) +
                           ", which has default values of its own: the engine compiles them into each other");
        }
        CheckInheritance();
        m_vecCalls.clear();
        m_vecLambdas.clear();
        m_vecClasses.clear();
        m_vecLongNameUses.clear();
        m_vecDefaultCalls.clear();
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
