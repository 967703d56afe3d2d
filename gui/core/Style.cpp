/*
 * Keeps a style's classes in a map keyed by class name and owns them. Adding a class replaces and
 * deletes the old one, removing hands the class back, and destruction deletes what is left.
 */
#include "gui/core/Style.h"

#include "gui/core/StyleClass.h"

namespace GUI
{
    CStyle::~CStyle()
    {
        for (auto& entry : m_Classes)
            delete entry.second;
        m_Classes.clear();
    }

    CStyleClass* CStyle::FindClass(const Base::CCRCString& _name) const
    {
        const auto it = m_Classes.find(_name);
        return it == m_Classes.end() ? nullptr : it->second;
    }

    void CStyle::AddClass(CStyleClass* _pClass)
    {
        if (!_pClass)
            return;
        CStyleClass*& pEntry = m_Classes[_pClass->GetName()];
        // Adding the same pointer again keeps it; without this check it would be deleted and then
        // stored.
        if (pEntry != _pClass)
            delete pEntry;
        pEntry = _pClass;
    }

    void CStyle::RemoveClass(CStyleClass* _pClass)
    {
        if (!_pClass)
            return;
        const auto it = m_Classes.find(_pClass->GetName());
        if (it != m_Classes.end() && it->second == _pClass)
            m_Classes.erase(it);
    }
}
