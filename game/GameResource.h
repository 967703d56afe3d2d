#pragma once

#include "base/TypeInfo.h"
#include "engine/animation/Patch.h"
#include "engine/animation/PatchData.h"
#include "engine/animation/Rtc.h"
#include "engine/animation/RtcData.h"
#include "engine/animation/Skin.h"
#include "engine/animation/SkinData.h"
#include "game/GameObject.h"
#include "game/GameResourceData.h"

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

    // An object that shows one engine resource (a cut-scene, a skin or a
    // patch). It has no engine object, zero bounds and draws nothing until
    // its data is ready.
    template <class T>
    class CGameResource : public CGameObject
    {
        BASE_DECLARE_TYPE(CGameResource, CGameObject)
    public:
        explicit CGameResource(const CGameObjectInstanceInfo& _info) : CGameObject(_info) {}
        ~CGameResource() override { delete m_pObject; }

        bool Update(float _fDt) override { return CGameObject::Update(_fDt); }

        Maths::CRect<float> GetLocalBounds() const override
        {
            return m_pObject ? m_pObject->GetBounds() : Maths::CRect<float>(0.0f, 0.0f, 0.0f, 0.0f);
        }

        // Data of another class than CGameResourceData is reported ("Invalid
        // handle explicit cast") and nothing is shown.
        void OnDataLoaded() override
        {
            CGameObject::OnDataLoaded();
            const Engine::CResourceHandle& hData = GetData();
            if (!hData.IsValidHandle() ||
                !Base::Verify(hData.GetResource()->IsTypeOf(Base::CTypeInfo<CGameResourceData>::GetID()),
                              "(*m_oIter)->IsTypeOf(Base::CTypeInfo<NewType>::GetID())", "Invalid handle explicit cast"))
                return;
            const CGameResourceData& data = *static_cast<const CGameResourceData*>(hData.GetResource());
            delete m_pObject;
            m_pObject = new T(Engine::CTypedResourceHandle<typename CGameResourceTraits<T>::Data>::CastUnchecked(
                data.m_hResource));
            NotifyMoved();
        }

        void RenderContent(Engine::CRenderTarget*& _pTarget) override
        {
            if (m_pObject)
                m_pObject->Render(_pTarget);
            CGameObject::RenderContent(_pTarget);
        }

        // Null while the data is not loaded.
        T* GetResourceObject() const { return m_pObject; }

    private:
        T* m_pObject = nullptr;
    };
}
