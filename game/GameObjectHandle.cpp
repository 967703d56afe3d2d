/*
 * Gives each living game object a unique serial in a process-wide table guarded by one mutex;
 * CGameObjectHandle compares it to tell whether its object is still the same one. Begin assigns
 * the next counter value, End erases the entry and GetSerial reads it. Because serials never
 * repeat, an object later built at a freed address gets a new number and old handles read null.
 */
#include "game/GameObjectHandle.h"

#include <mutex>
#include <unordered_map>

namespace Game
{
    namespace GameObjectLife
    {
        namespace
        {
            struct CRegistry
            {
                std::mutex m_Mutex;
                std::unordered_map<const CGameObject*, std::uint64_t> m_Serials;
                std::uint64_t m_uLastSerial = 0;
            };

            // Never destroyed: objects may outlive the end of main.
            CRegistry& Registry()
            {
                static CRegistry* s_pRegistry = new CRegistry();
                return *s_pRegistry;
            }
        }

        std::uint64_t GetSerial(const CGameObject* _pObject)
        {
            if (!_pObject)
                return 0;
            CRegistry& registry = Registry();
            std::lock_guard<std::mutex> lock(registry.m_Mutex);
            const auto it = registry.m_Serials.find(_pObject);
            // An address with no entry gives 0, the value handles treat as no living object.
            return it == registry.m_Serials.end() ? 0 : it->second;
        }

        void Begin(const CGameObject* _pObject)
        {
            CRegistry& registry = Registry();
            std::lock_guard<std::mutex> lock(registry.m_Mutex);
            // Pre-increment makes the first serial 1, keeping 0 free to mean none.
            registry.m_Serials[_pObject] = ++registry.m_uLastSerial;
        }

        void End(const CGameObject* _pObject)
        {
            CRegistry& registry = Registry();
            std::lock_guard<std::mutex> lock(registry.m_Mutex);
            registry.m_Serials.erase(_pObject);
        }
    }
}
