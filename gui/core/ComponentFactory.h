#pragma once

#include "base/Assert.h"
#include "base/CRCString.h"
#include "base/DataNode.h"
#include "base/TypeInfo.h"
#include "gui/core/BuildReports.h"
#include "gui/core/GuiCommand.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace GUI
{
    class CCreationCommand;
    class CWindow;

    // A node of a template's command tree; its command may be null (a line
    // the interpreter did not know).
    using CCommandNode = Base::CDataNode<CGuiCommand*>;

    // The state of one instantiation: the window each node made, the root
    // window, the commands' context and the name asked for.
    class CCommandTreeVisitContext
    {
    public:
        CCommandTreeVisitContext(const Base::CCRCString& _instanceName, CBuildReports& _reports)
            : m_InstanceName(_instanceName)
        {
            m_Context.SetBuildReports(&_reports);
        }

        std::map<const CCommandNode*, CWindow*> m_Windows;
        CWindow* m_pRootWindow = nullptr;
        CGuiCommandContext m_Context;
        Base::CCRCString m_InstanceName;
    };

    // The map of component types, the GUI's templates: each a command tree
    // that, run from its root, creates a window with its children and sets
    // their properties. The factory owns every tree and every command in
    // them; the windows it creates belong to the caller.
    class CComponentFactory
    {
    public:
        // How many instantiations may run inside one another: deeper chains
        // of base types are refused.
        static constexpr std::uint32_t MaxNesting = 64;
        // How many windows one instantiation may make, those of its nested
        // base and child instantiations included. Far above any real form:
        // a few small types that name each other twice a level would
        // otherwise double the windows at every level.
        static constexpr std::uint32_t MaxWindows = 10000;
        // How many lines one instantiation may run, those of its nested
        // instantiations included: every line of a type counts once for
        // each window of the type, so that what a type's lines cost is paid
        // at most this many times however many windows carry it.
        static constexpr std::uint32_t MaxLines = 500000;
        // How many bytes of text (texts and names, see
        // CGuiCommand::GetTextBytes) the lines of one instantiation may
        // give its windows, each of which keeps a copy.
        static constexpr std::size_t MaxTextBytes = 32u << 20;
        // What the last top-level instantiation did, or the one running.
        struct CInstanceWork
        {
            std::uint32_t m_uWindows = 0;
            std::uint32_t m_uLines = 0;
            std::size_t m_uTextBytes = 0;
        };

        CComponentFactory() = default;
        // Removes every type.
        ~CComponentFactory();
        CComponentFactory(const CComponentFactory&) = delete;
        CComponentFactory& operator=(const CComponentFactory&) = delete;

        // Registers the 29 built-in types, each a one-node tree of its typed
        // creation command. Returns true.
        bool Init();

        // Registers a copy of the tree's shape under the name, replacing
        // (and deleting) any type of that name. The commands are shared with
        // the source and belong to the factory from now on: the caller drops
        // its nodes without deleting them. The file the type comes from, when
        // given, is named by every report its instantiation makes ("while
        // applying <file>").
        // _strTypeText: the type's name as its file writes it, which the
        // components built from it give in late reports (CWindow::SetOrigin,
        // one text that every window of the type shares).
        // _bSourceOnDisk: the source is a file on disk, loaded in the
        // context "loading <file>", rather than data the program holds (the
        // built-in "DefaultCCI"): a report of a type nobody describes is
        // kept for the error blocks under that context.
        void AddType(const Base::CCRCString& _name, const CCommandNode& _root,
                     const Base::CString& _strSourceFile = Base::CString(),
                     const Base::CString& _strTypeText = Base::CString(), bool _bSourceOnDisk = false);
        // Deletes the type's tree and commands; nothing for an unknown name.
        void RemoveType(const Base::CCRCString& _name);
        // Removes every type.
        void Clear();
        // The type's root node, null for an unknown name.
        const CCommandNode* FindType(const Base::CCRCString& _name) const;
        std::size_t GetTypeCount() const { return m_Types.size(); }

        // Reports (not fatal) a registered type whose base type, the type
        // its tree's root creates, is not registered, naming the file and
        // the line that names the base: for a file just loaded, whose types
        // may never be built. Nothing for a known base, a root that names no
        // type, or a name that is not registered. Each report is counted in
        // _reports and made only while that tells it.
        void ReportUnknownBase(const Base::CCRCString& _name, Base::CBoundedReport& _reports) const;
        // The check a type of unknown base fails.
        static constexpr const char* UnknownBaseCheck = "FindType(baseName)";

        // Builds a new instance of the type and gives its root window the
        // instance name. Null for a tree that makes no window. Null with a
        // report for a type that is not registered, asked for from outside
        // any instantiation (one asked for by a line is reported with the
        // line): the report names the type (_strTypeText, as the caller
        // writes it, or the name's CRC) and the sources loaded, and is kept
        // for the error blocks under each loaded file's context, since the
        // type's description may be what a damaged file lost; an empty name
        // is not reported. Null with a report for a type met again inside its
        // own instantiation or nested too deeply. Ends the program (a fatal
        // check naming the type and its file) before the instantiation would
        // make more than MaxWindows windows, run more than MaxLines lines or
        // give more than MaxTextBytes bytes of text.
        //
        // The tree runs depth first, each node before its children. A node
        // without command is skipped and its children run; a creation that
        // makes no window skips its subtree, and is reported (its type, the
        // file and the line) unless it names no type; a property with no
        // current window is reported and skipped. A new window joins the
        // window of the nearest ancestor node that made one, or becomes the
        // root; a further window with nowhere to go is reported and
        // destroyed. Within one top-level instantiation a line makes each of
        // these reports once, however many windows run it (CBuildReports);
        // a type's unknown base is reported once from the type's AddType
        // on, however many instances build it. Reports give long names
        // shortened (Base::ReportedName).
        CWindow* CreateComponent(const Base::CCRCString& _typeName, const Base::CCRCString& _instanceName,
                                 const Base::CString& _strTypeText = Base::CString());
        const CInstanceWork& GetInstanceWork() const { return m_Work; }

        // Destroys the window and its subtree, children first, each after it
        // has left its parent. Null is ignored.
        static void DestroyComponent(CWindow* _pWindow);
        // A window just created, as the class asked for. A window of another
        // class is reported as a bad cast and destroyed with its subtree,
        // since nobody owns it yet; null for it and for null.
        template <class T>
        static T* CastOrDestroy(CWindow* _pWindow)
        {
            if (!_pWindow)
                return nullptr;
            T* pTyped = Base::DynamicCast<T>(_pWindow);
            if (!Base::Verify(pTyped != nullptr, "!_bAssertIfNULL || (_bAssertIfNULL && p)",
                              "Bad cast, object type is not this one"))
                DestroyComponent(_pWindow);
            return pTyped;
        }
        // Deletes the command of the node and of every node below it.
        static void ReleaseCommands(CCommandNode& _node);

    private:
        void ExecuteTree(const CCommandNode& _node, CCommandTreeVisitContext& _visit);
        // Runs the node's command; false when its subtree must not run.
        bool ExecuteNode(const CCommandNode& _node, CCommandTreeVisitContext& _visit);
        // The type's name as its file writes it (Base::ReportedName), or its CRC
        // in hexadecimal.
        Base::CString NameOf(const Base::CCRCString& _typeName) const;
        // Reports, once for its line, a creation that made no window.
        void ReportNotBuilt(const CCommandNode& _node);
        // "Component type <owner>: <what> in <file> at line <line>", the
        // file and the line left out when unknown.
        Base::CString CreationReport(const Base::CCRCString& _ownerType, const CCreationCommand& _creation,
                                     const Base::CString& _strWhat) const;
        // The report of CreateComponent for a type that is not registered.
        void ReportUndescribed(const Base::CCRCString& _typeName, const Base::CString& _strTypeText) const;

        std::map<Base::CCRCString, CCommandNode*> m_Types;
        // The file each type read from a file comes from.
        std::map<Base::CCRCString, Base::CString> m_SourceFiles;
        std::map<Base::CCRCString, Base::CString> m_TypeTexts;
        // "<name> of <file>" of the types read from a file that have built
        // a window, which every window built from the type shares
        // (CWindow::GetOrigin).
        std::map<Base::CCRCString, std::shared_ptr<const Base::CString>> m_Origins;
        // The types whose unknown base a build has reported since they were
        // added.
        std::set<Base::CCRCString> m_UnknownBasesReported;
        // The sources the registered types come from, each with how many
        // of them it holds: those a report of a type nobody describes names.
        struct CSource
        {
            std::uint32_t m_uTypes = 0;
            bool m_bOnDisk = false;
        };
        std::map<Base::CString, CSource> m_Sources;
        // The types being instantiated, outermost first.
        std::vector<Base::CCRCString> m_vecBuilding;
        // What the outermost instantiation running has done so far.
        CInstanceWork m_Work;
        CBuildReports m_Reports;
        // The file the innermost instantiation running names in reports,
        // empty when none does: a nested one from the same file adds no
        // second line naming it.
        Base::CString m_strApplying;
    };
}
