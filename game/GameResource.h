#pragma once

#include "base/TypeInfo.h"
#include "engine/animation/Patch.h"
#include "engine/animation/PatchData.h"
#include "engine/animation/Rtc.h"
#include "engine/animation/RtcData.h"
#include "engine/animation/Skin.h"
#include "engine/animation/SkinData.h"
#include "engine/resources/AhsDataSupport.h"
#include "game/GameDataSupport.h"
#include "game/GameObject.h"
#include "game/GameResourceData.h"

#include <type_traits>

namespace Game
{
    // Which engine data each shown engine object is made from.
    template <class T>
    struct CGameResourceTraits;
    template <>
    struct CGameResourceTraits<Engine::CRtc>
    {
        using Data = Engine::CRtcData;
    };
    template <>
    struct CGameResourceTraits<Engine::CSkin>
    {
        using Data = Engine::CSkinData;
    };
    template <>
    struct CGameResourceTraits<Engine::CPatch>
    {
        using Data = Engine::CPatchData;
    };

    // An object that shows one engine object T (a cut-scene player, a skin,
    // a patch or an effect) made from the "Resource" of its data. It has no
    // engine object, zero bounds and draws nothing until its data is ready,
    // and none at all when its data is not resource data or its resource is
    // missing or not T's data (a class mismatch is reported with the data's
    // name). The world draws it in its translation, so the engine object
    // stands at the object's position.
    template <class T>
    class CGameResource : public CGameObject
    {
        BASE_DECLARE_TYPE(CGameResource, CGameObject)
    public:
        using EngineData = typename CGameResourceTraits<T>::Data;

        explicit CGameResource(const CGameObjectInstanceInfo& _info) : CGameObject(_info) {}
        ~CGameResource() override { delete m_pObject; }

        // The object's update; while it lives on, the engine object's own.
        bool Update(float _fDt) override
        {
            if (!CGameObject::Update(_fDt))
                return false;
            if (m_pObject)
                UpdateObject(_fDt);
            return true;
        }

        Maths::CRect<float> GetLocalBounds() const override
        {
            return m_pObject ? m_pObject->GetBounds() : Maths::CRect<float>(0.0f, 0.0f, 0.0f, 0.0f);
        }

        void OnDataLoaded() override
        {
            CGameObject::OnDataLoaded();
            const CGameResourceData* pData = GetGameData<CGameResourceData>(GetData());
            if (!pData || !pData->m_hResource.IsValidHandle())
                return;
            const Engine::IResource* pResource = pData->m_hResource.GetResource();
            if (!pResource->IsTypeOf(Base::CTypeInfo<EngineData>::GetID()))
            {
                Base::Verify(false, "(*_handle.m_oIter)->IsTypeOf(Base::CTypeInfo<T>::GetID())",
                             "Invalid handle implicit cast");
                Engine::ReportDataError(*pData, "'Resource' names a file of another class: " +
                                                    pResource->GetFileName().GetFullFileName());
                return;
            }
            delete m_pObject;
            m_pObject = new T(Engine::CTypedResourceHandle<EngineData>::CastUnchecked(pData->m_hResource));
            NotifyMoved();
        }

        void RenderContent(Engine::CRenderTarget*& _pTarget) override
        {
            if (m_pObject)
                m_pObject->Render(_pTarget);
            CGameObject::RenderContent(_pTarget);
        }

        // Null while there is no engine object.
        T* GetResourceObject() const { return m_pObject; }
        template <class U = T, class = std::enable_if_t<std::is_same<U, Engine::CRtc>::value>>
        Engine::CRtc* GetRtc() const
        {
            return m_pObject;
        }
        template <class U = T, class = std::enable_if_t<std::is_same<U, Engine::CSkin>::value>>
        Engine::CSkin* GetSkin() const
        {
            return m_pObject;
        }
        template <class U = T, class = std::enable_if_t<std::is_same<U, Engine::CPatch>::value>>
        Engine::CPatch* GetPatch() const
        {
            return m_pObject;
        }

    protected:
        // What the engine object does each frame of a living object; nothing
        // but for effects.
        virtual void UpdateObject(float _fDt) { (void)_fDt; }
        // Lets go of the engine object without deleting it.
        T* ReleaseResourceObject()
        {
            T* pObject = m_pObject;
            m_pObject = nullptr;
            return pObject;
        }

    private:
        T* m_pObject = nullptr;
    };
}
