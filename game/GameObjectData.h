#pragma once

#include "base/Assert.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/animation/2DCollisionData.h"
#include "engine/animation/Animation.h"
#include "engine/animation/SkinData.h"
#include "engine/application/LocalizedTexts.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourcePack.h"
#include "engine/sound/Sound.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Game
{
    // The data of a game object; the base of the game's data classes and of
    // the data of the plainest object type.
    class CGameObjectData : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CGameObjectData, Engine::IResource)
    public:
        static CGameObjectData* Create() { return new CGameObjectData(); }
        CGameObjectData() = default;
        ~CGameObjectData() override = default;
    };

    // The handle as a handle on data of class T. A valid handle whose
    // resource is of another class is reported ("Invalid handle explicit
    // cast") and gives an empty handle; an invalid one gives an empty handle.
    template <class T>
    Engine::CTypedResourceHandle<T> CastGameData(const Engine::CResourceHandle& _handle)
    {
        if (!_handle.IsValidHandle() ||
            !Base::Verify(_handle.GetResource()->IsTypeOf(Base::CTypeInfo<T>::GetID()),
                          "(*m_oIter)->IsTypeOf(Base::CTypeInfo<NewType>::GetID())", "Invalid handle explicit cast"))
            return Engine::CTypedResourceHandle<T>();
        return Engine::CTypedResourceHandle<T>::CastUnchecked(_handle);
    }

    // The data of an actor: its skin, animations and sounds by name, its
    // collision shapes, the texts it added to the localizer and the extra
    // resources it keeps loaded.
    class CGameActorData : public CGameObjectData
    {
        BASE_DECLARE_TYPE(CGameActorData, CGameObjectData)
    public:
        struct CSoundEntry
        {
            Engine::CTypedResourceHandle<Engine::CSound> m_hSound;
            bool m_bLoop = false;
        };
        using AnimationMap = std::map<Base::CString, Engine::CTypedResourceHandle<Engine::CAnimation>>;
        using SoundMap = std::map<Base::CString, CSoundEntry>;

        static CGameActorData* Create() { return new CGameActorData(); }
        CGameActorData() = default;
        // Leaves the added texts in the localizer.
        ~CGameActorData() override;

        virtual void OnDataHook() {}

        // The handle stored under the name, or a shared empty one.
        const Engine::CTypedResourceHandle<Engine::CAnimation>& GetAnimation(const Base::CString& _strName) const;
        static const Engine::CTypedResourceHandle<Engine::CAnimation>& GetNullAnimation();
        // The sound stored under the name, its loop flag written into
        // *_pbLoop when given; a shared empty handle, *_pbLoop untouched,
        // when there is none.
        const Engine::CTypedResourceHandle<Engine::CSound>& GetSound(const Base::CString& _strName,
                                                                   bool* _pbLoop = nullptr) const;
        void SetAnimation(const Base::CString& _strName, const Engine::CTypedResourceHandle<Engine::CAnimation>& _hAnimation);
        void SetSound(const Base::CString& _strName, const Engine::CTypedResourceHandle<Engine::CSound>& _hSound,
                      bool _bLoop);
        // The number of entries erased: 0 or 1.
        std::uint32_t RemoveAnimation(const Base::CString& _strName);
        std::uint32_t RemoveSound(const Base::CString& _strName);

        const AnimationMap& GetAnimations() const { return m_Animations; }
        const SoundMap& GetSounds() const { return m_Sounds; }

        Engine::CTypedResourceHandle<Engine::CSkinData> m_hSkin;
        Engine::CTypedResourceHandle<Engine::C2DCollisionData> m_hCollisionData;
        std::vector<std::uint32_t> m_AddedTextIndices;
        // Texts read while the localizer had no text table; nothing uses them.
        std::vector<Engine::CLocalizedTextInfo> m_PendingTexts;
        Engine::CTypedResourceHandle<Engine::CResourcePack> m_hExtraData;

    private:
        AnimationMap m_Animations;
        SoundMap m_Sounds;
    };
}
