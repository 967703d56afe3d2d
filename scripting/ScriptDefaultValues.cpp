/*
 * Checks the calls written inside parameters' default values across a whole script build.
 * Namespaces, classes, functions, fields and globals are recorded as the build declares them;
 * Judge then builds a graph where compiling a default value leads to the default values of the
 * functions its calls may reach. Calls on a cycle are refused as "DefaultCalls", calls whose stack
 * chain passes the depth limit as "DefaultDepth", and member calls that may reach a member
 * variable as "DefaultMemberCall". Where a name or type cannot be resolved, the widest candidate
 * set is taken, so doubt adds links rather than dropping them.
 */
#include "scripting/ScriptDefaultValues.h"

#include <algorithm>
#include <string>

namespace Scripting
{
    namespace
    {
        // The classes an inherited method is looked for in, at most; past
        // that the method is counted in every class.
        constexpr std::size_t AncestorLimit = 64;
        // The default values the calls that name their arguments may link
        // one by one, in the whole build; past that such a call counts every
        // default value from its first named argument on.
        constexpr std::size_t NamedLinkBudget = 65536;
    }

    // Entry zero is the root namespace; its parent None ends the outward walk in Nearest.
    CScriptDefaultValues::CScriptDefaultValues()
    {
        m_vecNamespaces.emplace_back(None, Base::CString());
    }

    // The id is the index that the entry takes, read before the push so the two agree. Example: on
    // a fresh object, Namespace(0, "A") gives 1, and a second call with the same key gives 1
    // again.
    std::size_t CScriptDefaultValues::Namespace(std::size_t _uParent, const Base::CString& _strName)
    {
        const auto inserted = m_NamespaceIds.emplace(CKey{_uParent, _strName}, m_vecNamespaces.size());
        if (inserted.second)
            m_vecNamespaces.emplace_back(_uParent, _strName);
        return inserted.first->second;
    }

    // Each call appends a new class whose id is its index, even for a name seen before. m_Declared
    // lets LookUp and AnyNameGroup find the name.
    std::size_t CScriptDefaultValues::AddClass(std::size_t _uNamespace, const Base::CString& _strName,
                                               std::vector<CName> _vecBases)
    {
        const std::size_t uId = m_vecClasses.size();
        m_vecClasses.push_back(CClass{_uNamespace, _strName, std::move(_vecBases), {}, {}, {}, {}});
        m_ClassIds.emplace(CKey{_uNamespace, _strName}, uId);
        m_Declared.emplace(_strName, _uNamespace);
        return uId;
    }

    void CScriptDefaultValues::AddGlobalFunctionName(std::size_t _uNamespace, const Base::CString& _strName)
    {
        m_Declared.emplace(_strName, _uNamespace);
    }

    void CScriptDefaultValues::AddGlobalVariable(std::size_t _uNamespace, const Base::CString& _strName,
                                                 const CType& _type)
    {
        // Keyed by namespace and name; Receivers and NameTargets find globals through this key.
        m_GlobalVariables.emplace(CKey{_uNamespace, _strName}, CVariable{_uNamespace, _type});
        m_Declared.emplace(_strName, _uNamespace);
    }

    void CScriptDefaultValues::AddFuncdef(std::size_t _uNamespace, const Base::CString& _strName)
    {
        // Stored as (namespace, name), the key form that Nearest's test checks in IsCallable.
        m_Funcdefs.emplace(_uNamespace, _strName);
    }

    void CScriptDefaultValues::AddClassFuncdef(std::size_t _uClass, const Base::CString& _strName)
    {
        m_vecClasses[_uClass].m_FuncdefNames.insert(_strName);
    }

    void CScriptDefaultValues::AddField(std::size_t _uClass, const Base::CString& _strName, const CType& _type)
    {
        // Indexed by field name alone across all classes, with the owning class and the type;
        // FieldGroup and CallsVariable look fields up by name only.
        m_Fields.emplace(_strName, std::make_pair(_uClass, _type));
        m_vecClasses[_uClass].m_FieldNames.insert(_strName);
    }

    void CScriptDefaultValues::AddMethodName(std::size_t _uClass, const Base::CString& _strName)
    {
        // Kept both per class, for MayInherit, and build-wide, for CallsVariable's fallback.
        m_vecClasses[_uClass].m_MethodNames.insert(_strName);
        m_MethodNames.insert(_strName);
    }

    // Names that the application registers, tracked by name only; CallsVariable weighs them with
    // the script's own names.
    void CScriptDefaultValues::AddApplicationMember(const Base::CString& _strName, bool _bProperty)
    {
        (_bProperty ? m_ApplicationProperties : m_ApplicationMethods).insert(_strName);
    }

    void CScriptDefaultValues::AddApplicationCallableType(const Base::CString& _strName)
    {
        m_ApplicationCallableTypes.insert(_strName);
    }

    void CScriptDefaultValues::Clear()
    {
        // The fresh object re-creates the root namespace. Only the three application sets are
        // moved over, so the script declarations are dropped and the application's registrations
        // survive.
        CScriptDefaultValues cleared;
        cleared.m_ApplicationProperties = std::move(m_ApplicationProperties);
        cleared.m_ApplicationMethods = std::move(m_ApplicationMethods);
        cleared.m_ApplicationCallableTypes = std::move(m_ApplicationCallableTypes);
        *this = std::move(cleared);
    }

    void CScriptDefaultValues::AddFunction(CFunction _function)
    {
        // The id is the index of the function in m_vecFunctions.
        const std::size_t uId = m_vecFunctions.size();
        if (_function.m_uClass == None)
        {
            // A global function's default values are compiled in its own
            // namespace.
            m_GlobalFunctions.emplace(CKey{_function.m_uContext, _function.m_strName}, uId);
            m_Declared.emplace(_function.m_strName, _function.m_uContext);
        }
        else
        {
            // Methods, constructors included under the class's name, are indexed per class and by
            // name across the build, for MethodGroup, ConstructorGroup and AnyClassGroup.
            m_vecClasses[_function.m_uClass].m_Methods.emplace(_function.m_strName, uId);
            m_MethodsByName.emplace(_function.m_strName, uId);
        }
        m_vecFunctions.push_back(std::move(_function));
    }

    // Follows the name's scope parts as child namespaces, starting from the root when the name is
    // absolute, and gives None as soon as one part is missing. Example: from namespace 3, A::B::f
    // finds (3, "A"), then (that id, "B").
    std::size_t CScriptDefaultValues::Descend(std::size_t _uFrom, const CName& _name) const
    {
        std::size_t uNamespace = _name.m_bAbsolute ? Global : _uFrom;
        for (const Base::CString& strPart : _name.m_vecScope)
        {
            const auto it = m_NamespaceIds.find(CKey{uNamespace, strPart});
            if (it == m_NamespaceIds.end())
                return None;
            uNamespace = it->second;
        }
        return uNamespace;
    }

    // Tries the scoped name from the start namespace, then from each parent outward, and returns
    // the first namespace whose key passes the test. Example: from A::B, X::f is tried as A::B::X,
    // then A::X, then X. An absolute name is tried once, from the root.
    template <class F>
    std::size_t CScriptDefaultValues::Nearest(std::size_t _uFrom, const CName& _name, F _test) const
    {
        for (std::size_t uLevel = _name.m_bAbsolute ? Global : _uFrom; uLevel != None;
             uLevel = _name.m_bAbsolute ? None : m_vecNamespaces[uLevel].first)
        {
            const std::size_t uNamespace = Descend(uLevel, _name);
            if (uNamespace != None && _test(CKey{uNamespace, _name.m_strName}))
                return uNamespace;
        }
        return None;
    }

    std::size_t CScriptDefaultValues::LookUp(std::size_t _uFrom, const CName& _name) const
    {
        // m_Declared holds (name, namespace) pairs, hence the swapped pair built from the key.
        return Nearest(_uFrom, _name,
                       [&](const CKey& _key) { return m_Declared.count(std::make_pair(_key.second, _key.first)) > 0; });
    }

    std::vector<std::size_t> CScriptDefaultValues::Classes(std::size_t _uFrom, const CName& _name) const
    {
        std::vector<std::size_t> vecClasses;
        // Takes every class of that name in the nearest namespace that has one.
        const std::size_t uNamespace =
            Nearest(_uFrom, _name, [&](const CKey& _key) { return m_ClassIds.count(_key) > 0; });
        const auto range = m_ClassIds.equal_range(CKey{uNamespace, _name.m_strName});
        for (auto it = range.first; it != range.second; ++it)
            vecClasses.push_back(it->second);
        return vecClasses;
    }

    std::vector<std::size_t> CScriptDefaultValues::TypeClasses(std::size_t _uFrom, const CType& _type,
                                                               bool& _bUnknown) const
    {
        _bUnknown = _type.m_bUnknown;
        // Only a script class type names classes; bUnknown tells callers to widen instead.
        if (!_type.m_bScriptClass)
            return {};
        return Classes(_uFrom, _type.m_Name);
    }

    // A breadth-first walk that resolves each base from the namespace of the class naming it.
    // Duplicates are skipped, so repeated or cyclic bases end the walk. Once the list grows past
    // AncestorLimit the loop stops and false is returned, and callers treat the member as possibly
    // anywhere. Example: a 65th ancestor ends the walk with false.
    bool CScriptDefaultValues::Ancestors(std::size_t _uClass, std::vector<std::size_t>& _vecAncestors) const
    {
        _vecAncestors.assign(1, _uClass);
        for (std::size_t i = 0; i < _vecAncestors.size() && _vecAncestors.size() <= AncestorLimit; ++i)
        {
            const CClass& type = m_vecClasses[_vecAncestors[i]];
            for (const CName& base : type.m_vecBases)
            {
                for (std::size_t uBase : Classes(type.m_uNamespace, base))
                {
                    if (std::find(_vecAncestors.begin(), _vecAncestors.end(), uBase) == _vecAncestors.end())
                        _vecAncestors.push_back(uBase);
                }
            }
        }
        return _vecAncestors.size() <= AncestorLimit;
    }

    // _pNames picks which per-class set is searched: methods, fields or funcdefs. An incomplete
    // ancestry answers true.
    bool CScriptDefaultValues::MayInherit(std::size_t _uClass, std::set<Base::CString> CClass::*_pNames,
                                          const Base::CString& _strName) const
    {
        std::vector<std::size_t> vecAncestors;
        if (!Ancestors(_uClass, vecAncestors))
            return true;
        for (std::size_t uAncestor : vecAncestors)
        {
            if ((m_vecClasses[uAncestor].*_pNames).count(_strName) > 0)
                return true;
        }
        return false;
    }

    // For a call written on an object, the receiver's name is resolved and the globals of that
    // name in the namespace found are returned; the result is empty when the name resolves to
    // something other than a global.
    std::vector<const CScriptDefaultValues::CVariable*> CScriptDefaultValues::Receivers(std::size_t _uFrom,
                                                                                       const CCall& _call) const
    {
        std::vector<const CVariable*> vecVariables;
        const std::size_t uNamespace = _call.m_bReceiver ? LookUp(_uFrom, _call.m_Receiver) : None;
        const auto variables = m_GlobalVariables.equal_range(CKey{uNamespace, _call.m_Receiver.m_strName});
        for (auto it = variables.first; it != variables.second; ++it)
            vecVariables.push_back(&it->second);
        return vecVariables;
    }

    // Whether a field of this type may be called with (). An unknown type may be called and a type
    // that is not a script class may not. Otherwise a registered callable type, a funcdef visible
    // from the class's namespace or a funcdef of the class answers yes, and after that a class of
    // the type that has or inherits opCall. Names are resolved from the namespace of the class
    // owning the field.
    bool CScriptDefaultValues::IsCallable(std::size_t _uClass, const CType& _type) const
    {
        if (_type.m_bUnknown)
            return true;
        if (!_type.m_bScriptClass)
            return false;
        const std::size_t uFrom = m_vecClasses[_uClass].m_uNamespace;
        if (m_ApplicationCallableTypes.count(_type.m_Name.m_strName) > 0 ||
            Nearest(uFrom, _type.m_Name, [&](const CKey& _key) { return m_Funcdefs.count(_key) > 0; }) != None ||
            IsClassFuncdef(_uClass, _type.m_Name))
            return true;
        bool bUnknown = false;
        for (std::size_t uClass : TypeClasses(uFrom, _type, bUnknown))
        {
            if (MayInherit(uClass, &CClass::m_MethodNames, "opCall"))
                return true;
        }
        return bUnknown;
    }

    bool CScriptDefaultValues::IsClassFuncdef(std::size_t _uClass, const CName& _name) const
    {
        // Classes do not nest: a scope's last part is the only one that may
        // name a class.
        std::vector<std::size_t> vecOwners(1, _uClass);
        // Example: "Outer::Callback" looks for funcdef "Callback" in class "Outer", resolved from
        // this class's namespace; an unscoped name is searched in this class and its ancestors.
        if (!_name.m_vecScope.empty())
        {
            CName owner = _name;
            owner.m_strName = owner.m_vecScope.back();
            owner.m_vecScope.pop_back();
            vecOwners = Classes(m_vecClasses[_uClass].m_uNamespace, owner);
        }
        for (std::size_t uOwner : vecOwners)
        {
            if (MayInherit(uOwner, &CClass::m_FuncdefNames, _name.m_strName))
                return true;
        }
        return false;
    }

    // Whether the call may reach a member variable rather than a method: one
    // of the object's class, when a global of a class of the build names
    // the object; otherwise one of any class or application type, when no
    // method of any has that name or when one of them holds a value that
    // may be called.
    bool CScriptDefaultValues::CallsVariable(const CFunction& _function, const CCall& _call) const
    {
        const Base::CString& strName = _call.m_Name.m_strName;
        const std::vector<const CVariable*> vecReceivers = Receivers(_function.m_uContext, _call);
        if (!vecReceivers.empty())
        {
            // Stays true only when every receiver resolves to classes whose ancestry is complete;
            // then the false below is final, and otherwise the build-wide test decides.
            bool bAllKnown = true;
            for (const CVariable* pReceiver : vecReceivers)
            {
                bool bUnknown = false;
                const std::vector<std::size_t> vecClasses =
                    TypeClasses(pReceiver->m_uNamespace, pReceiver->m_Type, bUnknown);
                bAllKnown &= !vecClasses.empty();
                for (std::size_t uClass : vecClasses)
                {
                    std::vector<std::size_t> vecAncestors;
                    bAllKnown &= Ancestors(uClass, vecAncestors);
                    bool bField = false;
                    bool bMethod = false;
                    for (std::size_t uAncestor : vecAncestors)
                    {
                        bField |= m_vecClasses[uAncestor].m_FieldNames.count(strName) > 0;
                        bMethod |= m_vecClasses[uAncestor].m_MethodNames.count(strName) > 0;
                    }
                    // A field the class reaches without a method of the same name means that the
                    // call reads the variable.
                    if (bField && !bMethod)
                        return true;
                }
            }
            if (bAllKnown)
                return false;
        }
        // Fallback on names alone: a field or application property with no method of that name, or
        // a field whose type may be called, which Judge gathers into m_CallableFieldNames.
        const bool bField = m_Fields.count(strName) > 0 || m_ApplicationProperties.count(strName) > 0;
        const bool bMethod = m_MethodNames.count(strName) > 0 || m_ApplicationMethods.count(strName) > 0;
        return (bField && !bMethod) || m_CallableFieldNames.count(strName) > 0;
    }

    // The graph of what compiles what: two nodes for each parameter from a
    // function's first default value on (its default value, and the default
    // values from it to the last parameter, which a call leaving it out
    // compiles one after the other), and one for each set of candidates of
    // a call. An edge that stands for a call carries the stack the call
    // adds.
    class CScriptDefaultValues::CGraph
    {
    public:
        // Judge runs Build, FindComponents and Refusals in that order, once per graph: components
        // need every edge, and Refusals relies on the order in which components come out.
        explicit CGraph(const CScriptDefaultValues& _values) : m_Values(_values) {}

        std::vector<CRefusal> Judge(std::size_t _uDepthLimit)
        {
            Build();
            FindComponents();
            return Refusals(_uDepthLimit);
        }

    private:
        // Index of the first parameter with a default value; the size of m_vecHasDefault when
        // there is none. Example: [false, true, true] gives 1.
        static std::size_t First(const CFunction& _function)
        {
            const auto it = std::find(_function.m_vecHasDefault.begin(), _function.m_vecHasDefault.end(), true);
            return static_cast<std::size_t>(it - _function.m_vecHasDefault.begin());
        }

        // Nodes come in pairs from First on: the default value at even offsets, the suffix right
        // after it. Example: first node 10 and First 1 put parameter 2 at 12 and its suffix at 13.
        // The parameter must not be below First.
        std::size_t DefaultNode(std::size_t _uFunction, std::size_t _uParameter) const
        {
            return m_vecFirstNode[_uFunction] + 2 * (_uParameter - First(m_Values.m_vecFunctions[_uFunction]));
        }

        std::size_t SuffixNode(std::size_t _uFunction, std::size_t _uParameter) const
        {
            return DefaultNode(_uFunction, _uParameter) + 1;
        }

        std::size_t NewNode()
        {
            m_vecNodes.emplace_back();
            return m_vecNodes.size() - 1;
        }

        void Link(std::size_t _uFrom, std::size_t _uTo, std::size_t _uWeight = 0, std::size_t _uCall = None)
        {
            m_vecNodes[_uFrom].m_vecEdges.push_back(CEdge{_uTo, _uWeight, _uCall});
        }

        void Build()
        {
            const std::vector<CFunction>& vecFunctions = m_Values.m_vecFunctions;
            m_vecFirstNode.resize(vecFunctions.size());
            for (std::size_t i = 0; i < vecFunctions.size(); ++i)
            {
                m_vecFirstNode[i] = m_vecNodes.size();
                const std::size_t uFirst = First(vecFunctions[i]);
                // Reserves the pairs of every function before any edge is drawn, because Targets
                // may link into the nodes of any function.
                m_vecNodes.resize(m_vecNodes.size() + 2 * (vecFunctions[i].m_uParameters - uFirst));
            }
            for (std::size_t i = 0; i < vecFunctions.size(); ++i)
            {
                const CFunction& function = vecFunctions[i];
                for (std::size_t k = First(function); k < function.m_uParameters; ++k)
                {
                    if (function.m_vecHasDefault[k])
                    {
                        // The stack the default value needs for itself; Refusals starts that
                        // node's depth from here.
                        m_vecNodes[DefaultNode(i, k)].m_uDepth = function.m_vecDefaults[k].m_uDepth;
                        // A suffix compiles its own default and then goes on to the next one.
                        // These edges carry no call and no weight, so they add no stack and are
                        // never refused themselves.
                        Link(SuffixNode(i, k), DefaultNode(i, k));
                    }
                    if (k + 1 < function.m_uParameters)
                        Link(SuffixNode(i, k), SuffixNode(i, k + 1));
                }
            }
            // Calls are linked only after all function nodes exist; the groups that Targets
            // creates are appended behind them.
            for (std::size_t i = 0; i < vecFunctions.size(); ++i)
            {
                const CFunction& function = vecFunctions[i];
                for (std::size_t k = First(function); k < function.m_uParameters; ++k)
                {
                    if (!function.m_vecHasDefault[k])
                        continue;
                    for (const CCall& call : function.m_vecDefaults[k].m_vecCalls)
                    {
                        // The call's index, stored on its edges so that a refusal can be traced to
                        // the call and its function; all edges of one call carry the same weight.
                        const std::size_t uCall = m_vecCalls.size();
                        m_vecCalls.emplace_back(&call, i);
                        for (std::size_t uTarget : Targets(function, call))
                            Link(DefaultNode(i, k), uTarget, call.m_uWeight, uCall);
                    }
                }
            }
        }

        // The nodes of the candidates the call may reach.
        std::vector<std::size_t> Targets(const CFunction& _function, const CCall& _call)
        {
            std::vector<std::size_t> vecTargets;
            const std::size_t uFrom = _function.m_uContext;
            switch (_call.m_eKind)
            {
            case ECall::Name:
            case ECall::IndexName:
            {
                // A resolved name reaches only what its namespace holds; an unresolved one reaches
                // what every declaring namespace holds.
                const std::size_t uNamespace = m_Values.LookUp(uFrom, _call.m_Name);
                if (uNamespace != None)
                    NameTargets(uNamespace, _call, vecTargets);
                else
                    vecTargets.push_back(AnyNameGroup(_call));
                break;
            }
            case ECall::Member:
            {
                // A method of the object's class, when the object is a
                // global's name the check resolves; of any class otherwise.
                const std::vector<const CVariable*> vecReceivers = m_Values.Receivers(uFrom, _call);
                for (const CVariable* pReceiver : vecReceivers)
                    ObjectGroups(pReceiver->m_uNamespace, pReceiver->m_Type, _call.m_Name.m_strName, _call,
                                 vecTargets);
                if (vecReceivers.empty())
                    vecTargets.push_back(AnyClassGroup(_call.m_Name.m_strName, _call));
                // Added even when receivers resolve, because the member may be a field whose value
                // is called.
                vecTargets.push_back(FieldGroup(_call.m_Name.m_strName, "opCall", _call));
                break;
            }
            case ECall::IndexMember:
                vecTargets.push_back(FieldGroup(_call.m_Name.m_strName, "opIndex", _call));
                break;
            case ECall::Invoke:
                vecTargets.push_back(AnyClassGroup("opCall", _call));
                break;
            case ECall::IndexExpression:
                vecTargets.push_back(AnyClassGroup("opIndex", _call));
                break;
            }
            return vecTargets;
        }

        // What a call of the name (Name) or an index of it (IndexName)
        // reaches where the name is the namespace's: its functions and
        // constructors, the opCall or opIndex of its globals.
        void NameTargets(std::size_t _uNamespace, const CCall& _call, std::vector<std::size_t>& _vecTargets)
        {
            const CKey key{_uNamespace, _call.m_Name.m_strName};
            const bool bCall = _call.m_eKind == ECall::Name;
            // An index of a name (IndexName) skips functions and constructors and reaches only the
            // opIndex of globals.
            if (bCall)
            {
                _vecTargets.push_back(FunctionGroup(key, _call));
                const auto classes = m_Values.m_ClassIds.equal_range(key);
                for (auto it = classes.first; it != classes.second; ++it)
                    _vecTargets.push_back(ConstructorGroup(it->second, _call));
            }
            const auto variables = m_Values.m_GlobalVariables.equal_range(key);
            for (auto it = variables.first; it != variables.second; ++it)
                ObjectGroups(it->second.m_uNamespace, it->second.m_Type, bCall ? "opCall" : "opIndex", _call,
                             _vecTargets);
        }

        // A name the check cannot resolve: what it reaches in every
        // namespace that declares it, the methods of that name in any class,
        // and the opCall or opIndex of the members of that name.
        std::size_t AnyNameGroup(const CCall& _call)
        {
            const Base::CString& strName = _call.m_Name.m_strName;
            const bool bCall = _call.m_eKind == ECall::Name;
            // This group links to other groups, not to functions, so its lambda ignores the
            // candidate callback. Declarations are read from (name, Global) onward for as long as
            // the name matches.
            return Group(Base::CString(bCall ? "N(" : "N[") + strName, _call, [&](auto, auto _group) {
                std::vector<std::size_t> vecTargets;
                for (auto it = m_Values.m_Declared.lower_bound(std::make_pair(strName, Global));
                     it != m_Values.m_Declared.end() && it->first == strName; ++it)
                    NameTargets(it->second, _call, vecTargets);
                if (bCall)
                    vecTargets.push_back(AnyClassGroup(strName, _call));
                vecTargets.push_back(FieldGroup(strName, bCall ? "opCall" : "opIndex", _call));
                for (std::size_t uTarget : vecTargets)
                    _group(uTarget);
            });
        }

        // Example: GroupKey("F", 3, "f") gives "F3|f".
        static Base::CString GroupKey(const char* _szKind, std::size_t _uId, const Base::CString& _strName)
        {
            Base::CString strKey(_szKind);
            strKey += std::to_string(_uId);
            strKey += "|";
            strKey += _strName;
            return strKey;
        }

        // The arguments of a call, as part of a group's key.
        static Base::CString Arity(const CCall& _call)
        {
            // Positional count, then the named arguments in call order. Example: two positional
            // and a named x give "2,x".
            Base::CString strArity = Base::CString(std::to_string(_call.m_uPositional));
            for (const Base::CString& strNamed : _call.m_vecNamed)
                strArity += "," + strNamed;
            return strArity;
        }

        // The group's node, made with the candidates the function lists
        // when new.
        template <class F>
        std::size_t Group(const Base::CString& _strKey, const CCall& _call, F _listCandidates)
        {
            // The key includes the arity, because which default values get compiled depends on the
            // call's argument shape. The node is entered into m_Groups before its candidates are
            // listed, so a listing that reaches the same group gets the existing node instead of
            // recursing without end.
            const Base::CString strKey = _strKey + "|" + Arity(_call);
            const auto it = m_Groups.find(strKey);
            if (it != m_Groups.end())
                return it->second;
            const std::size_t uNode = NewNode();
            m_Groups.emplace(strKey, uNode);
            _listCandidates([&](std::size_t _uFunction) { LinkCandidate(uNode, _uFunction, _call); },
                            [&](std::size_t _uGroup) { Link(uNode, _uGroup); });
            return uNode;
        }

        std::size_t FunctionGroup(const CKey& _key, const CCall& _call)
        {
            return Group(GroupKey("F", _key.first, _key.second), _call, [&](auto _candidate, auto) {
                const auto range = m_Values.m_GlobalFunctions.equal_range(_key);
                for (auto it = range.first; it != range.second; ++it)
                    _candidate(it->second);
            });
        }

        std::size_t ConstructorGroup(std::size_t _uClass, const CCall& _call)
        {
            // Constructors are the class's methods that carry the class's own name.
            return Group(GroupKey("C", _uClass, Base::CString()), _call, [&](auto _candidate, auto) {
                const CClass& type = m_Values.m_vecClasses[_uClass];
                const auto range = type.m_Methods.equal_range(type.m_strName);
                for (auto it = range.first; it != range.second; ++it)
                    _candidate(it->second);
            });
        }

        // The methods of the name in the class and the classes it derives
        // from, or in every class when there are too many of those.
        std::size_t MethodGroup(std::size_t _uClass, const Base::CString& _strMethod, const CCall& _call)
        {
            std::vector<std::size_t> vecAncestors;
            // With too many ancestors the class group widens to the method of that name in any
            // class.
            if (!m_Values.Ancestors(_uClass, vecAncestors))
                return AnyClassGroup(_strMethod, _call);
            return Group(GroupKey("M", _uClass, _strMethod), _call, [&](auto _candidate, auto) {
                for (std::size_t uAncestor : vecAncestors)
                {
                    const auto range = m_Values.m_vecClasses[uAncestor].m_Methods.equal_range(_strMethod);
                    for (auto it = range.first; it != range.second; ++it)
                        _candidate(it->second);
                }
            });
        }

        std::size_t AnyClassGroup(const Base::CString& _strMethod, const CCall& _call)
        {
            return Group("A" + _strMethod, _call, [&](auto _candidate, auto) {
                const auto range = m_Values.m_MethodsByName.equal_range(_strMethod);
                for (auto it = range.first; it != range.second; ++it)
                    _candidate(it->second);
            });
        }

        // The operator of the objects of a type, resolved from the namespace.
        void ObjectGroups(std::size_t _uNamespace, const CType& _type, const Base::CString& _strMethod,
                          const CCall& _call, std::vector<std::size_t>& _vecTargets)
        {
            bool bUnknown = false;
            for (std::size_t uClass : m_Values.TypeClasses(_uNamespace, _type, bUnknown))
                _vecTargets.push_back(MethodGroup(uClass, _strMethod, _call));
            // An unresolved type could be any class, so the operator of any class is added.
            if (bUnknown)
                _vecTargets.push_back(AnyClassGroup(_strMethod, _call));
        }

        // The operator of the members of the name, in any class.
        std::size_t FieldGroup(const Base::CString& _strField, const Base::CString& _strOperator, const CCall& _call)
        {
            // The group joins the operator groups of the types of all fields with this name,
            // whichever class holds them.
            return Group("D" + _strField + "|" + _strOperator, _call, [&](auto, auto _group) {
                std::vector<std::size_t> vecTargets;
                const auto range = m_Values.m_Fields.equal_range(_strField);
                for (auto it = range.first; it != range.second; ++it)
                    ObjectGroups(m_Values.m_vecClasses[it->second.first].m_uNamespace, it->second.second,
                                 _strOperator, _call, vecTargets);
                for (std::size_t uTarget : vecTargets)
                    _group(uTarget);
            });
        }

        // Links the group to the default values the call compiles when it
        // reaches the function: those of the parameters it leaves out.
        void LinkCandidate(std::size_t _uGroup, std::size_t _uFunction, const CCall& _call)
        {
            const CFunction& function = m_Values.m_vecFunctions[_uFunction];
            const std::size_t uFirst = First(function);
            const std::size_t uCount = function.m_uParameters;
            const std::size_t uPositional = _call.m_uPositional;
            const std::size_t uNamed = _call.m_vecNamed.size();
            // Without named arguments, a call of p arguments compiles the defaults from p on.
            // Example: with 4 parameters and defaults from 2, a 2-argument call links suffix 2; a
            // 1-argument or 4-argument call links nothing.
            if (uNamed == 0)
            {
                if (uPositional >= uFirst && uPositional < uCount)
                    Link(_uGroup, SuffixNode(_uFunction, uPositional));
                return;
            }
            // The total must fit the function; uFrom is where leaving parameters out begins.
            if (uPositional + uNamed > uCount || uPositional + uNamed < uFirst)
                return;
            const std::size_t uFrom = std::max(uPositional, uFirst);
            if (uFrom >= uCount)
                return;
            const std::size_t uCost = uCount - uFrom + uNamed;
            // The budget is shared by the whole graph. When it runs out, the whole suffix is
            // linked, which may add default values that the named arguments would have covered.
            if (uCost > m_uNamedBudget)
            {
                Link(_uGroup, SuffixNode(_uFunction, uFrom));
                return;
            }
            m_uNamedBudget -= uCost;
            std::vector<Base::CString> vecNamed = _call.m_vecNamed;
            std::sort(vecNamed.begin(), vecNamed.end());
            // Links each default from uFrom on whose parameter is not named. Example: f(a, b = 1,
            // c = 2, d = 3) called as f(1, d: 5) costs 4 − 1 + 1 = 4 and links the defaults of b
            // and c.
            for (std::size_t n = uFrom; n < uCount; ++n)
            {
                if (function.m_vecHasDefault[n] &&
                    !std::binary_search(vecNamed.begin(), vecNamed.end(), function.m_vecParameterNames[n]))
                    Link(_uGroup, DefaultNode(_uFunction, n));
            }
        }

        // Tarjan's strongly connected components, without recursion; they
        // come out each after every component it reaches.
        void FindComponents()
        {
            const std::size_t uCount = m_vecNodes.size();
            std::vector<std::size_t> vecIndex(uCount, None);
            std::vector<std::size_t> vecLow(uCount, 0);
            std::vector<bool> vecOnStack(uCount, false);
            std::vector<std::size_t> vecStack;
            std::vector<std::pair<std::size_t, std::size_t>> vecPath;
            m_vecComponent.assign(uCount, None);
            std::size_t uNext = 0;
            for (std::size_t uRoot = 0; uRoot < uCount; ++uRoot)
            {
                if (vecIndex[uRoot] != None)
                    continue;
                // vecPath replaces recursion: each entry is a node and the index of its next edge
                // to follow.
                vecPath.emplace_back(uRoot, 0);
                vecIndex[uRoot] = vecLow[uRoot] = uNext++;
                vecStack.push_back(uRoot);
                vecOnStack[uRoot] = true;
                while (!vecPath.empty())
                {
                    // The reference is bound to the back entry; once a child is pushed, the loop
                    // continues at once without touching it again.
                    auto& [uNode, uEdge] = vecPath.back();
                    const std::vector<CEdge>& vecEdges = m_vecNodes[uNode].m_vecEdges;
                    if (uEdge < vecEdges.size())
                    {
                        const std::size_t uTarget = vecEdges[uEdge++].m_uTarget;
                        if (vecIndex[uTarget] == None)
                        {
                            vecIndex[uTarget] = vecLow[uTarget] = uNext++;
                            vecStack.push_back(uTarget);
                            vecOnStack[uTarget] = true;
                            vecPath.emplace_back(uTarget, 0);
                        }
                        else if (vecOnStack[uTarget])
                            vecLow[uNode] = std::min(vecLow[uNode], vecIndex[uTarget]);
                        continue;
                    }
                    const std::size_t uDone = uNode;
                    vecPath.pop_back();
                    // A finished child passes its low link up to its parent, as the recursive form
                    // does on return.
                    if (!vecPath.empty())
                        vecLow[vecPath.back().first] = std::min(vecLow[vecPath.back().first], vecLow[uDone]);
                    // A node whose low link is its own index is a component root; the stack down
                    // to it is one component.
                    if (vecLow[uDone] != vecIndex[uDone])
                        continue;
                    const std::size_t uComponent = m_vecComponents.size();
                    m_vecComponents.emplace_back();
                    std::size_t uMember = None;
                    do
                    {
                        uMember = vecStack.back();
                        vecStack.pop_back();
                        vecOnStack[uMember] = false;
                        m_vecComponent[uMember] = uComponent;
                        m_vecComponents.back().push_back(uMember);
                    } while (uMember != uDone);
                }
            }
        }

        std::vector<CRefusal> Refusals(std::size_t _uDepthLimit)
        {
            // A null entry means the call has not been refused; reasons are string literals.
            std::vector<const char*> vecRefused(m_vecCalls.size(), nullptr);
            // The stack a node's compilation takes, and whether a refusal
            // below it already stops the build.
            std::vector<std::size_t> vecDepth(m_vecNodes.size(), 0);
            std::vector<bool> vecStopped(m_vecNodes.size(), false);
            for (const std::vector<std::size_t>& vecMembers : m_vecComponents)
            {
                // A single node counts as a cycle only when it links to itself.
                bool bCycle = vecMembers.size() > 1;
                for (const CEdge& edge : m_vecNodes[vecMembers.front()].m_vecEdges)
                    bCycle |= edge.m_uTarget == vecMembers.front();
                if (bCycle)
                {
                    // Every node of a cycle is stopped, and only call edges that stay inside the
                    // component are refused, which names the calls on the cycle rather than its
                    // callers.
                    for (std::size_t uNode : vecMembers)
                    {
                        vecStopped[uNode] = true;
                        for (const CEdge& edge : m_vecNodes[uNode].m_vecEdges)
                        {
                            if (edge.m_uCall != None && m_vecComponent[edge.m_uTarget] == m_vecComponent[uNode])
                                vecRefused[edge.m_uCall] = "DefaultCalls";
                        }
                    }
                    continue;
                }
                const std::size_t uNode = vecMembers.front();
                vecDepth[uNode] = m_vecNodes[uNode].m_uDepth;
                for (const CEdge& edge : m_vecNodes[uNode].m_vecEdges)
                {
                    // A target that is already stopped stops this node without adding depth or a
                    // new refusal, so each problem is reported at its source.
                    if (vecStopped[edge.m_uTarget])
                    {
                        vecStopped[uNode] = true;
                        continue;
                    }
                    // Targets belong to components that came out earlier, so their depths are
                    // final. Example: limit 10, weight 3 and target depth 8 give 11, and the call
                    // is refused.
                    const std::size_t uDepth = edge.m_uWeight + vecDepth[edge.m_uTarget];
                    if (edge.m_uCall != None && uDepth > _uDepthLimit)
                    {
                        // A call has several edges, and the first reason found is kept.
                        if (!vecRefused[edge.m_uCall])
                            vecRefused[edge.m_uCall] = "DefaultDepth";
                        vecStopped[uNode] = true;
                        continue;
                    }
                    vecDepth[uNode] = std::max(vecDepth[uNode], uDepth);
                }
            }
            for (std::size_t i = 0; i < m_vecCalls.size(); ++i)
            {
                const CCall& call = *m_vecCalls[i].first;
                // Calls refused for a cycle or for depth are left as they are; this test only adds
                // member calls that may read a variable.
                if (!vecRefused[i] && call.m_eKind == ECall::Member &&
                    m_Values.CallsVariable(m_Values.m_vecFunctions[m_vecCalls[i].second], call))
                    vecRefused[i] = "DefaultMemberCall";
            }
            std::vector<CRefusal> vecRefusals;
            for (std::size_t i = 0; i < m_vecCalls.size(); ++i)
            {
                if (!vecRefused[i])
                    continue;
                const CCall& call = *m_vecCalls[i].first;
                const CFunction& function = m_Values.m_vecFunctions[m_vecCalls[i].second];
                Base::CString strOwner = function.m_strName;
                // Methods show as "Shape::Draw"; constructors, whose name equals the class's, show
                // as "Shape".
                if (function.m_uClass != None && function.m_strName != m_Values.m_vecClasses[function.m_uClass].m_strName)
                    strOwner = m_Values.m_vecClasses[function.m_uClass].m_strName + "::" + strOwner;
                vecRefusals.push_back(CRefusal{call.m_Place, vecRefused[i], strOwner, call.m_strText});
            }
            return vecRefusals;
        }

        const CScriptDefaultValues& m_Values;
        std::vector<CNode> m_vecNodes;
        std::vector<std::size_t> m_vecFirstNode;
        // Each call, with the function whose default value makes it.
        std::vector<std::pair<const CCall*, std::size_t>> m_vecCalls;
        // Group key to node, so equal candidate sets with the same argument shape share one node.
        std::map<Base::CString, std::size_t> m_Groups;
        std::size_t m_uNamedBudget = NamedLinkBudget;
        // Component id of each node, for telling whether an edge stays inside a cycle.
        std::vector<std::size_t> m_vecComponent;
        // Components in the order Tarjan emits them, each after all those it reaches.
        std::vector<std::vector<std::size_t>> m_vecComponents;
    };

    std::vector<CScriptDefaultValues::CRefusal> CScriptDefaultValues::Judge(std::size_t _uDepthLimit)
    {
        // Filled before the graph because CallsVariable in Refusals reads it. A name is tested
        // only until one field of that name proves callable.
        m_CallableFieldNames.clear();
        for (const auto& [strName, field] : m_Fields)
        {
            if (m_CallableFieldNames.count(strName) == 0 && IsCallable(field.first, field.second))
                m_CallableFieldNames.insert(strName);
        }
        return CGraph(*this).Judge(_uDepthLimit);
    }
}
