#pragma once

#include "base/Assert.h"
#include "base/String.h"

#include <cstddef>
#include <functional>
#include <unordered_set>
#include <utility>

namespace GUI
{
    class CGuiCommand;

    // The reports of one top-level instantiation (see
    // CComponentFactory::CreateComponent). A line of a type runs once for
    // every window of that type an instance holds; its report is made once,
    // so that the log and the kept earlier reports grow with the file's
    // lines, not with its windows; and each check is told for its first ten
    // lines only, the rest counted (ReportUntold), so that they do not grow
    // with the lines either. A later instantiation reports again.
    class CBuildReports
    {
    public:
        // Forgets the reports made and the line running.
        void Clear()
        {
            m_pLine = nullptr;
            m_Made.clear();
            m_Kinds.Clear();
        }

        // The command of the line running, null when none does. Returns the
        // one it replaces, for the caller to put back.
        const CGuiCommand* SetLine(const CGuiCommand* _pLine)
        {
            const CGuiCommand* pOuter = m_pLine;
            m_pLine = _pLine;
            return pOuter;
        }

        // True the first time since Clear that the line running fails the
        // check written _szExpression (a literal: checks are told apart by
        // where their text lies, so that asking costs no string), while the
        // check has been told for fewer than ten lines: the caller then
        // makes the report.
        bool IsFirst(const char* _szExpression)
        {
            if (!m_Made.insert(std::pair<const void*, const void*>(m_pLine, _szExpression)).second)
                return false;
            return m_Kinds.Count(_szExpression);
        }

        // Reports each check that failed on lines past its first ten, once,
        // saying on how many more: "<_strWhat> in <n> more places".
        void ReportUntold(const Base::CString& _strWhat) const
        {
            for (const Base::CBoundedReports::CKind& kind : m_Kinds.GetKinds())
                kind.second.ReportUntold(static_cast<const char*>(kind.first), _strWhat);
        }

    private:
        struct CHash
        {
            std::size_t operator()(const std::pair<const void*, const void*>& _key) const
            {
                const std::hash<const void*> hash;
                return hash(_key.first) * 31u + hash(_key.second);
            }
        };

        const CGuiCommand* m_pLine = nullptr;
        std::unordered_set<std::pair<const void*, const void*>, CHash> m_Made;
        // The checks failed, by their expressions' texts.
        Base::CBoundedReports m_Kinds;
    };
}
