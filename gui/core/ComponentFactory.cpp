#include "gui/core/ComponentFactory.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "engine/resources/LoaderSupport.h"
#include "gui/core/BuiltInTypes.h"
#include "gui/core/CreationCommand.h"
#include "gui/core/Window.h"

#include <algorithm>
#include <memory>

namespace GUI
{
    namespace
    {
        // Type names are kept only as CRCs, so reports name them by value.
        Base::CString TypeText(const Base::CCRCString& _name)
        {
            return Base::ConvertToHexString(_name.GetValue());
        }
    }

    CComponentFactory::~CComponentFactory()
    {
        Clear();
    }

    bool CComponentFactory::Init()
    {
#define HM_GUI_ADD_BUILT_IN_TYPE(Keyword, WidgetClass)                                  \
    {                                                                                   \
        const Base::CCRCString name(#Keyword);                                          \
        CCommandNode root;                                                              \
        root.GetData() = new CTypedCreationCommand<WidgetClass>(name);                  \
        AddType(name, root);                                                            \
    }
        HM_GUI_BUILT_IN_TYPES(HM_GUI_ADD_BUILT_IN_TYPE)
#undef HM_GUI_ADD_BUILT_IN_TYPE
        return true;
    }

    void CComponentFactory::AddType(const Base::CCRCString& _name, const CCommandNode& _root,
                                    const Base::CString& _strSourceFile, const Base::CString& _strTypeText,
                                    bool _bSourceOnDisk)
    {
        RemoveType(_name);
        CCommandNode* pRoot = new CCommandNode();
        _root.CopyTo(*pRoot, true);
        m_Types[_name] = pRoot;
        if (!_strSourceFile.empty())
        {
            m_SourceFiles[_name] = _strSourceFile;
            CSource& source = m_Sources[_strSourceFile];
            ++source.m_uTypes;
            source.m_bOnDisk = _bSourceOnDisk;
        }
        if (!_strTypeText.empty())
            m_TypeTexts[_name] = _strTypeText;
    }

    void CComponentFactory::RemoveType(const Base::CCRCString& _name)
    {
        std::map<Base::CCRCString, CCommandNode*>::iterator oIter = m_Types.find(_name);
        if (oIter == m_Types.end())
            return;
        CCommandNode* pRoot = oIter->second;
        // Before the type goes: the name may be its key.
        const auto itSource = m_SourceFiles.find(_name);
        if (itSource != m_SourceFiles.end())
        {
            const auto itCount = m_Sources.find(itSource->second);
            if (itCount != m_Sources.end() && --itCount->second.m_uTypes == 0)
                m_Sources.erase(itCount);
            m_SourceFiles.erase(itSource);
        }
        m_TypeTexts.erase(_name);
        m_Origins.erase(_name);
        m_UnknownBasesReported.erase(_name);
        m_Types.erase(oIter);
        ReleaseCommands(*pRoot);
        pRoot->DestroyAllChildren();
        delete pRoot;
    }

    void CComponentFactory::Clear()
    {
        while (!m_Types.empty())
            RemoveType(m_Types.begin()->first);
    }

    const CCommandNode* CComponentFactory::FindType(const Base::CCRCString& _name) const
    {
        std::map<Base::CCRCString, CCommandNode*>::const_iterator oIter = m_Types.find(_name);
        return oIter != m_Types.end() ? oIter->second : nullptr;
    }

    // Returns null, reporting a type that is not registered when no
    // instantiation asks for it.
    CWindow* CComponentFactory::CreateComponent(const Base::CCRCString& _typeName,
                                                const Base::CCRCString& _instanceName,
                                                const Base::CString& _strTypeText)
    {
        if (m_vecBuilding.empty())
        {
            m_Work = CInstanceWork();
            m_Reports.Clear();
        }
        const CCommandNode* pRoot = FindType(_typeName);
        if (!pRoot)
        {
            // A line's creation is reported by the line (ReportNotBuilt).
            if (m_vecBuilding.empty())
                ReportUndescribed(_typeName, _strTypeText);
            return nullptr;
        }
        if (std::find(m_vecBuilding.begin(), m_vecBuilding.end(), _typeName) != m_vecBuilding.end())
        {
            static const char s_szBuilding[] = "!IsBuilding(_typeName)";
            if (m_Reports.IsFirst(s_szBuilding))
                Base::Verify(false, s_szBuilding, "Component type " + TypeText(_typeName) + " is built from itself");
            return nullptr;
        }
        if (m_vecBuilding.size() >= MaxNesting)
        {
            static const char s_szNesting[] = "m_vecBuilding.size() < MaxNesting";
            if (m_Reports.IsFirst(s_szNesting))
                Base::Verify(false, s_szNesting,
                             "Component type " + TypeText(_typeName) + " has too many levels of base types");
            return nullptr;
        }

        // Reports of the type's commands (a property given to a window of
        // the wrong kind, among others) name the file the type comes from,
        // once however deep the types of one file nest.
        const std::map<Base::CCRCString, Base::CString>::const_iterator itSource = m_SourceFiles.find(_typeName);
        std::unique_ptr<Base::CFatalContext> pContext;
        Base::CString strOuterApplying;
        if (itSource != m_SourceFiles.end() && itSource->second != m_strApplying)
        {
            pContext.reset(new Base::CFatalContext("applying " + itSource->second));
            strOuterApplying.swap(m_strApplying);
            m_strApplying = itSource->second;
        }
        m_vecBuilding.push_back(_typeName);
        CCommandTreeVisitContext visit(_instanceName, m_Reports);
        // A fatal report that a harness turns into an exception (see
        // SetFatalEndFunction) leaves neither the windows built so far nor
        // the type marked as being built.
        struct CUnwind
        {
            CComponentFactory& m_Factory;
            CCommandTreeVisitContext& m_Visit;
            // The file the outer instantiation names, when this one names
            // another.
            Base::CString* m_pOuterApplying;
            bool m_bBuilt = false;
            ~CUnwind()
            {
                m_Factory.m_vecBuilding.pop_back();
                if (m_pOuterApplying)
                    m_Factory.m_strApplying.swap(*m_pOuterApplying);
                if (!m_bBuilt)
                    DestroyComponent(m_Visit.m_pRootWindow);
            }
        } unwind{*this, visit, pContext ? &strOuterApplying : nullptr};
        ExecuteTree(*pRoot, visit);
        unwind.m_bBuilt = true;
        if (m_vecBuilding.size() == 1)
            m_Reports.ReportUntold("Component type " + NameOf(_typeName) + " fails the check");

        if (visit.m_pRootWindow)
        {
            visit.m_pRootWindow->SetName(_instanceName);
            if (itSource != m_SourceFiles.end() && visit.m_pRootWindow->GetOrigin().empty())
            {
                // Made by the type's first window, shared by the others.
                std::shared_ptr<const Base::CString>& pOrigin = m_Origins[_typeName];
                if (!pOrigin)
                    pOrigin = std::make_shared<const Base::CString>(NameOf(_typeName) + " of " + itSource->second);
                visit.m_pRootWindow->SetOrigin(pOrigin);
            }
        }
        return visit.m_pRootWindow;
    }

    Base::CString CComponentFactory::NameOf(const Base::CCRCString& _typeName) const
    {
        const auto itText = m_TypeTexts.find(_typeName);
        return itText != m_TypeTexts.end() ? Base::ReportedName(itText->second) : TypeText(_typeName);
    }

    void CComponentFactory::ExecuteTree(const CCommandNode& _node, CCommandTreeVisitContext& _visit)
    {
        if (!ExecuteNode(_node, _visit))
            return;
        for (const CCommandNode* pChild = _node.GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            ExecuteTree(*pChild, _visit);
    }

    bool CComponentFactory::ExecuteNode(const CCommandNode& _node, CCommandTreeVisitContext& _visit)
    {
        // Checked before the line runs, so that a runaway type ends the
        // program before it has taken the time or the memory.
        if (m_Work.m_uLines >= MaxLines)
            Base::VerifyFatal(false, "m_Work.m_uLines < MaxLines",
                              "Component type " + NameOf(m_vecBuilding.back()) + " runs more than " +
                                  Base::ConvertToString(MaxLines) + " lines in one instance of " +
                                  NameOf(m_vecBuilding.front()));
        ++m_Work.m_uLines;
        CGuiCommandContext& context = _visit.m_Context;
        context.SetName(_visit.m_InstanceName);
        CGuiCommand* pCommand = _node.GetData();
        if (!pCommand)
            return true;
        const std::size_t uTextBytes = pCommand->GetTextBytes();
        if (uTextBytes > MaxTextBytes - m_Work.m_uTextBytes)
            Base::VerifyFatal(false, "m_Work.m_uTextBytes + uTextBytes <= MaxTextBytes",
                              "Component type " + NameOf(m_vecBuilding.back()) + " gives more than " +
                                  Base::ConvertToString(MaxTextBytes) +
                                  " bytes of text in one instance of " + NameOf(m_vecBuilding.front()));
        m_Work.m_uTextBytes += uTextBytes;
        const CGuiCommand* pOuterLine = m_Reports.SetLine(pCommand);
        struct CLine
        {
            CBuildReports& m_Reports;
            const CGuiCommand* m_pOuter;
            ~CLine() { m_Reports.SetLine(m_pOuter); }
        } line{m_Reports, pOuterLine};

        const bool bCreates = pCommand->IsTypeOf(CCreationCommand::GetStaticType());
        CWindow* pPrevious = context.GetCurrentWindow();
        if (!bCreates && !pPrevious)
        {
            static const char s_szNoWindow[] = "context.GetCurrentWindow()";
            if (m_Reports.IsFirst(s_szNoWindow))
                Base::Verify(false, s_szNoWindow,
                             "A property of component type " + TypeText(m_vecBuilding.back()) +
                                 " has no window to set");
            return true;
        }

        // Checked before the window is made, so that a runaway type ends
        // the program before it has taken the memory.
        if (bCreates && m_Work.m_uWindows >= MaxWindows)
            Base::VerifyFatal(false, "m_Work.m_uWindows < MaxWindows",
                              "Component type " + NameOf(m_vecBuilding.back()) + " makes more than " +
                                  Base::ConvertToString(MaxWindows) + " windows in one instance of " +
                                  NameOf(m_vecBuilding.front()));
        const std::uint32_t uMadeBefore = m_Work.m_uWindows;
        pCommand->Execute(context);
        CWindow* pWindow = context.GetCurrentWindow();
        // A window the command made itself; the windows of a nested
        // instantiation were counted as it made them.
        if (bCreates && pWindow && pWindow != pPrevious && m_Work.m_uWindows == uMadeBefore)
            ++m_Work.m_uWindows;
        // Also when there was no window before: its block has nothing to
        // build on.
        if (bCreates && !pWindow)
        {
            ReportNotBuilt(_node);
            return false;
        }
        if (pWindow == pPrevious)
            return true;
        if (!pWindow)
            return false;

        CWindow* pParent = nullptr;
        for (const CCommandNode* pAncestor = _node.GetParent(); pAncestor && !pParent;
             pAncestor = pAncestor->GetParent())
        {
            std::map<const CCommandNode*, CWindow*>::const_iterator oIter = _visit.m_Windows.find(pAncestor);
            if (oIter != _visit.m_Windows.end())
                pParent = oIter->second;
        }
        if (pParent)
        {
            pParent->AddChildOnEnd(pWindow);
        }
        else if (!_visit.m_pRootWindow)
        {
            _visit.m_pRootWindow = pWindow;
        }
        else
        {
            // Keeping it would leave it owned by nobody.
            static const char s_szSecondRoot[] = "!_visit.m_pRootWindow";
            if (m_Reports.IsFirst(s_szSecondRoot))
                Base::Verify(false, s_szSecondRoot,
                             "Component type " + TypeText(m_vecBuilding.back()) +
                                 " makes a second top-level window, which is destroyed");
            context.SetCurrentWindow(nullptr);
            DestroyComponent(pWindow);
            return false;
        }
        _visit.m_Windows[&_node] = pWindow;
        return true;
    }

    void CComponentFactory::ReportNotBuilt(const CCommandNode& _node)
    {
        const auto& creation = static_cast<const CCreationCommand&>(*_node.GetData());
        const Base::CCRCString& builtType = creation.GetTypeName();
        // A line that names no type was reported when its file was read.
        if (builtType == Base::CCRCString::Null())
            return;
        const bool bKnown = FindType(builtType) != nullptr;
        // The type's own line names its base; any other makes a part of it.
        const bool bBase = _node.GetParent() == nullptr;
        static const char s_szUnknownChild[] = "FindType(childType)";
        static const char s_szNotBuilt[] = "pWindow";
        const char* szExpression = bKnown ? s_szNotBuilt : bBase ? UnknownBaseCheck : s_szUnknownChild;
        if (!m_Reports.IsFirst(szExpression))
            return;
        // Every instance of every type built on this one meets the same
        // base: what the type lacks is told once.
        if (szExpression == UnknownBaseCheck && !m_UnknownBasesReported.insert(m_vecBuilding.back()).second)
            return;

        const Base::CString strBuilt =
            creation.GetTypeText().empty() ? NameOf(builtType) : Base::ReportedName(creation.GetTypeText());
        const Base::CString strWhat = !bKnown ? (bBase ? "base type " : "child type ") + strBuilt + " is unknown"
                                              : "a component of type " + strBuilt + " could not be built";
        Base::Verify(false, szExpression, CreationReport(m_vecBuilding.back(), creation, strWhat));
    }

    // Reports the base (not fatal) when it is not registered.
    void CComponentFactory::ReportUnknownBase(const Base::CCRCString& _name, Base::CBoundedReport& _reports) const
    {
        const CCommandNode* pRoot = FindType(_name);
        const CGuiCommand* pCommand = pRoot ? pRoot->GetData() : nullptr;
        if (!pCommand || !pCommand->IsTypeOf(CCreationCommand::GetStaticType()))
            return;
        const auto& creation = static_cast<const CCreationCommand&>(*pCommand);
        const Base::CCRCString& baseType = creation.GetTypeName();
        if (baseType == Base::CCRCString::Null() || FindType(baseType) || !_reports.Count())
            return;
        const Base::CString strBase =
            creation.GetTypeText().empty() ? NameOf(baseType) : Base::ReportedName(creation.GetTypeText());
        Base::Verify(false, UnknownBaseCheck, CreationReport(_name, creation, "base type " + strBase + " is unknown"));
    }

    Base::CString CComponentFactory::CreationReport(const Base::CCRCString& _ownerType,
                                                    const CCreationCommand& _creation,
                                                    const Base::CString& _strWhat) const
    {
        Base::CString strMessage = "Component type " + NameOf(_ownerType) + ": " + _strWhat;
        const auto itSource = m_SourceFiles.find(_ownerType);
        if (itSource != m_SourceFiles.end())
            strMessage += " in " + itSource->second;
        if (_creation.GetLine() != 0)
            strMessage += " at line " + Base::ConvertToString(_creation.GetLine());
        return strMessage;
    }

    void CComponentFactory::ReportUndescribed(const Base::CCRCString& _typeName,
                                              const Base::CString& _strTypeText) const
    {
        // No type asked for: the line or the call that names none is
        // reported where it is read.
        if (_typeName == Base::CCRCString::Null())
            return;
        Base::CString strLoaded;
        for (const auto& source : m_Sources)
            strLoaded += (strLoaded.empty() ? "" : ", ") + source.first;
        const Base::CString strMessage =
            "Component type " + (_strTypeText.empty() ? TypeText(_typeName) : Base::ReportedName(_strTypeText)) +
            " is unknown: " +
            (strLoaded.empty() ? Base::CString("no creation instructions are loaded")
                               : "the creation instructions loaded (" + strLoaded + ") do not describe it");
        Base::Verify(false, "FindType(_typeName)", strMessage);
        // The report is kept by the context it is made in (a script's);
        // the block of a start that then ends names the files too, one of
        // which may have lost the type's description.
        const std::vector<Base::CString> contexts = Base::GetFatalContexts();
        for (const auto& source : m_Sources)
        {
            const Base::CString strContext = Engine::LoadingText(source.first);
            if (source.second.m_bOnDisk && (contexts.empty() || contexts.front() != strContext))
                Base::KeepReport(strContext, strMessage);
        }
    }

    void CComponentFactory::DestroyComponent(CWindow* _pWindow)
    {
        if (!_pWindow)
            return;
        if (CWindow* pParent = _pWindow->GetParent())
            pParent->RemoveChild(_pWindow);
        while (CWindow* pChild = _pWindow->GetFirstChild())
            DestroyComponent(pChild);
        delete _pWindow;
    }

    void CComponentFactory::ReleaseCommands(CCommandNode& _node)
    {
        delete _node.GetData();
        _node.GetData() = nullptr;
        for (CCommandNode* pChild = _node.GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            ReleaseCommands(*pChild);
    }
}
