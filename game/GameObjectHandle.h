#pragma once

#include <cstdint>

namespace Game
{
    class CGameObject;

    // Every game object gets a serial number at construction that no other
    // object ever gets, and loses it at destruction.
    namespace GameObjectLife
    {
        // The living object's serial; 0 for an object destroyed, or null.
        std::uint64_t GetSerial(const CGameObject* _pObject);
        // Only CGameObject's constructor and destructor call these.
        void Begin(const CGameObject* _pObject);
        void End(const CGameObject* _pObject);
    }

    // A pointer that follows a game object's life: it reads null once the
    // object is destroyed, even when another object is made at the same
    // address. T is the object's class or another of its bases (an
    // interface it also derives from); the handle points at that part. A
    // part given without its game object cannot be followed and is held as
    // it is.
    template <class T>
    class CGameObjectHandle
    {
    public:
        CGameObjectHandle() = default;
        CGameObjectHandle(T* _pPart, const CGameObject* _pObject)
            : m_pPart(_pPart), m_pObject(_pPart ? _pObject : nullptr), m_uSerial(GameObjectLife::GetSerial(m_pObject))
        {
        }

        // Null when none was given or the object was destroyed.
        T* Get() const
        {
            if (!m_pObject)
                return m_pPart;
            return m_uSerial != 0 && GameObjectLife::GetSerial(m_pObject) == m_uSerial ? m_pPart : nullptr;
        }
        void Reset() { *this = CGameObjectHandle(); }

    private:
        T* m_pPart = nullptr;
        const CGameObject* m_pObject = nullptr;
        std::uint64_t m_uSerial = 0;
    };
}
