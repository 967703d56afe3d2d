#pragma once

#include "base/String.h"
#include "scripting/AngelScript.h"

#include <cstddef>
#include <cstdint>
#include <map>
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
    // the library sees them: what makes it assert, run out of stack, or
    // compile for seconds. Each limit below was measured on the installed
    // library and set well below where it fails, and low enough that 16 KB
    // of script at the limit compiles in well under a second.
    //
    // Each section is walked once over its tokens (CheckSection); what
    // depends on the whole build (names declared in another section, the
    // order of all globals, the classes' bases) is judged by Finish.
    class CScriptSourceCheck
    {
    public:
        // The library asserts on a type whose name is this long or longer:
        // classes, enums, interfaces, function definitions, and the type it
        // makes of a function that is used as a value (a handle of it) rather
        // than called.
        static constexpr std::size_t TypeNameLength = 100;
        // Parentheses, brackets and braces of every kind, nested.
        static constexpr std::size_t NestingDepth = 256;
        // Template arguments (the time to compile doubles with each level).
        static constexpr std::size_t TemplateDepth = 8;
        // Conditional operators and assignments in one statement.
        static constexpr std::size_t ConditionalCount = 64;
        static constexpr std::size_t AssignmentCount = 1024;
        // if, else, for, while, do and switch inside each other.
        static constexpr std::size_t StatementDepth = 1024;
        // Indexes in one chain (a[0][0]...), whose time grows with its cube.
        static constexpr std::size_t IndexChain = 32;
        // The tokens of one function's default values, compiled again at
        // every call that leaves them out.
        static constexpr std::size_t DefaultTokens = 32;
        // Classes and interfaces derived from each other (the time grows
        // with the cube of the chain), the members all classes together
        // inherit (each class copies its bases' members), and the text of
        // the mixins all classes together include (each compiles it again).
        static constexpr std::size_t InheritanceDepth = 64;
        static constexpr std::size_t InheritedMembers = 4096;
        static constexpr std::size_t MixinText = 65536;
        // Binary operators on one path through an expression, its
        // parentheses, calls and indexes included (the operators of the
        // arguments of one call, or the elements of one list, are separate
        // paths): the time grows with the cube of the path when a global or
        // a member is read at its far end.
        static constexpr std::size_t OperatorChain = 64;
        // Globals, and enum values, whose initialiser reads one declared
        // after it or one that is itself put off, in the whole build: the
        // library puts each off and compiles all of them again on every
        // round, so the time grows with the square of their number.
        static constexpr std::size_t ForwardInitialisers = 64;
        // In one function, the variables in scope at each return, break and
        // continue, summed: the library writes the clean-up of each at each
        // exit, and the time grows faster than that sum. Only variables of
        // object types need a clean-up, but the check cannot tell an object
        // type from an enum by its tokens: it counts every variable whose
        // type is not one of the primitive types, handles included.
        static constexpr std::size_t ExitCleanups = 4096;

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

        // A global variable or an enum value, in the order of the build, with
        // the names its initialiser reads.
        struct CInitialiser
        {
            CPlace m_Place;
            bool m_bEnumValue;
            std::vector<Base::CString> m_vecNames;
        };

        // A class, interface or mixin of the build and what it derives from.
        struct CClass
        {
            CPlace m_Place;
            std::vector<Base::CString> m_vecBases;
            std::size_t m_uMembers = 0;
            bool m_bMixin = false;
            std::size_t m_uText = 0;
        };

        class CWalk;

        void CheckInitialisers();
        void CheckInheritance();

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
        std::set<Base::CString> m_FunctionsWithDefaults;
        std::vector<CPlace> m_vecDefaultCalls;
        std::vector<CInitialiser> m_vecInitialisers;
        std::vector<CClass> m_vecClasses;
    };
}
