#pragma once

#include "base/Actor.h"
#include "base/TypeInfo.h"

#include <vector>

namespace Engine
{
    class CVfx;

    // The actor that owns the visual effects: every effect registers with
    // it when made, moves to its finished list when its animation ends, and
    // is deleted at the end of the manager's next update. Updated after the
    // animation player, it deletes the effects that ended during the
    // player's update in the same frame. Deleting the manager deletes every
    // effect still registered.
    class CVfxManager : public Base::CActor
    {
        BASE_DECLARE_TYPE(CVfxManager, Base::CActor)
    public:
        CVfxManager() = default;
        ~CVfxManager() override;

        // Appends the effect unless it is already registered.
        void Add(CVfx* _pVfx);
        // Takes the effect out of both lists (the effect's destructor calls
        // it).
        void Remove(CVfx* _pVfx);
        // Moves a registered effect to the finished list; anything else is
        // left alone.
        void MarkFinished(CVfx* _pVfx);
        // Deletes the finished effects.
        void DeleteFinished();
        // Deletes the finished effects, then the live ones.
        void DeleteAll();

        // The actor's update; when it ran, the finished effects are deleted.
        bool Update(float _fDt) override;

        const std::vector<CVfx*>& GetLiveEffects() const { return m_LiveEffects; }
        const std::vector<CVfx*>& GetFinishedEffects() const { return m_FinishedEffects; }

    private:
        std::vector<CVfx*> m_LiveEffects;
        std::vector<CVfx*> m_FinishedEffects;
    };
}
