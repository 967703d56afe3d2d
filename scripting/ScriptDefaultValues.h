#pragma once

#include "base/String.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Scripting
{
    // The default values of a build's functions and the calls inside them,
    // judged once the whole build is known.
    //
    // The script library compiles a default value into each call that
    // leaves its parameter out, and compiles the calls inside it the same
    // way, recursively, on the stack. A default value whose compilation
    // reaches the same default value again recurses until the stack runs
    // out; so does a long enough chain of them. The library resolves the
    // names in a default value from the namespace of the function it belongs
    // to (a constructor's from the global namespace), without access to
    // class members or local variables, so only globals can be called there:
    // functions, constructors, a global object's opCall (name(...)) and
    // opIndex (name[...]), and methods of any object. Calls through a
    // function handle, operators other than these two, conversions and
    // property accessors never leave an argument out: the library takes them
    // only with every parameter given. A property, with accessors or
    // get_name and set_name declared "property", is a variable of its
    // value's type: name(...) calls that value's opCall.
    //
    // Where the check cannot tell which function a call reaches (overloads,
    // an object it cannot name, inherited methods, a name it cannot
    // resolve), it counts every candidate: a cycle it missed would be a
    // crash.
    class CScriptDefaultValues
    {
    public:
        static constexpr std::size_t None = static_cast<std::size_t>(-1);
        // The global namespace.
        static constexpr std::size_t Global = 0;

        // A name as written: the namespaces before it, and whether it
        // starts from the global namespace ("::name").
        struct CName
        {
            std::vector<Base::CString> m_vecScope;
            bool m_bAbsolute = false;
            Base::CString m_strName;
        };

        // A variable's type: a class of the build when it is a name, not
        // when it is a primitive, a template or an array; unknown for auto.
        struct CType
        {
            CName m_Name;
            bool m_bScriptClass = false;
            bool m_bUnknown = false;
        };

        struct CPlace
        {
            Base::CString m_strSection;
            std::uint32_t m_uRow = 0;
            std::uint32_t m_uColumn = 0;
        };

        enum class ECall
        {
            // name(...), scope::name(...): a function, a class's
            // constructors, a global object's opCall.
            Name,
            // name[...]: a global object's opIndex.
            IndexName,
            // object.name(...): a method, or the opCall of a member.
            Member,
            // object.name[...]: the opIndex of a member.
            IndexMember,
            // (...)(...), [...](...): the opCall of an object it cannot name.
            Invoke,
            // (...)[...]: the opIndex of an object it cannot name.
            IndexExpression
        };

        struct CCall
        {
            ECall m_eKind = ECall::Name;
            // The name called (Name), indexed (IndexName) or the member's.
            CName m_Name;
            // The object of a Member or IndexMember call when it is a
            // global's name; empty when it is anything else.
            bool m_bReceiver = false;
            CName m_Receiver;
            // Arguments before the first named one, and the named ones.
            std::size_t m_uPositional = 0;
            std::vector<Base::CString> m_vecNamed;
            // The stack the call adds to the default value's compilation:
            // one level, and the brackets, conditional operators and
            // assignments it stands in.
            std::size_t m_uWeight = 1;
            CPlace m_Place;
            Base::CString m_strText;
        };

        struct CDefault
        {
            // The deepest brackets, conditional operators and assignments
            // inside the value, as the stack of its own compilation.
            std::size_t m_uDepth = 0;
            std::vector<CCall> m_vecCalls;
        };

        struct CFunction
        {
            Base::CString m_strName;
            // Its class (None for a global function), and the namespace
            // its default values are compiled in.
            std::size_t m_uClass = None;
            std::size_t m_uContext = Global;
            std::size_t m_uParameters = 0;
            std::vector<Base::CString> m_vecParameterNames;
            // The default values, by parameter; a parameter without one has
            // none (the library refuses a declaration where one without
            // follows one with).
            std::vector<bool> m_vecHasDefault;
            std::vector<CDefault> m_vecDefaults;
        };

        struct CRefusal
        {
            CPlace m_Place;
            const char* m_szCheck;
            // The function whose default value makes the call, and the name
            // called.
            Base::CString m_strOwner;
            Base::CString m_strCall;
        };

        CScriptDefaultValues();

        // The namespace of the name inside the parent, made when new.
        std::size_t Namespace(std::size_t _uParent, const Base::CString& _strName);
        // A class, interface or mixin; returns its id.
        std::size_t AddClass(std::size_t _uNamespace, const Base::CString& _strName, std::vector<CName> _vecBases);
        void AddGlobalFunctionName(std::size_t _uNamespace, const Base::CString& _strName);
        // A global variable or property; a class's member variable or
        // property.
        void AddGlobalVariable(std::size_t _uNamespace, const Base::CString& _strName, const CType& _type);
        void AddField(std::size_t _uClass, const Base::CString& _strName, const CType& _type);
        // A function definition, whose handles may be called: a
        // namespace's, or a class's (named from outside as "Class::Name",
        // from inside the class and those derived from it also bare).
        void AddFuncdef(std::size_t _uNamespace, const Base::CString& _strName);
        void AddClassFuncdef(std::size_t _uClass, const Base::CString& _strName);
        // Any method of a class; the application's members, of the types it
        // registered.
        void AddMethodName(std::size_t _uClass, const Base::CString& _strName);
        void AddApplicationMember(const Base::CString& _strName, bool _bProperty);
        // A type the application registered whose values may be called: a
        // function definition, or a type with an opCall.
        void AddApplicationCallableType(const Base::CString& _strName);
        // A function or method with at least one default value.
        void AddFunction(CFunction _function);
        const Base::CString& ClassName(std::size_t _uClass) const { return m_vecClasses[_uClass].m_strName; }

        // The calls that make a default value reach itself again (check
        // "DefaultCalls"), those from which the default values compiled into
        // each other go deeper than the limit (check "DefaultDepth"), and
        // those of an object's member variable (check "DefaultMemberCall":
        // the library fails an assertion compiling one in a default value,
        // an opCall, a function handle or a property alike).
        std::vector<CRefusal> Judge(std::size_t _uDepthLimit);
        // Forgets the build, keeping the application's members and types.
        void Clear();

    private:
        struct CClass
        {
            std::size_t m_uNamespace;
            Base::CString m_strName;
            std::vector<CName> m_vecBases;
            // Methods with default values (constructors under the class's
            // name), by name.
            std::multimap<Base::CString, std::size_t> m_Methods;
            std::set<Base::CString> m_MethodNames;
            std::set<Base::CString> m_FieldNames;
            std::set<Base::CString> m_FuncdefNames;
        };

        struct CVariable
        {
            std::size_t m_uNamespace;
            CType m_Type;
        };

        struct CEdge
        {
            std::size_t m_uTarget;
            std::size_t m_uWeight;
            // The call the edge stands for, or None.
            std::size_t m_uCall;
        };

        struct CNode
        {
            std::vector<CEdge> m_vecEdges;
            std::size_t m_uDepth = 0;
        };

        using CKey = std::pair<std::size_t, Base::CString>;

        class CGraph;

        std::size_t Descend(std::size_t _uFrom, const CName& _name) const;
        // The nearest namespace, outwards from the namespace (only the
        // global one for "::name"), where the name's scope leads to one
        // whose key of the name passes the test; None when none does.
        template <class F>
        std::size_t Nearest(std::size_t _uFrom, const CName& _name, F _test) const;
        // The namespace whose symbol the name denotes, seen from the
        // namespace: the nearest one outwards that declares anything of that
        // name (function, variable, property, class). None when none does.
        std::size_t LookUp(std::size_t _uFrom, const CName& _name) const;
        // The classes a type names, seen from the namespace.
        std::vector<std::size_t> Classes(std::size_t _uFrom, const CName& _name) const;
        std::vector<std::size_t> TypeClasses(std::size_t _uFrom, const CType& _type, bool& _bUnknown) const;
        // The class and those it derives from; false when there are too
        // many to look through.
        bool Ancestors(std::size_t _uClass, std::vector<std::size_t>& _vecAncestors) const;
        // Whether the class or one it derives from has the name among its
        // names of that kind (methods, function definitions), or it derives
        // from too many to look through.
        bool MayInherit(std::size_t _uClass, std::set<Base::CString> CClass::*_pNames,
                        const Base::CString& _strName) const;
        // The globals the object of a member call may be, seen from the
        // namespace: those of its name when it is a global's name the check
        // resolves; none otherwise.
        std::vector<const CVariable*> Receivers(std::size_t _uFrom, const CCall& _call) const;
        // Whether a member of the type, declared in the class, may be
        // called: a function handle, or an object with an opCall or of a
        // type the check cannot tell.
        bool IsCallable(std::size_t _uClass, const CType& _type) const;
        // Whether the type, written in the class, names a function
        // definition of a class: bare, one of the class or a class it
        // derives from; scoped, one of the class the scope ends in, found
        // from the class's namespace outwards, or of a class that one
        // derives from.
        bool IsClassFuncdef(std::size_t _uClass, const CName& _name) const;
        bool CallsVariable(const CFunction& _function, const CCall& _call) const;

        std::vector<std::pair<std::size_t, Base::CString>> m_vecNamespaces;
        std::map<CKey, std::size_t> m_NamespaceIds;
        std::vector<CClass> m_vecClasses;
        std::multimap<CKey, std::size_t> m_ClassIds;
        // The namespaces that declare each name: a function, a variable or
        // property, a class.
        std::set<std::pair<Base::CString, std::size_t>> m_Declared;
        std::multimap<CKey, CVariable> m_GlobalVariables;
        std::set<CKey> m_Funcdefs;
        // The classes' member variables and properties by name: the class
        // and the type.
        std::multimap<Base::CString, std::pair<std::size_t, CType>> m_Fields;
        // The names of the fields whose value may be called, found by Judge.
        std::set<Base::CString> m_CallableFieldNames;
        std::vector<CFunction> m_vecFunctions;
        std::multimap<CKey, std::size_t> m_GlobalFunctions;
        std::multimap<Base::CString, std::size_t> m_MethodsByName;
        std::set<Base::CString> m_MethodNames;
        std::set<Base::CString> m_ApplicationProperties;
        std::set<Base::CString> m_ApplicationMethods;
        std::set<Base::CString> m_ApplicationCallableTypes;
    };
}
