#pragma once

#include "base/String.h"
#include "scripting/AngelScript.h"
#include "scripting/ScriptDefaultValues.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace Scripting
{
    // The library's class of the token at the position of the text and its
    // length, at least 1 inside the text, so that a scan always moves on.
    asETokenClass ParseScriptToken(asIScriptEngine* _pEngine, const Base::CString& _strText, std::size_t _uPosition,
                                   std::size_t& _uLength);

    // What the script library cannot take, found in a build's sources before
    // the library sees them: what makes it fail an assertion (which ends the
    // process) or run out of stack. Nothing here bounds the time a build
    // takes; the build's processor time is bounded as a whole.
    //
    // The library parses and compiles nested code recursively, on the
    // calling thread's stack (8 MB for the game's main thread). Each depth
    // limit below was measured on the installed library, alone and together
    // with the others: the library overflows the stack at about 1,750
    // nested initialisation lists (the deepest frames per level), 5,500
    // conditional operators in a row, 12,500 assignments in a row and 10,000
    // statements inside each other; all four limits reached at once take
    // under 3.5 MB of it. Default values compiled into each other add to
    // that: 2,300 in a row (constructors) overflow it, fewer with brackets
    // around each call (180 with nine calls around each, at 4.3 KB for each
    // level); all five limits reached at once take under 4.6 MB.
    //
    // Each section is walked once over its tokens (CheckSection); what
    // depends on the whole build (names declared in another section) is
    // judged by Finish.
    class CScriptSourceCheck
    {
    public:
        // The library asserts on a type whose name is this long or longer:
        // classes, enums, interfaces, function definitions, and the type it
        // makes of a function that is used as a value (a handle of it) rather
        // than called.
        static constexpr std::size_t TypeNameLength = 100;
        // Parentheses, brackets, braces and template argument lists of every
        // kind, nested; each part of a namespace's scoped name
        // ("namespace a::b::c") opens a level of its own.
        static constexpr std::size_t NestingDepth = 256;
        // Conditional operators and assignments inside each other in one
        // statement: a comma outside brackets (an argument, a declarator)
        // starts a new row.
        static constexpr std::size_t ConditionalCount = 512;
        static constexpr std::size_t AssignmentCount = 1024;
        // if, for, while, do and switch inside each other; each "else if"
        // of a chain is one more level.
        static constexpr std::size_t StatementDepth = 1024;
        // Default values compiled into each other (see
        // CScriptDefaultValues): each call counts one, and one for each
        // bracket, conditional operator and assignment of its default value
        // before it or around it; the last default value counts its own.
        static constexpr std::size_t DefaultDepth = 256;

        struct CRefusal
        {
            Base::CString m_strSection;
            std::uint32_t m_uRow;
            std::uint32_t m_uColumn;
            // The check that refused, for the developers' line.
            const char* m_szCheck;
            Base::CString m_strMessage;
        };

        // Reads from the engine the names of the templates the application
        // registered.
        explicit CScriptSourceCheck(asIScriptEngine* _pEngine);

        // Walks the section's tokens once; refusals are added to the list.
        // Sections are checked in the order the library builds them.
        void CheckSection(const Base::CString& _strSection, const Base::CString& _strText);
        // The checks that need every section of the build.
        void Finish();

        // The refusals found since the last call, handed over.
        std::vector<CRefusal> TakeRefusals() { return std::exchange(m_vecRefusals, {}); }

        struct CToken
        {
            std::size_t m_uPosition;
            std::size_t m_uLength;
            asETokenClass m_eClass;
            std::uint32_t m_uRow;
            std::uint32_t m_uColumn;
        };

    private:
        struct CPlace
        {
            Base::CString m_strSection;
            std::uint32_t m_uRow;
            std::uint32_t m_uColumn;
            Base::CString m_strName;
            Base::CString m_strOwner;
        };

        // A use of a name of TypeNameLength characters or more: as a value
        // when it is neither called nor a member's name.
        struct CLongNameUse
        {
            CPlace m_Place;
            bool m_bValue;
        };

        class CWalk;

        void Refuse(const Base::CString& _strSection, const CToken& _token, const char* _szCheck,
                    const Base::CString& _strMessage);
        void Refuse(const CPlace& _place, const char* _szCheck, const Base::CString& _strMessage);

        asIScriptEngine* m_pEngine;
        std::vector<CRefusal> m_vecRefusals;
        std::set<Base::CString> m_TemplateNames;
        // What the build's sections declared and used.
        std::set<Base::CString> m_LongTypeDeclarations;
        std::set<Base::CString> m_LongFunctionDeclarations;
        std::vector<CLongNameUse> m_vecLongNameUses;
        CScriptDefaultValues m_DefaultValues;
    };
}
