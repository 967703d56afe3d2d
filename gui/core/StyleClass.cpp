/*
 * Keeps a style class's state variants in a singly linked list headed by m_pFirstVariant, which
 * the class owns and deletes, and picks among them by state flags. AddStateClass pushes at the
 * head, so the variant added last is the first one FindStateClass meets.
 */
#include "gui/core/StyleClass.h"

namespace GUI
{
    CStyleClass::CStyleClass(const Base::CCRCString& _name) : m_Name(_name) {}

    CStyleClass::~CStyleClass()
    {
        while (m_pFirstVariant)
        {
            CStyleStateClass* pVariant = m_pFirstVariant;
            // m_pNext is read before the delete, since the variant is gone afterwards.
            m_pFirstVariant = pVariant->m_pNext;
            delete pVariant;
        }
    }

    void CStyleClass::AddStateClass(CStyleStateClass* _pVariant)
    {
        if (!_pVariant)
            return;
        _pVariant->m_pNext = m_pFirstVariant;
        _pVariant->m_pOwner = this;
        m_pFirstVariant = _pVariant;
    }

    void CStyleClass::RemoveStateClass(CStyleStateClass* _pVariant)
    {
        // Walking the addresses of the links makes unlinking the head the same single store as
        // unlinking an inner node.
        CStyleStateClass** ppLink = &m_pFirstVariant;
        while (*ppLink && *ppLink != _pVariant)
            ppLink = &(*ppLink)->m_pNext;
        if (!*ppLink)
            return;
        *ppLink = _pVariant->m_pNext;
        _pVariant->m_pNext = nullptr;
        _pVariant->m_pOwner = nullptr;
    }

    const CStyleClass* CStyleClass::FindStateClass(std::uint32_t _uFlags) const
    {
        if (_uFlags == 0 || !m_pFirstVariant)
            return this;
        const CStyleClass* pChoice = this;
        bool bPartial = false;
        for (const CStyleStateClass* pVariant = m_pFirstVariant; pVariant; pVariant = pVariant->m_pNext)
        {
            const std::uint32_t uMask = pVariant->m_uStateMask;
            if (uMask == _uFlags)
                return pVariant;
            // With flags 0b011 and variants masked 0b001 and then 0b111 from the head, the first
            // shares a bit and is taken as partial, and the second contains both flags and
            // replaces it. A later 0b011 would be returned at once.
            if ((pChoice == this || bPartial) && (uMask & _uFlags) == _uFlags)
                pChoice = pVariant;
            else if (pChoice == this && (uMask & _uFlags) != 0)
            {
                pChoice = pVariant;
                bPartial = true;
            }
        }
        return pChoice;
    }

    CStyleStateClass::CStyleStateClass(const Base::CCRCString& _name, std::uint32_t _uStateMask)
        : CStyleClass(_name), m_uStateMask(_uStateMask)
    {
    }
}
