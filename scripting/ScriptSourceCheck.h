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
    // the library sees them. The library writes the texts it builds from a
    // script (a function's declaration, a call's signature, a name it quotes)
    // through a formatting routine that fails from 1,024 characters on, and
    // it compiles nesting recursively; each limit below was measured on the
    // installed library and set well below where it fails or takes a second
    // on 16 KB of script.
    //
    // Each section is walked once over its tokens (CheckSection); what
    // depends on the whole build (the longest type any argument may have,
    // names declared in another section) is judged by Finish.
    class CScriptSourceCheck
    {
    public:
        // Identifiers of any kind.
        static constexpr std::size_t NameLength = 256;
        // The library asserts on longer names of types.
        static constexpr std::size_t TypeNameLength = 100;
        // The namespace a declaration stands in, with the namespaces around
        // it: the library writes it before the names of its types, two of
        // which one message may quote.
        static constexpr std::size_t NamespaceLength = 256;
        // A name with the scope written before it ("a::b::c").
        static constexpr std::size_t ScopeLength = 512;
        // A declaration as the library writes it (class, namespaces, return
        // and parameter types, default values), the signature of a call with
        // its arguments' types, and an anonymous function's name: the longest
        // message around one adds 97 characters.
        static constexpr std::size_t TextLength = 900;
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

        struct CRefusal
        {
            Base::CString m_strSection;
            std::uint32_t m_uRow;
            std::uint32_t m_uColumn;
            // The check that refused, for the developers' line.
            const char* m_szCheck;
            Base::CString m_strMessage;
        };

        // Reads from the engine what the application registered: the
        // longest type and function-definition texts, template names and
        // function names.
        explicit CScriptSourceCheck(asIScriptEngine* _pEngine);

        // Walks the section's tokens once; refusals are added to the list.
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
        // An argument a call's message may write as a function's name
        // rather than as a type.
        struct CNameArgument
        {
            Base::CString m_strName;
            std::size_t m_uLength;
        };
        // A call whose message could reach TextLength, judged once the
        // longest type of the build is known.
        struct CCall
        {
            Base::CString m_strSection;
            std::uint32_t m_uRow;
            std::uint32_t m_uColumn;
            Base::CString m_strCallee;
            std::size_t m_uFixed;
            std::size_t m_uArguments;
            std::vector<CNameArgument> m_vecNames;
        };
        // An anonymous function: its name holds the declaration of the
        // function around it, and its own declaration a function
        // definition's types, once per level of nesting.
        struct CLambda
        {
            Base::CString m_strSection;
            std::uint32_t m_uRow;
            std::uint32_t m_uColumn;
            std::size_t m_uFixed;
            std::size_t m_uDefinitions;
        };
        struct CPlace
        {
            Base::CString m_strSection;
            std::uint32_t m_uRow;
            std::uint32_t m_uColumn;
            Base::CString m_strName;
            Base::CString m_strOwner;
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

        void CheckInheritance();

        void Refuse(const Base::CString& _strSection, const CToken& _token, const char* _szCheck,
                    const Base::CString& _strMessage);
        void Refuse(const CPlace& _place, const char* _szCheck, const Base::CString& _strMessage);

        asIScriptEngine* m_pEngine;
        std::vector<CRefusal> m_vecRefusals;
        // What the application registered.
        std::size_t m_uLongestType = 0;
        std::size_t m_uLongestClass = 0;
        std::size_t m_uLongestDefinition = 0;
        std::set<Base::CString> m_TemplateNames;
        std::set<Base::CString> m_FunctionNames;
        // What the build's sections declared and used.
        std::vector<CCall> m_vecCalls;
        std::vector<CLambda> m_vecLambdas;
        std::set<Base::CString> m_LongTypeDeclarations;
        std::vector<CPlace> m_vecLongNameUses;
        std::set<Base::CString> m_FunctionsWithDefaults;
        std::vector<CPlace> m_vecDefaultCalls;
        std::vector<CClass> m_vecClasses;
        std::size_t m_uScriptLongestType = 0;
        std::size_t m_uScriptLongestDefinition = 0;
    };
}
