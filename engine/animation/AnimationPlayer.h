#pragma once

#include "base/Actor.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/animation/AnimationMessageHandler.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    // The actor that plays animations, and the registry of the animation
    // message handlers: it turns message names into type ids while
    // animations are read, and back when they are written.
    class CAnimationPlayer : public Base::CActor
    {
        BASE_DECLARE_TYPE(CAnimationPlayer, Base::CActor)
    public:
        CAnimationPlayer() = default;
        // Deletes the handlers in the order they were registered.
        ~CAnimationPlayer() override;

        // Appends the handler; the player owns it from then on. A null
        // handler is reported and ignored.
        void AddHandler(CAnimationMessageHandler* _pHandler);
        std::uint32_t GetHandlerCount() const { return static_cast<std::uint32_t>(m_vecHandlers.size()); }
        // An index not below the handler count ends the program.
        CAnimationMessageHandler* GetHandler(std::uint32_t _index) const;

        // The type id of the first handler whose name is exactly the text.
        // An unknown name is reported and ends the program.
        std::int32_t GetMessageTypeId(const Base::CString& _strName) const;
        // The name of the first handler with that type id. An unknown id is
        // reported and ends the program.
        const Base::CString& GetMessageTypeName(std::int32_t _iTypeId) const;

    private:
        std::vector<CAnimationMessageHandler*> m_vecHandlers;
    };
}
